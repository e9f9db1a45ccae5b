#include "core/zonetest/zone_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

// A point and an edge end on the same ordinate must fall into the same
// stripe and cell, and the rules' arithmetic must round exactly as written:
// every double operation is rounded to double, with no wider intermediates
// (on 32-bit x86 that means SSE2 arithmetic, not the x87 unit).
static_assert(FLT_EVAL_METHOD == 0, "zonetest needs double arithmetic without excess precision");

namespace zonetest {

namespace {

using detail::cellOf;
using detail::kCellFree;
using detail::stripeOf;
using detail::ZoneLayout;
using std::size_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

// One bucket of ordinates per kEdgesPerBucket edges: for edges spread evenly
// over the ordinate range a bucket then holds a few more edges than reach any
// one ordinate, and the bucket table stays small beside the entries.
constexpr size_t kEdgesPerBucket = 4;
// A bucket holding more edge ends than this is crowded: its ends are sorted
// and split into stripes of about kEndsPerSplit ends each, so that a cluster
// of edges far smaller than the range still gets stripes of its own.
constexpr uint32_t kCrowdedEnds = 32;
constexpr uint32_t kEndsPerSplit = 8;
// Free-cell grid: about kCellsPerEdge cells per edge, and at least kMinCells
// (which small polygons afford: a few tens of kilobytes); fewer cells leave
// more points to the stripes, more cost set-up time and memory.
constexpr uint64_t kCellsPerEdge = 4;
constexpr uint64_t kMinCells = uint64_t{1} << 14;
// A grid for a known number of points has at most kCellsPerPoint cells per
// point (a cell costs about as much to build as a free cell saves one
// point), at least kFewestCells.
constexpr uint64_t kCellsPerPoint = 4;
constexpr uint64_t kFewestCells = 256;
// A box over at most this many cells marks them one by one; a larger one
// marks the corners of a rectangle of counts, summed over the whole grid
// afterwards, so that no edge costs more than a constant beyond that sum.
constexpr uint64_t kDirectCells = 16;
// A cell's bits while the grid is built: the toggles of the crossing
// parity, and whether a box covers it.
constexpr uint8_t kCellToggle = 0x01;
constexpr uint8_t kCellCovered = 0x02;
// The bucket of a NaN edge end: none.
constexpr uint32_t kNoBucket = UINT32_MAX;

// The vertex an edge end names: the stored number truncated toward zero.
size_t vertexOf(double end) { return static_cast<size_t>(static_cast<std::int32_t>(end)) - 1; }

// The number of ordinate buckets for Nedge edges.
uint32_t bucketsFor(size_t edgeCount) {
  return static_cast<uint32_t>(std::max<size_t>(edgeCount / kEdgesPerBucket, 1));
}

// The grid's cell count for edgeCount edges: about kCellsPerEdge per edge and
// at least kMinCells, and for a known number of points at least one per
// point (up to kMinCells) but at most kCellsPerPoint per point, never fewer
// than kFewestCells; at most 2^28.
uint64_t gridCells(size_t edgeCount, size_t points) {
  constexpr uint64_t kMostCells = uint64_t{1} << 28;
  const uint64_t perEdges = kCellsPerEdge * edgeCount;
  if (points == kPointsUnknown) return std::min(std::max(perEdges, kMinCells), kMostCells);
  const uint64_t n = points;
  const uint64_t perPoints = n < (uint64_t{1} << 60) ? kCellsPerPoint * n : kMostCells;
  const uint64_t target = std::min(std::max(perEdges, std::min(n, kMinCells)), perPoints);
  return std::min(std::max(target, kFewestCells), kMostCells);
}

// Cells per unit over a range of the given width cut into n cells; 0 (every
// value in cell 0) when the width is empty, infinite or too narrow to divide.
double scaleFor(double width, uint32_t n) {
  const double scale = static_cast<double>(n) / width;
  return (width > 0.0 && std::isfinite(scale)) ? scale : 0.0;
}

// Levels needed for the given number of level-0 stripes: the last level has
// a single stripe.
int levelsFor(uint64_t stripes) {
  int levels = 1;
  while (((stripes - 1) >> (levels - 1)) != 0) ++levels;
  return levels;
}

// Numbers the stripes of all levels one after another; base[l] is the first
// slot of level l, base[levels] the slot count.
uint32_t numberSlots(uint64_t stripes, int levels, uint32_t* base) {
  uint64_t total = 0;
  for (int l = 0; l < levels; ++l) {
    base[l] = static_cast<uint32_t>(total);
    total += ((stripes - 1) >> l) + 1;
  }
  base[levels] = static_cast<uint32_t>(total);
  return static_cast<uint32_t>(total);
}

// The number of bits of d (0 for 0).
int bitWidth(uint32_t d) {
#if defined(__GNUC__)
  return d == 0 ? 0 : 32 - __builtin_clz(d);
#else
  int w = 0;
  while (d != 0) {
    d >>= 1;
    ++w;
  }
  return w;
#endif
}

// The lowest level at which level-0 stripes a..b fall into at most
// kZoneMaxCopies (4) stripes. With d = b - a, level l holds them in
// (d >> l) + 1 or (d >> l) + 2 stripes, so the level is the first one with
// d >> l < 4, or the one above it; found without a loop, since the level of
// consecutive edges varies unpredictably.
int levelOf(uint32_t a, uint32_t b) {
  static_assert(kZoneMaxCopies == 4, "levelOf assumes four stripes per edge");
  const int w = bitWidth(b - a);
  int l = w > 2 ? w - 2 : 0;
  l += ((b >> l) - (a >> l) >= kZoneMaxCopies) ? 1 : 0;
  return l;
}

// The set-up splits its passes among threads from this many edges per
// thread. A pass over the edges in pieces counts, marks and toggles with
// atomic operations where pieces share a word (GCC and Clang builtins; other
// compilers build on one thread); a pass that stores entries gives each
// thread a range of slots and lets it read every edge's slot numbers, so that
// entries keep edge order within a slot.
constexpr size_t kMinEdgesPerPiece = 65536;

#if defined(__GNUC__)
constexpr bool kThreadedBuild = true;
#else
constexpr bool kThreadedBuild = false;
#endif

// Flips bits of a word that other threads may flip at the same time when
// shared.
template <class T>
inline void flipIn(T& v, T bits, bool shared) {
#if defined(__GNUC__)
  if (shared) {
    __atomic_fetch_xor(&v, bits, __ATOMIC_RELAXED);
    return;
  }
#endif
  v = static_cast<T>(v ^ bits);
}

// Sets bits of a word that other threads may change at the same time when
// shared.
template <class T>
inline void setIn(T& v, T bits, bool shared) {
#if defined(__GNUC__)
  if (shared) {
    __atomic_fetch_or(&v, bits, __ATOMIC_RELAXED);
    return;
  }
#endif
  v = static_cast<T>(v | bits);
}

// Adds to a counter that other threads may change at the same time when
// shared (unsigned, so wrapping sums come out exact once all is added).
inline void addIn(uint32_t& v, uint32_t n, bool shared) {
#if defined(__GNUC__)
  if (shared) {
    __atomic_fetch_add(&v, n, __ATOMIC_RELAXED);
    return;
  }
#endif
  v += n;
}

// Returns a cursor that other threads may advance at the same time when
// shared, and advances it by one.
inline uint32_t takeIn(uint32_t& v, bool shared) {
#if defined(__GNUC__)
  if (shared) return __atomic_fetch_add(&v, 1u, __ATOMIC_RELAXED);
#endif
  return v++;
}

// The bucket of an edge end's ordinate, kNoBucket for NaN.
inline uint32_t bucketOf(const ZoneLayout& x, double y) {
  return std::isnan(y) ? kNoBucket : cellOf(y, x.yLo, x.bucketScale, x.bucketCount);
}

// stripeOf(x, y) for an edge end whose bucket markCells found: kNoBucket
// (NaN) is bucket 0, where NaN falls below every split.
inline uint32_t stripeFrom(const ZoneLayout& x, uint32_t bucket, double y) {
  return detail::stripeInBucket(x, bucket == kNoBucket ? 0 : bucket, y);
}

void* heapAllocate(void*, size_t bytes) { return std::malloc(bytes > 0 ? bytes : 1); }
void heapRelease(void*, void* block) { std::free(block); }


// The smallest ordinate that the grid's row map (n rows from lo, scale rows
// per unit) puts into row j or above, for 1 <= j < n: near lo + j / scale, so
// single steps of the double grid find it; bisection between lo (row 0) and
// hi when they do not soon. hi when no ordinate up to hi reaches row j.
double firstOfRow(double lo, double hi, double scale, uint32_t n, uint32_t j) {
  const double inf = std::numeric_limits<double>::infinity();
  auto row = [&](double y) { return cellOf(y, lo, scale, n); };
  double y = std::min(std::max(lo + static_cast<double>(j) / scale, lo), hi);
  for (int step = 0; step < 64; ++step) {
    if (row(y) >= j) {
      const double below = std::nextafter(y, -inf);
      if (row(below) < j) return y;
      y = below;
    } else {
      y = std::nextafter(y, inf);
    }
  }
  if (row(hi) < j) return hi;
  double below = lo, above = hi;
  for (;;) {
    const double mid = below + (above - below) / 2;
    if (!(mid > below && mid < above)) return above;
    if (row(mid) >= j) {
      above = mid;
    } else {
      below = mid;
    }
  }
}

}  // namespace

const ZoneAllocator& heapAllocator() {
  static const ZoneAllocator heap{heapAllocate, heapRelease, nullptr};
  return heap;
}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator)
    : ZoneIndex(polygon, allocator, zoneThreadSetting()) {}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator, unsigned threads)
    : ZoneIndex(polygon, allocator, threads, kPointsUnknown) {}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator, unsigned threads,
                     std::size_t points)
    : allocator_(allocator) {
  build(polygon, threads, points);
}

