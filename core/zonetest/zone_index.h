// The zonetest core's index: even-odd point-in-polygon classification with a
// boundary band, over an arbitrary edge set (several rings, holes and repeated
// edges are handled by the same rule). Build a ZoneIndex once from vertices
// and edges, then classify any number of point batches against it.
//
// For every point classify writes two bytes, each 0 or 1:
//  - on[i]: the point lies within the boundary band of some edge: inside the
//    edge's closed bounding box and |cross| < kZoneTol, where cross is the cross
//    product of the point's vectors to the edge's ends. The band's width in
//    distance is kZoneTol divided by the edge's length.
//  - in[i]: on[i], or the horizontal ray to xFar crosses an odd number of
//    edges. Only edges with ymin <= py < ymax cross (half-open at the top, so
//    horizontal edges never cross and a vertex on the ray counts once); an
//    intersection up to kZoneTol·(xFar - px) left of the point still counts.
// xFar is max(0, largest vertex x) + kZoneTol, over all vertices, used or not.
// How the index finds the edges a point must examine, and when a grid of free
// cells answers a point without any edge, is described in
// docs/architecture.md; the outputs are those of examining every edge, for
// every thread count.
//
// Rules a caller relies on:
//  - Every edge end truncates to a vertex number in 1..Nnode and Nedge <=
//    kZoneMaxEdges; checkZoneCall (zone_input.h) establishes both.
//  - The index reads the vertices and edges only while it is built; it may be
//    queried from any number of threads at once, since classify changes nothing.
//  - classify writes in[0..count-1] and on[0..count-1] and nothing else. With
//    threads > 1 it may split the points among up to that many threads of its
//    own, which touch nothing but the index, the points and the two outputs,
//    and have all ended when classify returns.
//  - A point with a NaN coordinate gets 0 and 0 and visits no edge; infinite
//    coordinates follow the same rules as finite ones. Edges with non-finite
//    coordinates never lead to a read outside the index.
//  - Storage comes from the allocator given at construction, all of it while
//    the index is built, in a fixed order of blocks (a block of zero bytes is
//    not requested), and goes back to it, in the same order, on destruction.
//    When a block cannot be had, ready() is false and classify writes zeros.
//  - No state is shared between indexes; the one setting of the process is
//    the thread count of zoneThreadSetting(), read once.
#ifndef CORE_ZONETEST_ZONE_INDEX_H
#define CORE_ZONETEST_ZONE_INDEX_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/parallel/pieces.h"

