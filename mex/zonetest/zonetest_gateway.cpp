// zonetest(X, node[, edge]) -> [in, on]: the host entry of the point-in-polygon
// function. Checks the arguments by the core's rules, takes the edge list from
// the third input or builds the default closed ring through all vertices in
// order, creates the two 1 x N logical results, builds the core's index on
// blocks from the host and releases every block before it returns.
//
// Built twice from this file: ZONETEST_LOGICAL_700 selects the versioned entry
// mxCreateLogicalMatrix_700 for hosts that load .mexw32 modules.
#include <cstddef>
#include <cstdint>

#include "core/zonetest/zone_index.h"
#include "core/zonetest/zone_input.h"
#include "mex/host/host_error.h"
#include "mex/host/host_runtime.h"
#include "mex/host/mex_args.h"
#include "mex/host/mexhost.h"

namespace {

using zonetest::ZoneRule;

enum Input { kX = 0, kNode = 1, kEdge = 2 };
enum Output { kIn = 0, kOn = 1 };

mxArray* createLogical(mexDim m, mexDim n) {
#ifdef ZONETEST_LOGICAL_700
  return mxCreateLogicalMatrix_700(m, n);
#else
  return mxCreateLogicalMatrix(m, n);
#endif
}

// The index's storage, taken from the host one block at a time.
void* hostAllocate(void*, std::size_t bytes) { return mxMalloc(bytes); }
void hostRelease(void*, void* block) { mxFree(block); }
constexpr zonetest::ZoneAllocator kHostAllocator{hostAllocate, hostRelease, nullptr};

// Ends the call with the rule's message and identifier; a host without
// identifiers gets the two row checks through mxErrMsgTxt and every other
// rule through mexErrMsgTxt.
[[noreturn]] void reject(ZoneRule rule) {
  const softzone::RuleMessage& message = zonetest::zoneMessage(rule);
  if (rule == ZoneRule::kXRows || rule == ZoneRule::kNodeRows) mexhost::raiseRuleMx(message);
  mexhost::raiseRule(message);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexhost::holdRuntime();
  zonetest::ZoneCall call;
  call.inputCount = nrhs;
  if (nrhs > kX) call.X = mexhost::shapeOf(prhs[kX]);
  if (nrhs > kNode) call.node = mexhost::shapeOf(prhs[kNode]);
  if (nrhs > kEdge) call.edge = mexhost::shapeOf(prhs[kEdge]);
  const ZoneRule rule = zonetest::checkZoneCall(call);
  if (rule != ZoneRule::kNone) reject(rule);

  const mexDim pointCount = static_cast<mexDim>(call.X.columns);
  const std::int32_t N = static_cast<std::int32_t>(call.X.columns);
  const std::int32_t Nnode = static_cast<std::int32_t>(call.node.columns);

  // The edge list: given, or the ring (1,2), (2,3), ..., (Nnode,1).
  double* ring = nullptr;
  zonetest::Polygon polygon{call.node.data, Nnode, call.edge.data,
                            static_cast<std::int32_t>(call.edge.columns)};
  if (nrhs <= kEdge) {
    ring = static_cast<double*>(mxMalloc(16 * static_cast<std::size_t>(Nnode)));
    zonetest::fillDefaultRing(ring, Nnode);
    polygon.edges = ring;
    polygon.Nedge = Nnode;
  }

  // The results go only into the slots the host offers (at least one); the
  // boundary flags still need storage when the second slot is not offered.
  plhs[kIn] = createLogical(1, pointCount);
  auto* inFlags = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[kIn]));
  std::uint8_t* onFlags = nullptr;
  std::uint8_t* onScratch = nullptr;
  if (nlhs > kOn) {
    plhs[kOn] = createLogical(1, pointCount);
    onFlags = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[kOn]));
  } else {
    onScratch = static_cast<std::uint8_t*>(mxMalloc(pointCount));
    onFlags = onScratch;
  }

  {
    const zonetest::ZoneIndex index(polygon, kHostAllocator, zonetest::zoneThreadSetting(),
                                    static_cast<std::size_t>(N));
    {
      const mexhost::InterruptWatch watch;
      index.classify(call.X.data, static_cast<std::size_t>(N), inFlags, onFlags);
    }
    if (ring != nullptr) mxFree(ring);
  }
  if (onScratch != nullptr) mxFree(onScratch);
}