// Takes one block from the allocator and books it; a block of no bytes is
// not requested and stays null.
void* ZoneIndex::obtain(Block block, std::size_t bytes) {
  if (bytes == 0) return nullptr;
  blocks_[block] = allocator_.allocate(allocator_.context, bytes);
  if (blocks_[block] != nullptr) storageBytes_ += bytes;
  return blocks_[block];
}

ZoneIndex::~ZoneIndex() {
  for (void* block : blocks_)
    if (block != nullptr) allocator_.release(allocator_.context, block);
}

// Set-up: xFar, every edge's ends in edge order with the edges' ranges and
// the parity of every vertex's edge ends; the free-cell grid's size where the
// edge set allows one; then one pass that counts the edge ends of every
// bucket and marks the cells every small box covers; the large boxes; the
// cells' answers; and the stripes with their entries. The blocks are
// obtained in the order of Block.
void ZoneIndex::build(const Polygon& polygon, unsigned threads, std::size_t points) {
  ZoneLayout& x = layout_;

  // The right end of the test ray.
  double xFar = 0.0;
  for (std::int32_t v = 0; v < polygon.Nnode; ++v) {
    const double vx = polygon.vertices[2 * static_cast<size_t>(v)];
    xFar = xFar < vx ? vx : xFar;
  }
  x.xFar = xFar + kZoneTol;

  const size_t edgeCount = polygon.Nedge > 0 ? static_cast<size_t>(polygon.Nedge) : 0;
  const size_t nodeCount = polygon.Nnode > 0 ? static_cast<size_t>(polygon.Nnode) : 0;
  const size_t degreeWords = edgeCount > 0 ? (nodeCount + 63) / 64 : 0;
  auto* degreeBits = static_cast<uint64_t*>(obtain(kDegrees, sizeof(uint64_t) * degreeWords));
  if (degreeBits == nullptr && degreeWords > 0) return;
  std::fill(degreeBits, degreeBits + degreeWords, uint64_t{0});
  auto* endBlock = static_cast<EdgeEnds*>(obtain(kEnds, sizeof(EdgeEnds) * edgeCount));
  auto* spans = static_cast<uint32_t*>(obtain(kSpans, sizeof(uint32_t) * 2 * edgeCount));
  if ((endBlock == nullptr || spans == nullptr) && edgeCount > 0) return;
  x.ends = endBlock;

  pieces_ = kThreadedBuild ? detail::piecesFor(edgeCount, threads, kMinEdgesPerPiece) : 1;

  // Every edge's ends, the ranges of the edges, whether every edge
  // coordinate is finite (v - v is 0 exactly then), and the parity of each
  // vertex's number of edge ends (an edge from a vertex to itself gives it
  // two); each piece of the edges finds its own ranges. Minima and maxima by
  // selects: a NaN never replaces a bound.
  struct Ranges {
    double yLo = std::numeric_limits<double>::infinity();
    double yHi = -std::numeric_limits<double>::infinity();
    double xLo = std::numeric_limits<double>::infinity();
    double xHi = -std::numeric_limits<double>::infinity();
    bool finite = true;
  };
  Ranges parts[kZoneMaxThreads];
  // Each pass copies what it reads into locals first: its stores of bytes
  // and counters could otherwise alias them, and every edge would reload
  // them.
  detail::forPieces(edgeCount, pieces_, [&](size_t piece, size_t begin, size_t end) {
    const double* const edges = polygon.edges;
    const double* const vertices = polygon.vertices;
    uint64_t* const degrees = degreeBits;
    EdgeEnds* const ends = endBlock;
    const bool shared = pieces_ > 1;
    Ranges r;
    double zero = 0.0;
    for (size_t k = begin; k < end; ++k) {
      const size_t a = vertexOf(edges[2 * k]);
      const size_t c = vertexOf(edges[2 * k + 1]);
      flipIn(degrees[a >> 6], uint64_t{1} << (a & 63), shared);
      flipIn(degrees[c >> 6], uint64_t{1} << (c & 63), shared);
      const EdgeEnds s{vertices[2 * a], vertices[2 * a + 1], vertices[2 * c], vertices[2 * c + 1]};
      ends[k] = s;
      const EdgeBox b = boxOf(s);
      r.yLo = b.ymin < r.yLo ? b.ymin : r.yLo;
      r.yHi = b.ymax > r.yHi ? b.ymax : r.yHi;
      r.xLo = b.xmin < r.xLo ? b.xmin : r.xLo;
      r.xHi = b.xmax > r.xHi ? b.xmax : r.xHi;
      zero += ((s.x1 - s.x1) + (s.y1 - s.y1)) + ((s.x2 - s.x2) + (s.y2 - s.y2));
    }
    r.finite = zero == 0.0;
    parts[piece] = r;
  });
  Ranges all;
  for (size_t p = 0; p < pieces_; ++p) {
    const Ranges& r = parts[p];
    if (r.yLo < all.yLo) all.yLo = r.yLo;
    if (r.yHi > all.yHi) all.yHi = r.yHi;
    if (r.xLo < all.xLo) all.xLo = r.xLo;
    if (r.xHi > all.xHi) all.xHi = r.xHi;
    all.finite = all.finite && r.finite;
  }
  x.yLo = all.yLo;
  x.yHi = all.yHi;
  bool evenDegrees = true;
  for (size_t w = 0; w < degreeWords; ++w) evenDegrees = evenDegrees && degreeBits[w] == 0;

  // A free cell answers its points only when no vertex has an odd number of
  // edge ends (so that passing a vertex's height changes a count by an even
  // number) and every edge has finite coordinates.
  if (evenDegrees && all.finite && edgeCount > 0 && !planGrid(edgeCount, points, all.xLo, all.xHi)) return;
  if (!markCells(spans, edgeCount)) return;
  if (!buildStripes(spans, edgeCount)) return;
  ready_ = true;
}

