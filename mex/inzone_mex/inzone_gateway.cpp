// inzone_mex(x, y, xv, yv) -> [in, on]: the module under inzone.m, which
// converts the arguments and gives the results x's shape. Checks the
// arguments by the core's rules, builds the rings' index (the zone index
// over their edges) on blocks from the host, classifies every point by
// Octave's inpolygon rules on the core's pool of threads (zoneThreadSetting;
// the module's unload hook stops the pool, mex/host/host_runtime.h), answering
// the host's interrupt, and releases every block before it returns. The results
// are logical arrays of x's rows and columns (all but the first dimension
// together).
#include <cstddef>
#include <cstdint>

#include "core/inzone/inzone_input.h"
#include "core/inzone/ring_index.h"
#include "mex/host/host_error.h"
#include "mex/host/host_runtime.h"
#include "mex/host/mex_args.h"
#include "mex/host/mexhost.h"

namespace {

using inzone::InzoneRule;

enum Input { kX = 0, kY, kXv, kYv };
enum Output { kIn = 0, kOn = 1 };

// The index's storage, taken from the host one block at a time.
void* hostAllocate(void*, std::size_t bytes) { return mxMalloc(bytes); }
void hostRelease(void*, void* block) { mxFree(block); }
constexpr zonetest::ZoneAllocator kHostAllocator{hostAllocate, hostRelease, nullptr};

[[noreturn]] void reject(InzoneRule rule) { mexhost::raiseRule(inzone::inzoneMessage(rule)); }

// Creates the results in the slots the host offers (at least one) and
// classifies the points into them; the boundary flags still need storage
// when the second slot is not offered. False when that storage cannot be had.
bool classifyInto(const inzone::RingIndex& index, const inzone::InzoneCall& call, int nlhs,
                  mxArray* plhs[]) {
  const auto rows = static_cast<mexDim>(call.x.rows);
  const auto columns = static_cast<mexDim>(call.x.columns);
  const auto count = static_cast<std::size_t>(call.x.elements);
  plhs[kIn] = mxCreateLogicalMatrix(rows, columns);
  auto* inFlags = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[kIn]));
  if (nlhs > kOn) {
    plhs[kOn] = mxCreateLogicalMatrix(rows, columns);
    auto* onFlags = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[kOn]));
    const mexhost::InterruptWatch watch;
    index.classify(call.x.data, call.y.data, count, inFlags, onFlags);
    return true;
  }
  auto* onScratch = static_cast<std::uint8_t*>(mxMalloc(count > 0 ? count : 1));
  if (onScratch == nullptr) return false;
  {
    const mexhost::InterruptWatch watch;
    index.classify(call.x.data, call.y.data, count, inFlags, onScratch);
  }
  mxFree(onScratch);
  return true;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexhost::holdRuntime();
  inzone::InzoneCall call;
  call.inputCount = nrhs;
  call.outputCount = nlhs;
  if (nrhs == 4) {
    call.x = mexhost::shapeOf(prhs[kX]);
    call.y = mexhost::shapeOf(prhs[kY]);
    call.xv = mexhost::shapeOf(prhs[kXv]);
    call.yv = mexhost::shapeOf(prhs[kYv]);
  }
  const InzoneRule rule = inzone::checkInzoneCall(call);
  if (rule != InzoneRule::kNone) reject(rule);

  bool done = false;
  {
    const inzone::RingIndex index(call.xv.data, call.yv.data,
                                  static_cast<std::size_t>(call.xv.elements), kHostAllocator,
                                  zonetest::zoneThreadSetting(), static_cast<std::size_t>(call.x.elements));
    done = index.ready() && classifyInto(index, call, nlhs, plhs);
  }
  // The index has given its blocks back; nothing of the call is left but
  // results, which the host discards with the error.
  if (!done) reject(InzoneRule::kStorage);
}
