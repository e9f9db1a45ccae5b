#include "mex/windows/driver/driver_calls.h"

#include <cstdio>
#include <cstring>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
// The assembly below is in GNU syntax for x86 instructions, so both the compiler and the processor
// must fit.
#define DRIVER_X87 1
#else
#define DRIVER_X87 0
#endif

namespace driver {

const std::vector<unsigned>& x87ControlWords() {
#if DRIVER_X87
  static const std::vector<unsigned> words = {0x037F, 0x027F};
#else
  // One placeholder entry rather than an empty list, so that a loop over the words still runs its
  // cases once; setX87ControlWord ignores it here.
  static const std::vector<unsigned> words = {0};
#endif
  return words;
}

void setX87ControlWord(unsigned word) {
#if DRIVER_X87
  // fldcw loads a 16-bit word from memory, so the value is narrowed into a variable of that size
  // first.
  const unsigned short w = static_cast<unsigned short>(word);
  __asm__ volatile("fldcw %0" : : "m"(w));
#else
  (void)word;
#endif
}

// Without an x87 unit both fields stay 0, so a before and after pair always compares equal.
FpControl fpControl() {
  FpControl c;
#if DRIVER_X87
  unsigned short w = 0;
  unsigned csr = 0;
  __asm__ volatile("fnstcw %0" : "=m"(w));
  __asm__ volatile("stmxcsr %0" : "=m"(csr));
  c.x87 = w;
  // The flags are sticky: an inexact result turns 0x1F80 into 0x1FA0, and the mask brings both
  // back to 0x1F80, so plain arithmetic does not count as a change.
  c.sse = csr & ~0x3Fu;  // without the six exception flags
#endif
  return c;
}

// Sets the x87 control word and the SSE control of c.
void restoreFpControl(const FpControl& c) {
#if DRIVER_X87
  setX87ControlWord(c.x87);
  const unsigned csr = c.sse;
  __asm__ volatile("ldmxcsr %0" : : "m"(csr));
#else
  (void)c;
#endif
}

std::string showControlWord(unsigned word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", word);
  return text;
}

std::string fpChange(const FpControl& before, const FpControl& after) {
  if (after.x87 != before.x87)
    return "changed the x87 control word from " + showControlWord(before.x87) + " to " +
           showControlWord(after.x87);
  if (after.sse != before.sse)
    return "changed the SSE control from " + showControlWord(before.sse) + " to " +
           showControlWord(after.sse);
  return "";
}

Outcome run(StandinEntry entry, int nlhs, const std::vector<mxArray*>& inputs) {
  std::vector<const mxArray*> args(inputs.begin(), inputs.end());
  args.push_back(nullptr);  // keeps data() valid for an empty list
  Outcome o;
  o.fpBefore = fpControl();
  o.failed = standinDriverCall(entry, nlhs, static_cast<int>(inputs.size()), args.data()) != 0;
  // Read straight after the call, before the restore below would hide a change.
  o.fpAfter = fpControl();
  // The next call starts from the host's control, whatever this one left.
  restoreFpControl(o.fpBefore);
  o.message = standinDriverMessage();
  for (int i = 0; i < standinDriverSlotCount(); ++i) o.slots.push_back(standinDriverSlot(i));
  for (std::size_t i = 0; i < standinDriverCreatedCount(); ++i)
    o.created.emplace_back(standinDriverCreated(i));
  for (std::size_t i = 0; i < standinDriverConsoleCount(); ++i)
    o.console.emplace_back(standinDriverConsole(i));
  o.storedOutsideSlots = standinDriverStoredOutsideSlots() != 0;
  o.unreleasedBlocks = standinDriverUnreleasedBlocks();
  o.badFree = standinDriverBadFree() != 0;
  return o;
}

mxArray* matrix(std::size_t m, std::size_t n, const std::vector<double>& values) {
  return standinDriverDouble(m, n, values.data(), values.size());
}

mxArray* row(const std::vector<double>& values) { return matrix(1, values.size(), values); }

mxArray* scalar(double value) { return matrix(1, 1, {value}); }

// The bits of a double, for exact comparison and for the values file.
std::uint64_t bitsOf(double v) {
  // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == does.
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string show(double v) {
  char text[64];
  // Seventeen significant digits tell any two different finite doubles apart; 0.1 shows as
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Faults any call may show, whatever it computed; empty when there are none.
std::string hostFaults(const Outcome& o) {
  if (o.fpAfter != o.fpBefore) return fpChange(o.fpBefore, o.fpAfter);
  if (o.storedOutsideSlots) return "stored a result outside the offered slots";
  if (o.unreleasedBlocks != 0)
    return std::to_string(o.unreleasedBlocks) + " host blocks not released";
  if (o.badFree) return "released a block the host never gave";
  if (!o.console.empty()) return "printed \"" + o.console.front() + "\"";
  return "";
}

// The call must have ended through the error exit with exactly message.
std::string expectError(const Outcome& o, const char* message) {
  if (!o.failed) return "returned normally, expected the error \"" + std::string(message) + "\"";
  if (o.message != message) return "error \"" + o.message + "\", expected \"" + message + "\"";
  // An array created before the error exit is a failure here even if it was never stored in a
  // slot.
  if (!o.created.empty()) return "created " + o.created.front() + " before the error";
  if (o.unreleasedBlocks != 0) return "left host blocks behind after the error";
  if (o.fpAfter != o.fpBefore) return fpChange(o.fpBefore, o.fpAfter) + " on the error exit";
  return "";
}

}  // namespace driver
