// zonetest(X, node[, edge]) -> [in, on]: the host entry of the point-in-polygon
// function. Checks the shapes of X and node, takes the edge list from the third
// input or builds the default closed ring through all vertices in order,
// creates the two 1 x N logical results, obtains the kernel's scratch storage
// from the host and releases every block before it returns.
//
// Built twice from this file: ZONETEST_LOGICAL_700 selects the versioned entry
// mxCreateLogicalMatrix_700 for hosts that load .mexw32 modules.
#include <cstddef>
#include <cstdint>

#include "classify_points.h"
#include "mexhost.h"

namespace {

enum Input { kX = 0, kNode = 1, kEdge = 2 };
enum Output { kIn = 0, kOn = 1 };

// The index's scratch arrays, in the order they are requested and released.
// The first two have lengths known from the edge count; the entry arrays are
// requested once planning has counted the entries.
enum Scratch { kSlotStart, kEdgeStripes, kBoxes, kSegments, kScratchCount };

constexpr std::int32_t kMaxCount = INT32_MAX;
// The most bytes per edge of any one block: the entry arrays at their fullest.
constexpr std::size_t kMaxBytesPerEdge = sizeof(Segment) * kZoneMaxCopies;

mxArray* createLogical(mexDim m, mexDim n) {
#ifdef ZONETEST_LOGICAL_700
  return mxCreateLogicalMatrix_700(m, n);
#else
  return mxCreateLogicalMatrix(m, n);
#endif
}

// A real, full double array: the only kind whose data the kernel may read.
bool isRealDouble(const mxArray* a) { return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }

// Ends the call unless every edge end names a vertex in 1..Nnode after
// truncation (NaN included), so the kernel never reads outside node.
void checkEdgeEnds(const double* edges, std::size_t count, std::int32_t Nnode) {
  const double upper = static_cast<double>(Nnode) + 1.0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(edges[i] >= 1.0 && edges[i] < upper))
      mexErrMsgTxt("edge must hold vertex numbers from 1 to Nnode");
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) mexErrMsgTxt("zonetest requires at least 2 input arguments");
  const mxArray* X = prhs[kX];
  if (mxGetM(X) != 2) mxErrMsgTxt("X must be (2 x N)");
  const mexDim pointCount = mxGetN(X);

  if (nrhs < 2) mexErrMsgTxt("zonetest requires at least 2 input arguments");
  const mxArray* node = prhs[kNode];
  if (mxGetM(node) != 2) mxErrMsgTxt("node must be (2 x Nnode)");
  const mexDim nodeCount = mxGetN(node);

  const mxArray* edge = nrhs >= 3 ? prhs[kEdge] : nullptr;
  const mexDim edgeCount = edge != nullptr ? mxGetN(edge) : nodeCount;

  // What the checks above leave open, decided before anything is obtained.
  if (!isRealDouble(X)) mexErrMsgTxt("X must be a real double array");
  if (!isRealDouble(node)) mexErrMsgTxt("node must be a real double array");
  if (edge != nullptr && !isRealDouble(edge)) mexErrMsgTxt("edge must be a real double array");
  if (edge != nullptr && edgeCount > 0 && mxGetM(edge) < 2) mexErrMsgTxt("edge must be (2 x Nedge)");
  if (pointCount > static_cast<mexDim>(kMaxCount)) mexErrMsgTxt("X has too many columns");
  if (nodeCount > static_cast<mexDim>(kMaxCount)) mexErrMsgTxt("node has too many columns");
  if (edgeCount > static_cast<mexDim>(kZoneMaxEdges) || edgeCount > SIZE_MAX / kMaxBytesPerEdge)
    mexErrMsgTxt(edge != nullptr ? "edge has too many columns" : "node has too many columns");
  const std::int32_t N = static_cast<std::int32_t>(pointCount);
  const std::int32_t Nnode = static_cast<std::int32_t>(nodeCount);
  const std::int32_t Nedge = static_cast<std::int32_t>(edgeCount);
  const std::size_t edgeLen = static_cast<std::size_t>(Nedge);
  if (edge != nullptr) checkEdgeEnds(mxGetPr(edge), 2 * edgeLen, Nnode);

  const double* points = mxGetPr(X);
  const double* vertices = mxGetPr(node);

  // The edge list: given, or the ring (1,2), (2,3), ..., (Nnode,1).
  double* ring = nullptr;
  const double* edges = nullptr;
  if (edge != nullptr) {
    edges = mxGetPr(edge);
  } else {
    ring = static_cast<double*>(mxMalloc(16 * edgeLen));
    for (std::int32_t k = 0; k < Nnode; ++k) {
      const std::size_t c = static_cast<std::size_t>(k);
      ring[2 * c] = static_cast<double>(k + 1);
      ring[2 * c + 1] = static_cast<double>(k + 1 < Nnode ? k + 2 : 1);
    }
    edges = ring;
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

  const ZoneIndexSizes sizes = zoneIndexSizes(Nedge);
  void* block[kScratchCount];
  block[kSlotStart] = mxMalloc(sizeof(std::uint32_t) * sizes.slotStart);
  block[kEdgeStripes] = mxMalloc(sizeof(std::uint32_t) * sizes.edgeStripes);
  ZoneIndex index;
  index.slotStart = static_cast<std::uint32_t*>(block[kSlotStart]);
  index.edgeStripes = static_cast<std::uint32_t*>(block[kEdgeStripes]);
  const std::size_t entries = planZoneIndex(vertices, Nnode, edges, Nedge, index);

  block[kBoxes] = mxMalloc(sizeof(EdgeBox) * entries);
  block[kSegments] = mxMalloc(sizeof(Segment) * entries);
  index.boxes = static_cast<EdgeBox*>(block[kBoxes]);
  index.segments = static_cast<Segment*>(block[kSegments]);
  buildZoneIndex(vertices, edges, Nedge, index);

  classifyPoints(points, N, inFlags, onFlags, index);

  if (ring != nullptr) mxFree(ring);
  for (void* b : block) mxFree(b);
  if (onScratch != nullptr) mxFree(onScratch);
}