// The grid's columns and rows over the edges' bounding box, its cells and
// the lowest ordinate of every row; no grid (and nothing wrong) when the box
// is not finite.
bool ZoneIndex::planGrid(std::size_t edgeCount, std::size_t points, double xLo, double xHi) {
  ZoneLayout& x = layout_;
  const double w = xHi - xLo;
  const double h = x.yHi - x.yLo;
  if (!std::isfinite(w) || !std::isfinite(h)) return true;
  const uint64_t target = gridCells(edgeCount, points);
  uint64_t cols = 1, rows = 1;
  if (w > 0.0 && h > 0.0) {
    const double ratio = std::min(std::max(w / h, 1.0 / static_cast<double>(target)),
                                  static_cast<double>(target));
    const double c = std::sqrt(static_cast<double>(target) * ratio);
    cols = std::min<uint64_t>(std::max<uint64_t>(static_cast<uint64_t>(c + 0.5), 1), target);
    rows = std::max<uint64_t>(target / cols, 1);
  } else if (w > 0.0) {
    cols = target;
  } else if (h > 0.0) {
    rows = target;
  }
  x.gxLo = xLo;
  x.gridCols = static_cast<uint32_t>(cols);
  x.gridRows = static_cast<uint32_t>(rows);
  x.colScale = scaleFor(w, x.gridCols);
  x.rowScale = scaleFor(h, x.gridRows);
  if (x.colScale == 0.0) x.gridCols = 1;
  if (x.rowScale == 0.0) x.gridRows = 1;
  const size_t C = x.gridCols, R = x.gridRows;

  auto* cells = static_cast<uint8_t*>(obtain(kCells, C * R + 1));
  auto* firstY = static_cast<double*>(obtain(kRowStarts, sizeof(double) * R));
  if (cells == nullptr || firstY == nullptr) return false;
  std::fill(cells, cells + C * R, uint8_t{0});
  cells[C * R] = kCellFree;  // outside the edges' reach: in = 0, on = 0
  // The lowest ordinate of every row that a point of the grid can have.
  firstY[0] = x.yLo;
  for (uint32_t j = 1; j < R; ++j) firstY[j] = firstOfRow(x.yLo, x.yHi, x.rowScale, x.gridRows, j);
  x.cells = cells;
  x.gridOn = true;
  return true;
}

