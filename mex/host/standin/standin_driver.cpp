// The plain C face of the stand-in host (standin_driver.h) over its C++ test
// API: the last call's record stays here, and callers read it piece by piece
// through C types only.
#define STANDIN_DRIVER_BUILD
#include "mex/host/standin/standin_driver.h"

#include <cstring>
#include <vector>

#include "mex/host/standin/standin.h"

namespace {

// Built on first use and overwritten whole by each standinDriverCall, so a text pointer handed out
// from it is good only until the next call or reset.
standin::CallResult& last() {
  static standin::CallResult r;
  return r;
}

// The element count of a, as the host entries see it.
std::size_t elements(const mxArray* a) { return mxGetM(a) * mxGetN(a); }

}  // namespace

extern "C" {

// The count values are copied first; makeDouble then drops those beyond m * n, so a 2 x 2 array
// given 5 values keeps the first 4.
mxArray* standinDriverDouble(size_t m, size_t n, const double* values, size_t count) {
  return standin::makeDouble(m, n, std::vector<double>(values, values + count));
}

// A negative nrhs counts as 0, so inputs is not read then.
int standinDriverCall(StandinEntry entry, int nlhs, int nrhs, const mxArray* const* inputs) {
  const std::vector<const mxArray*> args(inputs, inputs + (nrhs > 0 ? nrhs : 0));
  last() = standin::call(entry, nlhs, args);
  return last().failed ? 1 : 0;
}

const char* standinDriverMessage(void) { return last().message.c_str(); }

int standinDriverSlotCount(void) { return static_cast<int>(last().outputs.size()); }

// A call with nlhs 0 still has slot 0; an index outside the record gives null.
mxArray* standinDriverSlot(int i) {
  const std::vector<mxArray*>& out = last().outputs;
  if (i < 0 || static_cast<std::size_t>(i) >= out.size()) return nullptr;
  return out[static_cast<std::size_t>(i)];
}

int standinDriverStoredOutsideSlots(void) { return last().storedOutsideSlots ? 1 : 0; }
size_t standinDriverUnreleasedBlocks(void) { return last().unreleasedBlocks; }
int standinDriverBadFree(void) { return last().badFree ? 1 : 0; }

size_t standinDriverCreatedCount(void) { return last().created.size(); }

const char* standinDriverCreated(size_t i) {
  return i < last().created.size() ? last().created[i].c_str() : "";
}

size_t standinDriverConsoleCount(void) { return last().console.size(); }

const char* standinDriverConsole(size_t i) {
  return i < last().console.size() ? last().console[i].c_str() : "";
}

size_t standinDriverRows(const mxArray* a) { return mxGetM(a); }
size_t standinDriverColumns(const mxArray* a) { return mxGetN(a); }

int standinDriverIsLogical(const mxArray* a) {
  return standin::classOf(a) == standin::ClassId::kLogical ? 1 : 0;
}

// The class is checked first because doubles() copies 8 bytes per element, more than a logical's
// block holds. The full count is returned even when capacity cuts the copy: a 2 x 3 array with
// capacity 4 writes 4 values and returns 6.
size_t standinDriverDoubles(const mxArray* a, double* out, size_t capacity) {
  if (standin::classOf(a) != standin::ClassId::kDouble) return elements(a);
  const std::vector<double> v = standin::doubles(a);
  for (std::size_t i = 0; i < v.size() && i < capacity; ++i) out[i] = v[i];
  return elements(a);
}

// Bytes pass through unchanged, so an element the gateway left unwritten shows as 0xCD (205), not
// as 0 or 1.
size_t standinDriverLogicals(const mxArray* a, unsigned char* out, size_t capacity) {
  if (standin::classOf(a) != standin::ClassId::kLogical) return elements(a);
  const std::vector<std::uint8_t> v = standin::logicals(a);
  for (std::size_t i = 0; i < v.size() && i < capacity; ++i) out[i] = v[i];
  return elements(a);
}

// The record goes too, since its slots point at arrays that reset() frees.
void standinDriverReset(void) {
  last() = standin::CallResult{};
  standin::reset();
}

}  // extern "C"