namespace zonetest {

// Boundary tolerance, also added to the largest vertex x to give xFar.
constexpr double kZoneTol = 0x1.999954E169F90p-17;            // 1.2207e-5
// Bounds of the crossing parameter along the ray.
constexpr double kCrossLow = -0x1.999954E169F90p-17;          // -1.2207e-5
constexpr double kCrossHigh = 0x1.0000CCCCAA70Bp+0;           // 1.000012207

// The most stripes of its level that one edge is stored in.
constexpr std::uint32_t kZoneMaxCopies = 4;
// The largest edge count the index's 32-bit entry numbers can hold.
constexpr std::int32_t kZoneMaxEdges = static_cast<std::int32_t>(UINT32_MAX / kZoneMaxCopies);
// Levels of an index: enough for any 32-bit stripe count.
constexpr int kZoneMaxLevels = 33;

// A polygon as the index takes it: Nnode vertices as (x, y) pairs, and Nedge
// edges as pairs of vertex numbers counted from 1, stored as doubles (the
// host's 2 x N column-major layouts).
struct Polygon {
  const double* vertices;
  std::int32_t Nnode;
  const double* edges;
  std::int32_t Nedge;
};

// Where an index takes its storage: allocate returns a block of the given
// number of bytes (suitably aligned for doubles) or null; release takes back a
// block that allocate gave. context is passed to both unchanged.
struct ZoneAllocator {
  void* (*allocate)(void* context, std::size_t bytes);
  void (*release)(void* context, void* block);
  void* context;
};

// An allocator on the C library's heap.
const ZoneAllocator& heapAllocator();

// The thread count classify uses when none is given: the core's setting
// (parallel::threadSetting, SOFTZONE_NUM_THREADS or the number of cores).
inline unsigned zoneThreadSetting() { return parallel::threadSetting(); }
constexpr unsigned kZoneMaxThreads = parallel::kMaxThreads;

// The point count of an index built for any number of points.
constexpr std::size_t kPointsUnknown = static_cast<std::size_t>(-1);

// An edge's bounding box and its two ends, as the edge list orders them.
struct EdgeBox {
  double ymin, ymax, xmin, xmax;
};
struct EdgeEnds {
  double x1, y1, x2, y2;
};

// The bounding box of an edge: the smaller and the larger of each coordinate
// (x1 < x2 ? x1 : x2 is the smaller, and x2 the larger only when x1 < x2),
// written so that no branch depends on the data.
inline EdgeBox boxOf(const EdgeEnds& s) {
  EdgeBox b;
  b.xmin = s.x1 < s.x2 ? s.x1 : s.x2;
  b.xmax = s.x1 < s.x2 ? s.x2 : s.x1;
  b.ymin = s.y1 < s.y2 ? s.y1 : s.y2;
  b.ymax = s.y1 < s.y2 ? s.y2 : s.y1;
  return b;
}

// What the examined edges have told about one point: in is odd crossings or
// the boundary flag, on is the boundary flag.
struct PointState {
  std::uint32_t crossings = 0;
  bool onBoundary = false;
};

// zonetest's own rule for an edge whose closed bounding box holds the point:
// the boundary band, then the crossing to the right with its tolerance.
struct ZoneEdgeRule {
  double xFar;  // right end of the test ray
  void operator()(const EdgeEnds& s, const EdgeBox& b, double px, double py, PointState& st) const {
    if (st.onBoundary) return;
    const double cross = (s.x1 - px) * (s.y2 - py) - (s.x2 - px) * (s.y1 - py);
    if (std::fabs(cross) < kZoneTol) {
      st.onBoundary = true;
      return;
    }
    if (py == b.ymax) return;
    const double t = ((s.x2 - s.x1) * (s.y1 - py) - (s.y2 - s.y1) * (s.x1 - px)) /
                     (-((xFar - px) * (s.y2 - s.y1)));
    if (t > kCrossLow && t < kCrossHigh) ++st.crossings;
  }
};

namespace detail {

// What a query of the index reads.
//
// Stripes: the ordinate range [yLo, yHi] is cut into bucketCount buckets of
// equal height; bucket b is stripe stripeBase[b] alone, unless it holds split
// ordinates splits[splitStart[b] .. splitStart[b + 1]) (ascending, distinct),
// when an ordinate y of it is stripe stripeBase[b] + 2·(splits below y) + (1
// when y is a split). The entries of slot c are [slotStart[c], slotStart[c +
// 1]) of entries, each the number of an edge whose two ends are ends[k] (in
// edge order; the box is recomputed when read); a point's stripe s is slot
// levelBase[l] + (s >> l) on level l, and only the levels in usedLevels hold
// entries.
//
// Free cells: when gridOn, [gxLo, gxHi] x [yLo, yHi] is cut into gridCols x
// gridRows cells; a cell with kCellFree set answers every point of it with
// in = bit 0 and on = 0. One more cell after the
// last, free and outside, answers the points that no edge reaches.
struct ZoneLayout {
  const std::uint32_t* slotStart = nullptr;
  const std::uint32_t* entries = nullptr;
  const EdgeEnds* ends = nullptr;
  const std::uint32_t* stripeBase = nullptr;
  const std::uint32_t* splitStart = nullptr;
  const double* splits = nullptr;
  const std::uint8_t* cells = nullptr;
  double xFar = 0.0;          // right end of the test ray
  double yLo = 0.0;           // lowest ymin of all edges
  double yHi = -1.0;          // highest ymax of all edges
  double bucketScale = 0.0;   // buckets per unit of ordinate
  std::uint32_t bucketCount = 1;
  std::uint32_t stripeCount = 1;
  std::uint32_t entryCount = 0;
  int usedLevelCount = 0;
  std::uint32_t levelBase[kZoneMaxLevels + 1] = {};
  std::uint8_t usedLevels[kZoneMaxLevels] = {};
  bool gridOn = false;
  double gxLo = 0.0;          // lowest xmin of all edges
  double colScale = 0.0;      // cells per unit of abscissa
  double rowScale = 0.0;      // cells per unit of ordinate
  std::uint32_t gridCols = 1;
  std::uint32_t gridRows = 1;
};

constexpr std::uint8_t kCellFree = 0x80;

// The cell of coordinate v on an axis of n cells from lo, scale cells per
// unit: never decreasing in v, so that a box's cells hold its points' cells.
// Below lo (and NaN) is cell 0, from n on cell n - 1; written with selects
// rather than branches.
inline std::uint32_t cellOf(double v, double lo, double scale, std::uint32_t n) {
  const double t = (v - lo) * scale;
  const double last = static_cast<double>(n - 1);
  const double low = t >= 0.0 ? t : 0.0;
  const double clamped = low < static_cast<double>(n) ? low : last;
  return static_cast<std::uint32_t>(clamped);
}

// The stripe of ordinate y of bucket b.
inline std::uint32_t stripeInBucket(const ZoneLayout& x, std::uint32_t b, double y) {
  const std::uint32_t first = x.splitStart[b];
  std::uint32_t n = x.splitStart[b + 1] - first;
  if (n == 0) return x.stripeBase[b];
  // The number of splits below y, by halving without branches on the data.
  const double* base = x.splits + first;
  while (n > 1) {
    const std::uint32_t half = n / 2;
    base = (base[half - 1] < y) ? base + half : base;
    n -= half;
  }
  const std::uint32_t below = static_cast<std::uint32_t>(base - (x.splits + first)) + (*base < y ? 1u : 0u);
  const std::uint32_t at = (below < x.splitStart[b + 1] - first && x.splits[first + below] == y) ? 1u : 0u;
  return x.stripeBase[b] + 2 * below + at;
}

// The stripe of an ordinate; never decreasing in y, so that the stripes from
// that of an edge's ymin to that of its ymax hold every ordinate it reaches.
inline std::uint32_t stripeOf(const ZoneLayout& x, double y) {
  return stripeInBucket(x, cellOf(y, x.yLo, x.bucketScale, x.bucketCount), y);
}

// Examines the edges of entries [first, last) that reach py. An edge wholly to
// the right crosses unless py is its upper end; one wholly to the left does
// nothing. Both are decided without a branch, since for scattered points
// neither outcome is predictable; the rarer case of a point inside the box
// goes to the rule.
template <class Rule>
inline void examineEntries(const ZoneLayout& x, const Rule& rule, std::uint32_t first,
                           std::uint32_t last, double px, double py, PointState& st) {
  for (std::uint32_t j = first; j < last; ++j) {
    const EdgeEnds& e = x.ends[x.entries[j]];
    const EdgeBox b = boxOf(e);
    const bool reaches = (py >= b.ymin) & (py <= b.ymax);
    const bool right = px < b.xmin;
    const bool left = px > b.xmax;
    st.crossings += static_cast<std::uint32_t>(reaches & right & (py != b.ymax));
    if (reaches & !right & !left) rule(e, b, px, py, st);
  }
}

// The stripes' answer for one point whose ordinate lies in [yLo, yHi].
template <class Rule>
inline void classifyByStripes(const ZoneLayout& x, const Rule& rule, double px, double py,
                              std::uint8_t& in, std::uint8_t& on) {
  PointState st;
  const std::uint32_t s = stripeOf(x, py);
  for (int u = 0; u < x.usedLevelCount; ++u) {
    const int l = x.usedLevels[u];
    const std::uint32_t c = x.levelBase[l] + (s >> l);
    examineEntries(x, rule, x.slotStart[c], x.slotStart[c + 1], px, py, st);
  }
  in = ((st.crossings & 1u) != 0 || st.onBoundary) ? 1 : 0;
  on = st.onBoundary ? 1 : 0;
}

// Classifies points [begin, end) on one thread, a block at a time: first
// every point of the block from its cell (or as outside the edges' ordinate
// range, or NaN), noting the points whose cell is not free; then those
// points by the stripes. Neither pass branches on where a point falls.
template <class Rule>
void classifyRange(const ZoneLayout& x, const Rule& rule, const double* points, std::size_t begin,
                   std::size_t end, std::uint8_t* in, std::uint8_t* on) {
  constexpr std::size_t kBlock = 256;
  const std::size_t outside = static_cast<std::size_t>(x.gridCols) * x.gridRows;
  std::uint16_t pending[kBlock];
  for (std::size_t b0 = begin; b0 < end; b0 += kBlock) {
    const std::size_t b1 = end - b0 > kBlock ? b0 + kBlock : end;
    std::size_t n = 0;
    for (std::size_t p = b0; p < b1; ++p) {
      const double px = points[2 * p];
      const double py = points[2 * p + 1];
      // Outside [yLo, yHi] no edge reaches the point; NaN has no place at all.
      const bool reached = (py >= x.yLo) & (py <= x.yHi) & !std::isnan(px);
      std::uint8_t c;
      if (x.gridOn) {
        const std::size_t cell =
            static_cast<std::size_t>(cellOf(py, x.yLo, x.rowScale, x.gridRows)) * x.gridCols +
            cellOf(px, x.gxLo, x.colScale, x.gridCols);
        c = x.cells[reached ? cell : outside];
      } else {
        c = reached ? 0 : kCellFree;
      }
      in[p] = c & 1u;
      on[p] = 0;
      pending[n] = static_cast<std::uint16_t>(p - b0);
      n += (c & kCellFree) == 0 ? 1 : 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t p = b0 + pending[i];
      classifyByStripes(x, rule, points[2 * p], points[2 * p + 1], in[p], on[p]);
    }
  }
}

// The core's split of a batch among threads (core/parallel/pieces.h).
using parallel::forChunks;
using parallel::forPieces;
using parallel::piecesFor;
using parallel::runInPieces;

// Lets the index's own tests read its layout.
struct ZoneIndexProbe;

}  // namespace detail

// An index over one edge set.
class ZoneIndex {
 public:
  // Builds the index of polygon, with storage from allocator, on up to
  // zoneThreadSetting() threads.
  explicit ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator = heapAllocator());
  // The same on up to threads threads (0 and 1: the calling thread only).
  // The outputs of classify do not depend on the thread count.
  ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator, unsigned threads);
  // The same for a caller that knows how many points it will classify: the
  // grid of free cells is sized for them (a few points get a small grid,
  // which costs less to build than it could save), kPointsUnknown sizes it
  // for any number. The outputs of classify do not depend on points.
  ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator, unsigned threads,
            std::size_t points);
  ~ZoneIndex();
  ZoneIndex(const ZoneIndex&) = delete;
  ZoneIndex& operator=(const ZoneIndex&) = delete;

  // True when every block was obtained and the index answers.
  bool ready() const { return ready_; }

  // The bytes of all blocks the index holds.
  std::size_t storageBytes() const { return storageBytes_; }

  // Classifies count points, given as (x, y) pairs, against the edges, on up
  // to zoneThreadSetting() threads.
  void classify(const double* points, std::size_t count, std::uint8_t* in,
                std::uint8_t* on) const;
  // The same on up to threads threads (0 and 1: the calling thread only).
  void classify(const double* points, std::size_t count, std::uint8_t* in, std::uint8_t* on,
                unsigned threads) const;

  // The same classification with another rule for the edges whose closed
  // bounding box holds the point: rule(ends, box, px, py, state) is called
  // for each such edge, once, in no fixed order. Every other edge that
  // reaches py (ymin <= py <= ymax) is decided by the index: wholly to the
  // right of the point it adds a crossing unless py == ymax, wholly to the
  // left nothing. The free cells answer only points outside every edge's
  // box, so the result is that of applying those decisions and rule to every
  // edge. in = odd crossings or onBoundary, on = onBoundary. rule may be
  // called from several threads at once.
  template <class Rule>
  void classifyWith(const Rule& rule, const double* points, std::size_t count, std::uint8_t* in,
                    std::uint8_t* on, unsigned threads) const;

  // Calls visit(ends, box) for every edge with ymin <= py <= ymax, each once,
  // in no fixed order: the candidates of a point at ordinate py for any rule
  // set. Visits nothing for NaN or an ordinate outside the edges' range.
  template <class Visit>
  void forEachCandidate(double py, Visit&& visit) const;

 private:
  // The blocks, in the order they are obtained and released.
  enum Block {
    kDegrees,     // one bit per vertex: the parity of its edge ends (set-up only)
    kEnds,        // every edge's two ends, in edge order
    kSpans,       // two numbers per edge: its buckets, then its slots (set-up only)
    kCells,       // the free-cell grid, one byte per cell
    kRowStarts,   // the lowest ordinate of every grid row (set-up only)
    kBuckets,     // stripeBase and splitStart of every bucket
    kCellMarks,   // the count of large boxes over every cell, when any (set-up only)
    kSplits,      // the ordinates of crowded buckets, then their splits
    kSlotStarts,  // first entry of every slot
    kEntries,     // the edge number of every entry
    kBlockCount
  };

  friend struct detail::ZoneIndexProbe;

  void build(const Polygon& polygon, unsigned threads, std::size_t points);
  bool planGrid(std::size_t edgeCount, std::size_t points, double xLo, double xHi);
  bool markCells(std::uint32_t* spans, std::size_t edgeCount);
  void finishCells(const std::uint32_t* marks);
  bool buildStripes(std::uint32_t* spans, std::size_t edgeCount);
  void* obtain(Block block, std::size_t bytes);

  ZoneAllocator allocator_;
  void* blocks_[kBlockCount] = {};
  std::size_t storageBytes_ = 0;
  bool ready_ = false;
  std::size_t pieces_ = 1;  // pieces of the edges the set-up's passes run in
  detail::ZoneLayout layout_;
};