// One pass over the edges, in pieces: each edge's two buckets into spans and
// the bucket's count of edge ends (in stripeBase), and, with a grid, the
// cells of its box marked covered and its toggles of the crossing parity.
// The toggles: the rows whose lowest ordinate y_j the edge crosses (ymin <=
// y_j < ymax) are from r0, or the next row when that ordinate lies below
// ymin, to r1, or the row before when that ordinate is ymax itself; a toggle
// at the column of xmin in the first of them and past the last. A large box
// waits for a second pass that marks the corners of its rectangle in a grid
// of counts. Then the cells' answers.
bool ZoneIndex::markCells(uint32_t* spans, std::size_t edgeCount) {
  ZoneLayout& x = layout_;
  const uint32_t B = bucketsFor(edgeCount);
  x.bucketCount = B;
  x.bucketScale = scaleFor(x.yHi - x.yLo, B);
  auto* buckets = static_cast<uint32_t*>(obtain(kBuckets, sizeof(uint32_t) * 2 * (size_t{B} + 1)));
  if (buckets == nullptr) return false;
  std::fill(buckets, buckets + 2 * (size_t{B} + 1), 0u);
  x.stripeBase = buckets;
  x.splitStart = buckets + B + 1;
  uint32_t* counts = buckets;

  const bool shared = pieces_ > 1;
  const bool grid = x.gridOn;
  const size_t C = x.gridCols, R = x.gridRows;
  uint8_t* cells = const_cast<uint8_t*>(x.cells);
  const auto* firstY = static_cast<const double*>(blocks_[kRowStarts]);
  const EdgeEnds* ends = x.ends;
  size_t largeParts[kZoneMaxThreads] = {};
  detail::forPieces(edgeCount, pieces_, [&, cells, firstY, ends, counts, spans, shared, grid, C, R](
                                            size_t piece, size_t begin, size_t end) {
    const ZoneLayout lx = layout_;
    size_t large = 0;
    for (size_t k = begin; k < end; ++k) {
      const EdgeBox b = boxOf(ends[k]);
      const uint32_t lo = bucketOf(lx, b.ymin), hi = bucketOf(lx, b.ymax);
      spans[2 * k] = lo;
      spans[2 * k + 1] = hi;
      if (lo != kNoBucket) addIn(counts[lo], 1, shared);
      if (hi != kNoBucket) addIn(counts[hi], 1, shared);
      if (!grid) continue;
      const size_t r0 = cellOf(b.ymin, lx.yLo, lx.rowScale, lx.gridRows);
      const size_t r1 = cellOf(b.ymax, lx.yLo, lx.rowScale, lx.gridRows);
      const size_t c0 = cellOf(b.xmin, lx.gxLo, lx.colScale, lx.gridCols);
      const size_t c1 = cellOf(b.xmax, lx.gxLo, lx.colScale, lx.gridCols);
      const size_t ja = firstY[r0] >= b.ymin ? r0 : r0 + 1;
      const size_t jb1 = firstY[r1] < b.ymax ? r1 + 1 : r1;  // one past the last
      if (ja < jb1) {
        flipIn(cells[ja * C + c0], kCellToggle, shared);
        if (jb1 < R) flipIn(cells[jb1 * C + c0], kCellToggle, shared);
      }
      // Most boxes lie within 2 x 2 cells: their four corner cells are all
      // of them, marked without a loop.
      if (r1 - r0 <= 1 && c1 - c0 <= 1) {
        setIn(cells[r0 * C + c0], kCellCovered, shared);
        setIn(cells[r0 * C + c1], kCellCovered, shared);
        setIn(cells[r1 * C + c0], kCellCovered, shared);
        setIn(cells[r1 * C + c1], kCellCovered, shared);
        continue;
      }
      if (uint64_t{r1 - r0 + 1} * (c1 - c0 + 1) > kDirectCells) {
        ++large;
        continue;
      }
      for (size_t r = r0; r <= r1; ++r)
        for (size_t c = c0; c <= c1; ++c) setIn(cells[r * C + c], kCellCovered, shared);
    }
    largeParts[piece] = large;
  });
  if (!grid) return true;
  size_t large = 0;
  for (size_t p = 0; p < pieces_; ++p) large += largeParts[p];

  // The large boxes as the corners of rectangles of counts (unsigned
  // arithmetic wraps, and the sums are exact counts again): the sums along
  // each row (the rows in pieces), then down each column (the columns in
  // pieces).
  const size_t markCount = large > 0 ? (C + 1) * (R + 1) : 0;
  auto* marks = static_cast<uint32_t*>(obtain(kCellMarks, sizeof(uint32_t) * markCount));
  if (marks == nullptr && markCount > 0) return false;
  if (marks != nullptr) {
    std::fill(marks, marks + markCount, 0u);
    detail::forPieces(edgeCount, pieces_, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        const EdgeBox b = boxOf(ends[k]);
        const size_t r0 = cellOf(b.ymin, x.yLo, x.rowScale, x.gridRows);
        const size_t r1 = cellOf(b.ymax, x.yLo, x.rowScale, x.gridRows);
        const size_t c0 = cellOf(b.xmin, x.gxLo, x.colScale, x.gridCols);
        const size_t c1 = cellOf(b.xmax, x.gxLo, x.colScale, x.gridCols);
        if (uint64_t{r1 - r0 + 1} * (c1 - c0 + 1) <= kDirectCells) continue;
        addIn(marks[r0 * (C + 1) + c0], 1u, shared);
        addIn(marks[r0 * (C + 1) + c1 + 1], UINT32_MAX, shared);
        addIn(marks[(r1 + 1) * (C + 1) + c0], UINT32_MAX, shared);
        addIn(marks[(r1 + 1) * (C + 1) + c1 + 1], 1u, shared);
      }
    });
    detail::forPieces(R, std::min<size_t>(pieces_, R), [&](size_t, size_t begin, size_t end) {
      for (size_t r = begin; r < end; ++r) {
        uint32_t* row = marks + r * (C + 1);
        for (size_t c = 1; c < C; ++c) row[c] += row[c - 1];
      }
    });
    const size_t colPieces = std::min<size_t>(pieces_, std::max<size_t>(C / 64, 1));
    detail::forPieces(C, colPieces, [&](size_t, size_t begin, size_t end) {
      for (size_t r = 1; r < R; ++r) {
        uint32_t* row = marks + r * (C + 1);
        const uint32_t* above = row - (C + 1);
        for (size_t c = begin; c < end; ++c) row[c] += above[c];
      }
    });
  }
  finishCells(marks);
  return true;
}

