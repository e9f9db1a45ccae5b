#include "mex/windows/driver/driver_calls.h"

#include <cstdio>
#include <cstring>

namespace driver {

Outcome run(StandinEntry entry, int nlhs, const std::vector<mxArray*>& inputs) {
  std::vector<const mxArray*> args(inputs.begin(), inputs.end());
  args.push_back(nullptr);  // keeps data() valid for an empty list
  Outcome o;
  o.failed = standinDriverCall(entry, nlhs, static_cast<int>(inputs.size()), args.data()) != 0;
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
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string show(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Faults any call may show, whatever it computed; empty when there are none.
std::string hostFaults(const Outcome& o) {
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
  if (!o.created.empty()) return "created " + o.created.front() + " before the error";
  if (o.unreleasedBlocks != 0) return "left host blocks behind after the error";
  return "";
}

}  // namespace driver