template <class Rule>
void ZoneIndex::classifyWith(const Rule& rule, const double* points, std::size_t count,
                             std::uint8_t* in, std::uint8_t* on, unsigned threads) const {
  if (!ready_) {
    for (std::size_t p = 0; p < count; ++p) in[p] = on[p] = 0;
    return;
  }
  const detail::ZoneLayout& x = layout_;
  // Below some thousands of points a thread costs more than it saves. The
  // threads take chunks of kChunk points as they come, and a front's
  // interrupt check is asked between chunks (points of a stopped call are
  // left unwritten).
  constexpr std::size_t kMinPiece = 16384;
  constexpr std::size_t kChunk = 512;
  detail::forChunks(count, threads, kMinPiece, kChunk, [&](std::size_t begin, std::size_t end) {
    detail::classifyRange(x, rule, points, begin, end, in, on);
  });
}

template <class Visit>
void ZoneIndex::forEachCandidate(double py, Visit&& visit) const {
  const detail::ZoneLayout& x = layout_;
  if (!ready_ || !(py >= x.yLo && py <= x.yHi)) return;
  const std::uint32_t s = detail::stripeOf(x, py);
  for (int u = 0; u < x.usedLevelCount; ++u) {
    const int l = x.usedLevels[u];
    const std::uint32_t c = x.levelBase[l] + (s >> l);
    for (std::uint32_t j = x.slotStart[c]; j < x.slotStart[c + 1]; ++j) {
      const EdgeEnds& e = x.ends[x.entries[j]];
      const EdgeBox b = boxOf(e);
      if (py >= b.ymin && py <= b.ymax) visit(e, b);
    }
  }
}

}  // namespace zonetest

#endif  // CORE_ZONETEST_ZONE_INDEX_H