// Each cell's final byte: the toggles accumulated down each column (the
// columns in pieces), then, from the right along each row (the rows in
// pieces), free cells take the parity of the crossings in the columns right
// of them; a covered cell (marked, or counted in marks when given) is 0.
void ZoneIndex::finishCells(const uint32_t* marks) {
  ZoneLayout& x = layout_;
  const size_t C = x.gridCols, R = x.gridRows;
  uint8_t* cells = const_cast<uint8_t*>(x.cells);
  const size_t colPieces = std::min<size_t>(pieces_, std::max<size_t>(C / 64, 1));
  detail::forPieces(C, colPieces, [&](size_t, size_t begin, size_t end) {
    for (size_t r = 1; r < R; ++r) {
      uint8_t* cellRow = cells + r * C;
      const uint8_t* cellAbove = cellRow - C;
      for (size_t c = begin; c < end; ++c)
        cellRow[c] = static_cast<uint8_t>(cellRow[c] ^ (cellAbove[c] & kCellToggle));
    }
  });
  detail::forPieces(R, std::min<size_t>(pieces_, R), [&](size_t, size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) {
      const uint32_t* row = marks != nullptr ? marks + r * (C + 1) : nullptr;
      uint8_t* cellRow = cells + r * C;
      uint8_t parity = 0;
      for (size_t c = C; c-- > 0;) {
        const uint8_t cell = cellRow[c];
        const bool covered = (cell & kCellCovered) != 0 || (row != nullptr && row[c] != 0);
        cellRow[c] = covered ? 0 : static_cast<uint8_t>(kCellFree | parity);
        parity = static_cast<uint8_t>(parity ^ (cell & kCellToggle));
      }
    }
  });
}

// The stripes over [yLo, yHi]: the buckets counted by markCells, crowded
// buckets cut at split ordinates; then every edge stored in the slots of its
// level.
bool ZoneIndex::buildStripes(uint32_t* spans, std::size_t edgeCount) {
  ZoneLayout& x = layout_;
  const uint32_t B = x.bucketCount;
  auto* stripeBase = const_cast<uint32_t*>(x.stripeBase);
  auto* splitStart = const_cast<uint32_t*>(x.splitStart);
  const EdgeEnds* ends = x.ends;

  // The crowded buckets' ends go to splits, bucket after bucket.
  size_t crowded = 0;
  for (uint32_t b = 0; b < B; ++b) {
    splitStart[b] = static_cast<uint32_t>(crowded);
    if (stripeBase[b] > kCrowdedEnds) crowded += stripeBase[b];
  }
  splitStart[B] = static_cast<uint32_t>(crowded);
  auto* splits = static_cast<double*>(obtain(kSplits, sizeof(double) * crowded));
  if (splits == nullptr && crowded > 0) return false;
  x.splits = splits;
  if (crowded > 0) {
    // splitStart[b + 1] serves as bucket b's write cursor, then returns to
    // the start of bucket b + 1 once bucket b is full.
    for (uint32_t b = B; b > 0; --b) splitStart[b] = splitStart[b - 1];
    // The ends in pieces of the edges; the order within a bucket does not
    // matter, since the bucket is sorted next.
    const bool sharedCursors = pieces_ > 1;
    detail::forPieces(edgeCount, pieces_, [=](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        const uint32_t lo = spans[2 * k], hi = spans[2 * k + 1];
        const bool crowdedLo = lo != kNoBucket && stripeBase[lo] > kCrowdedEnds;
        const bool crowdedHi = hi != kNoBucket && stripeBase[hi] > kCrowdedEnds;
        if (!crowdedLo && !crowdedHi) continue;
        const EdgeBox b = boxOf(ends[k]);
        if (crowdedLo) splits[takeIn(splitStart[lo + 1], sharedCursors)] = b.ymin;
        if (crowdedHi) splits[takeIn(splitStart[hi + 1], sharedCursors)] = b.ymax;
      }
    });
    // Sort each crowded bucket and keep a split at each distinct ordinate
    // that closes kEndsPerSplit ends since the last split, at the front of
    // the bucket's own range (the buckets in pieces, one thread each); an
    // ordinate shared by many ends always becomes a split. stripeBase[b]
    // takes bucket b's split count.
    detail::forPieces(B, std::min<size_t>(pieces_, B), [&](size_t, size_t begin, size_t end) {
      for (size_t b = begin; b < end; ++b) {
        const uint32_t from = splitStart[b], to = splitStart[b + 1];
        if (to == from) {
          stripeBase[b] = 0;
          continue;
        }
        std::sort(splits + from, splits + to);
        uint32_t out = from;
        uint32_t since = 0;
        for (uint32_t i = from; i < to;) {
          uint32_t j = i;
          while (j < to && splits[j] == splits[i]) ++j;
          since += j - i;
          if (since >= kEndsPerSplit) {
            splits[out++] = splits[i];
            since = 0;
          }
          i = j;
        }
        stripeBase[b] = out - from;
      }
    });
    // Then the splits of all buckets packed to the front, in bucket order.
    uint32_t out = 0;
    for (uint32_t b = 0; b < B; ++b) {
      const uint32_t from = splitStart[b], count = stripeBase[b];
      splitStart[b] = out;
      if (count > 0 && out != from) std::copy(splits + from, splits + from + count, splits + out);
      out += count;
    }
    splitStart[B] = out;
  }
  // A bucket with m splits is 2m + 1 stripes: below the first split, each
  // split, between two splits, above the last.
  uint64_t stripes = 0;
  for (uint32_t b = 0; b < B; ++b) {
    stripeBase[b] = static_cast<uint32_t>(stripes);
    stripes += 1 + 2 * uint64_t{splitStart[b + 1] - splitStart[b]};
  }
  stripeBase[B] = static_cast<uint32_t>(stripes);
  x.stripeCount = static_cast<uint32_t>(stripes);

  const int levelCount = levelsFor(stripes);
  const uint32_t slots = numberSlots(stripes, levelCount, x.levelBase);

  // slotStart holds slots + 2 numbers. Each edge's first and last slot go to
  // spans and the slots' entry counts to slotStart[c + 2], in pieces of the
  // edges; the running sum makes slotStart[c + 1] the first entry of slot c,
  // and storing slot c's entries at slotStart[c + 1]++ leaves it the first
  // entry of slot c + 1, so that slotStart[c] is the first entry of slot c.
  auto* slotStart =
      static_cast<uint32_t*>(obtain(kSlotStarts, sizeof(uint32_t) * (static_cast<size_t>(slots) + 2)));
  if (slotStart == nullptr) return false;
  std::fill(slotStart, slotStart + slots + 2, 0u);
  const bool shared = pieces_ > 1;
  detail::forPieces(edgeCount, pieces_, [&, ends, spans, slotStart, shared](size_t, size_t begin,
                                                                         size_t end) {
    const ZoneLayout lx = layout_;
    for (size_t k = begin; k < end; ++k) {
      const EdgeBox b = boxOf(ends[k]);
      const uint32_t first = stripeFrom(lx, spans[2 * k], b.ymin);
      const uint32_t last = std::max(first, stripeFrom(lx, spans[2 * k + 1], b.ymax));  // NaN ends: one stripe
      const int l = levelOf(first, last);
      const uint32_t c0 = lx.levelBase[l] + (first >> l);
      const uint32_t c1 = lx.levelBase[l] + (last >> l);
      spans[2 * k] = c0;
      spans[2 * k + 1] = c1;
      for (uint32_t c = c0; c <= c1; ++c) addIn(slotStart[c + 2], 1, shared);
    }
  });
  for (uint32_t c = 2; c <= slots + 1; ++c) slotStart[c] += slotStart[c - 1];
  const size_t entries = slotStart[slots + 1];
  x.entryCount = slotStart[slots + 1];

  auto* entry = static_cast<uint32_t*>(obtain(kEntries, sizeof(uint32_t) * entries));
  if (entry == nullptr && entries > 0) return false;

  // Store every edge's number in each slot of its level, in edge order
  // within a slot, in pieces of the slots.
  const size_t slotPieces = std::min<size_t>(pieces_, slots);
  detail::forPieces(slots, slotPieces, [spans, slotStart, entry, edgeCount](size_t, size_t lo, size_t hi) {
    for (size_t k = 0; k < edgeCount; ++k) {
      const size_t first = std::max<size_t>(spans[2 * k], lo);
      const size_t last = std::min<size_t>(spans[2 * k + 1], hi - 1);
      for (size_t c = first; c <= last; ++c) entry[slotStart[c + 1]++] = static_cast<uint32_t>(k);
    }
  });
  x.slotStart = slotStart;
  x.entries = entry;

  x.usedLevelCount = 0;
  for (int l = 0; l < levelCount; ++l) {
    if (slotStart[x.levelBase[l + 1]] > slotStart[x.levelBase[l]])
      x.usedLevels[x.usedLevelCount++] = static_cast<std::uint8_t>(l);
  }
  return true;
}

void ZoneIndex::classify(const double* points, std::size_t count, std::uint8_t* in,
                         std::uint8_t* on) const {
  classify(points, count, in, on, zoneThreadSetting());
}

void ZoneIndex::classify(const double* points, std::size_t count, std::uint8_t* in,
                         std::uint8_t* on, unsigned threads) const {
  classifyWith(ZoneEdgeRule{layout_.xFar}, points, count, in, on, threads);
}

}  // namespace zonetest
