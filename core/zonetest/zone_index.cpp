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
// The bucket of a NaN edge end: none.
constexpr uint32_t kNoBucket = UINT32_MAX;

// The vertex an edge end names: the stored number truncated toward zero.
size_t vertexOf(double end) { return static_cast<size_t>(static_cast<std::int32_t>(end)) - 1; }

// The coordinates of edge k's two ends.
EdgeEnds endsOf(const double* vertices, const double* edges, size_t k) {
  const size_t a = vertexOf(edges[2 * k]);
  const size_t b = vertexOf(edges[2 * k + 1]);
  return {vertices[2 * a], vertices[2 * a + 1], vertices[2 * b], vertices[2 * b + 1]};
}

// The number of ordinate buckets for Nedge edges.
uint32_t bucketsFor(size_t edgeCount) {
  return static_cast<uint32_t>(std::max<size_t>(edgeCount / kEdgesPerBucket, 1));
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

// The lowest level at which level-0 stripes a..b fall into at most
// kZoneMaxCopies stripes. The last level has one stripe, so the search ends.
int levelOf(uint32_t a, uint32_t b) {
  int l = 0;
  while ((b >> l) - (a >> l) >= kZoneMaxCopies) ++l;
  return l;
}

// The stripes of an edge's box: first and last level-0 stripe, and its level.
struct StripeSpan {
  uint32_t first, last;
  int level;
};
StripeSpan spanOf(const ZoneLayout& x, const EdgeBox& b) {
  const uint32_t first = stripeOf(x, b.ymin);
  const uint32_t last = std::max(first, stripeOf(x, b.ymax));  // NaN ends: one stripe
  return {first, last, levelOf(first, last)};
}

// The set-up splits its passes among threads from this many edges per
// thread. A pass that counts or stores per bucket, slot or row gives each
// thread a range of those and lets it read every edge, so that no counter is
// shared; only the vertices' parity bits are flipped by atomic operations
// (GCC and Clang builtins; other compilers build on one thread).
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

void* heapAllocate(void*, size_t bytes) { return std::malloc(bytes > 0 ? bytes : 1); }
void heapRelease(void*, void* block) { std::free(block); }

}  // namespace

const ZoneAllocator& heapAllocator() {
  static const ZoneAllocator heap{heapAllocate, heapRelease, nullptr};
  return heap;
}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator)
    : ZoneIndex(polygon, allocator, zoneThreadSetting()) {}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator, unsigned threads)
    : allocator_(allocator) {
  build(polygon, threads);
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

// Set-up: xFar, the edges' ranges and the parity of every vertex's edge ends,
// then the stripes and their entries, then the free-cell grid where the edge
// set allows it. The blocks are obtained in the order of Block.
void ZoneIndex::build(const Polygon& polygon, unsigned threads) {
  ZoneLayout& x = layout_;
  const double* vertices = polygon.vertices;
  const double* edges = polygon.edges;

  // The right end of the test ray.
  double xFar = 0.0;
  for (std::int32_t v = 0; v < polygon.Nnode; ++v) {
    const double vx = vertices[2 * static_cast<size_t>(v)];
    if (xFar < vx) xFar = vx;
  }
  x.xFar = xFar + kZoneTol;

  const size_t edgeCount = polygon.Nedge > 0 ? static_cast<size_t>(polygon.Nedge) : 0;
  const size_t nodeCount = polygon.Nnode > 0 ? static_cast<size_t>(polygon.Nnode) : 0;
  const size_t degreeWords = edgeCount > 0 ? (nodeCount + 63) / 64 : 0;
  auto* degrees = static_cast<uint64_t*>(obtain(kDegrees, sizeof(uint64_t) * degreeWords));
  if (degrees == nullptr && degreeWords > 0) return;
  std::fill(degrees, degrees + degreeWords, uint64_t{0});
  auto* edgeBoxes = static_cast<EdgeBox*>(obtain(kEdgeBoxes, sizeof(EdgeBox) * edgeCount));
  auto* spans = static_cast<uint32_t*>(obtain(kSpans, sizeof(uint32_t) * 2 * edgeCount));
  if ((edgeBoxes == nullptr || spans == nullptr) && edgeCount > 0) return;

  pieces_ = kThreadedBuild ? detail::piecesFor(edgeCount, threads, kMinEdgesPerPiece) : 1;
  const bool shared = pieces_ > 1;

  // The ranges of the edges, whether every edge coordinate is finite, and
  // the parity of each vertex's number of edge ends (an edge from a vertex to
  // itself gives it two); each piece of the edges finds its own ranges.
  struct Ranges {
    double yLo = std::numeric_limits<double>::infinity();
    double yHi = -std::numeric_limits<double>::infinity();
    double xLo = std::numeric_limits<double>::infinity();
    double xHi = -std::numeric_limits<double>::infinity();
    bool finite = true;
  };
  Ranges parts[kZoneMaxThreads];
  detail::forPieces(edgeCount, pieces_, [&](size_t piece, size_t begin, size_t end) {
    Ranges r;
    for (size_t k = begin; k < end; ++k) {
      const size_t a = vertexOf(edges[2 * k]);
      const size_t c = vertexOf(edges[2 * k + 1]);
      flipIn(degrees[a >> 6], uint64_t{1} << (a & 63), shared);
      flipIn(degrees[c >> 6], uint64_t{1} << (c & 63), shared);
      const EdgeEnds s{vertices[2 * a], vertices[2 * a + 1], vertices[2 * c], vertices[2 * c + 1]};
      const EdgeBox b = boxOf(s);
      edgeBoxes[k] = b;
      if (b.ymin < r.yLo) r.yLo = b.ymin;
      if (b.ymax > r.yHi) r.yHi = b.ymax;
      if (b.xmin < r.xLo) r.xLo = b.xmin;
      if (b.xmax > r.xHi) r.xHi = b.xmax;
      r.finite = r.finite && std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) &&
                 std::isfinite(s.y2);
    }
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
  const double xLo = all.xLo, xHi = all.xHi;
  const bool finite = all.finite;
  bool evenDegrees = true;
  for (size_t w = 0; w < degreeWords; ++w) evenDegrees = evenDegrees && degrees[w] == 0;

  if (!buildStripes(polygon, edgeBoxes, spans, edgeCount)) return;
  // A free cell answers its points only when no vertex has an odd number of
  // edge ends (so that passing a vertex's height changes a count by an even
  // number) and every edge has finite coordinates.
  if (evenDegrees && finite && edgeCount > 0 && !buildGrid(edgeBoxes, spans, edgeCount, xLo, xHi))
    return;
  ready_ = true;
}

// The stripes over [yLo, yHi]: buckets of equal height, crowded buckets cut
// at split ordinates; then every edge stored in the slots of its level.
bool ZoneIndex::buildStripes(const Polygon& polygon, const EdgeBox* edgeBoxes, uint32_t* spans,
                             std::size_t edgeCount) {
  ZoneLayout& x = layout_;
  const double* vertices = polygon.vertices;
  const double* edges = polygon.edges;

  const uint32_t B = bucketsFor(edgeCount);
  x.bucketCount = B;
  x.bucketScale = scaleFor(x.yHi - x.yLo, B);
  auto* buckets = static_cast<uint32_t*>(obtain(kBuckets, sizeof(uint32_t) * 2 * (size_t{B} + 1)));
  if (buckets == nullptr) return false;
  uint32_t* stripeBase = buckets;
  uint32_t* splitStart = buckets + B + 1;
  x.stripeBase = stripeBase;
  x.splitStart = splitStart;

  // The edge ends (other than NaN) of every bucket, counted in stripeBase.
  std::fill(buckets, buckets + 2 * (size_t{B} + 1), 0u);
  // Each edge's two buckets (kNoBucket for a NaN end), in pieces of the
  // edges; then the ends of every bucket counted in stripeBase, in pieces of
  // the buckets.
  detail::forPieces(edgeCount, pieces_, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      const EdgeBox& b = edgeBoxes[k];
      spans[2 * k] = std::isnan(b.ymin) ? kNoBucket : cellOf(b.ymin, x.yLo, x.bucketScale, B);
      spans[2 * k + 1] = std::isnan(b.ymax) ? kNoBucket : cellOf(b.ymax, x.yLo, x.bucketScale, B);
    }
  });
  detail::forPieces(B, pieces_, [&](size_t, size_t lo, size_t hi) {
    for (size_t e = 0; e < 2 * edgeCount; ++e) {
      const uint32_t b = spans[e];
      if (b >= lo && b < hi) ++stripeBase[b];
    }
  });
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
    auto put = [&](uint32_t b, double y) {
      if (b != kNoBucket && stripeBase[b] > kCrowdedEnds) splits[splitStart[b + 1]++] = y;
    };
    for (size_t k = 0; k < edgeCount; ++k) {
      put(spans[2 * k], edgeBoxes[k].ymin);
      put(spans[2 * k + 1], edgeBoxes[k].ymax);
    }
    // Sort each crowded bucket and keep a split at each distinct ordinate
    // that closes kEndsPerSplit ends since the last split, at the front of
    // the bucket's own range (the buckets in pieces, one thread each); an
    // ordinate shared by many ends always becomes a split. stripeBase[b]
    // takes bucket b's split count.
    detail::forPieces(B, pieces_, [&](size_t, size_t begin, size_t end) {
      for (size_t b = begin; b < end; ++b) {
        const uint32_t from = splitStart[b], to = splitStart[b + 1];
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

  // slotStart holds slots + 1 entries (one more block entry is spare).
  auto* slotStart =
      static_cast<uint32_t*>(obtain(kSlotStarts, sizeof(uint32_t) * (static_cast<size_t>(slots) + 2)));
  if (slotStart == nullptr) return false;
  auto* cursor =
      static_cast<uint32_t*>(obtain(kCursors, edgeCount > 0 ? sizeof(uint32_t) * slots : 0));
  if (cursor == nullptr && edgeCount > 0) return false;

  // Each edge's first and last slot, in pieces of the edges; then the
  // entries of every slot counted into slotStart[c + 1], in pieces of the
  // slots. The running sum then makes slotStart[c] the first entry of slot c.
  std::fill(slotStart, slotStart + slots + 2, 0u);
  detail::forPieces(edgeCount, pieces_, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      const StripeSpan sp = spanOf(x, edgeBoxes[k]);
      const int l = sp.level;
      spans[2 * k] = x.levelBase[l] + (sp.first >> l);
      spans[2 * k + 1] = x.levelBase[l] + (sp.last >> l);
    }
  });
  const size_t slotPieces = std::min<size_t>(pieces_, slots);
  detail::forPieces(slots, slotPieces, [&](size_t, size_t lo, size_t hi) {
    for (size_t k = 0; k < edgeCount; ++k) {
      const size_t first = std::max<size_t>(spans[2 * k], lo);
      const size_t last = std::min<size_t>(spans[2 * k + 1], hi - 1);
      for (size_t c = first; c <= last && c < hi; ++c) ++slotStart[c + 1];
    }
  });
  for (uint32_t c = 1; c <= slots; ++c) slotStart[c] += slotStart[c - 1];
  const size_t entries = slotStart[slots];
  x.slotStart = slotStart;
  x.entryCount = slotStart[slots];

  x.usedLevelCount = 0;
  for (int l = 0; l < levelCount; ++l) {
    if (slotStart[x.levelBase[l + 1]] > slotStart[x.levelBase[l]])
      x.usedLevels[x.usedLevelCount++] = static_cast<std::uint8_t>(l);
  }

  auto* ends = static_cast<EdgeEnds*>(obtain(kSegments, sizeof(EdgeEnds) * entries));
  if (ends == nullptr && entries > 0) return false;

  // Store every edge in each slot of its level, in edge order within a
  // slot, in pieces of the slots.
  if (edgeCount > 0) std::copy(slotStart, slotStart + slots, cursor);
  detail::forPieces(slots, slotPieces, [&](size_t, size_t lo, size_t hi) {
    for (size_t k = 0; k < edgeCount; ++k) {
      const size_t first = std::max<size_t>(spans[2 * k], lo);
      const size_t last = std::min<size_t>(spans[2 * k + 1], hi - 1);
      if (first > last) continue;
      const EdgeEnds s = endsOf(vertices, edges, k);
      for (size_t c = first; c <= last; ++c) ends[cursor[c]++] = s;
    }
  });
  x.ends = ends;
  return true;
}

namespace {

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

// The free-cell grid over the edges' bounding box. A cell is free when no
// edge's closed bounding box meets it: marked through the same cell maps that
// locate the points, so a box covers every cell any of its points falls in.
// Every edge that reaches the ordinate of a point in a free cell lies wholly
// left or wholly right of it, so no boundary test runs; moving within the cell
// meets no new box, and passing a vertex's height changes the count of edges
// to the right by an even number, so every point of the cell has on = 0 and
// the same in. That in is the parity of the edges to the right of the cell at
// the row's lowest ordinate y_j, counted with ymin <= y_j < ymax: a toggle at
// the column of each edge's xmin in its first and past its last such row,
// accumulated down the columns and then from the right along each row.
bool ZoneIndex::buildGrid(const EdgeBox* edgeBoxes, uint32_t* spans, std::size_t edgeCount,
                          double xLo, double xHi) {
  ZoneLayout& x = layout_;
  const double w = xHi - xLo;
  const double h = x.yHi - x.yLo;
  if (!std::isfinite(w) || !std::isfinite(h)) return true;  // no grid, nothing wrong
  const uint64_t target =
      std::min<uint64_t>(std::max<uint64_t>(kCellsPerEdge * edgeCount, kMinCells), uint64_t{1} << 28);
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

  auto* cells = static_cast<std::uint8_t*>(obtain(kCells, C * R + 1));
  const size_t markCount = (C + 1) * (R + 1);
  auto* scratch = obtain(kCellMarks, sizeof(double) * R + sizeof(uint32_t) * markCount);
  if (cells == nullptr || scratch == nullptr) return false;
  auto* firstY = static_cast<double*>(scratch);
  auto* marks = reinterpret_cast<uint32_t*>(firstY + R);
  std::fill(cells, cells + C * R, std::uint8_t{0});
  cells[C * R] = kCellFree;  // outside the edges' reach: in = 0, on = 0
  std::fill(marks, marks + markCount, 0u);

  // The lowest ordinate of every row that a point of the grid can have.
  firstY[0] = x.yLo;
  for (uint32_t j = 1; j < R; ++j) firstY[j] = firstOfRow(x.yLo, x.yHi, x.rowScale, x.gridRows, j);

  // Each edge's first and last row, in pieces of the edges; then, in pieces
  // of the rows (one more for the marks past the last), what each edge marks
  // in the rows of the piece.
  detail::forPieces(edgeCount, pieces_, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      spans[2 * k] = cellOf(edgeBoxes[k].ymin, x.yLo, x.rowScale, x.gridRows);
      spans[2 * k + 1] = cellOf(edgeBoxes[k].ymax, x.yLo, x.rowScale, x.gridRows);
    }
  });
  const size_t rowPieces = std::min<size_t>(pieces_, R + 1);
  detail::forPieces(R + 1, rowPieces, [&](size_t, size_t lo, size_t hi) {
    auto mine = [&](size_t r) { return r >= lo && r < hi; };
    for (size_t k = 0; k < edgeCount; ++k) {
      const uint32_t r0 = spans[2 * k], r1 = spans[2 * k + 1];
      if (r0 >= hi || size_t{r1} + 1 < lo) continue;
      const EdgeBox& b = edgeBoxes[k];
      const size_t c0 = cellOf(b.xmin, x.gxLo, x.colScale, x.gridCols);
      const size_t c1 = cellOf(b.xmax, x.gxLo, x.colScale, x.gridCols);
      // The box's cells, as the corners of a rectangle of counts (unsigned
      // arithmetic wraps, and the sums below are exact counts again).
      if (mine(r0)) {
        marks[r0 * (C + 1) + c0] += 1;
        marks[r0 * (C + 1) + c1 + 1] -= 1;
      }
      if (mine(size_t{r1} + 1)) {
        marks[(r1 + 1) * (C + 1) + c0] -= 1;
        marks[(r1 + 1) * (C + 1) + c1 + 1] += 1;
      }
      // The rows whose lowest ordinate the edge crosses: from r0, or the next
      // row when that ordinate lies below ymin, to r1, or the row before when
      // that ordinate is ymax itself.
      const size_t ja = firstY[r0] >= b.ymin ? r0 : size_t{r0} + 1;
      const size_t jb1 = firstY[r1] < b.ymax ? size_t{r1} + 1 : r1;  // one past the last
      if (ja < jb1) {
        if (mine(ja)) cells[ja * C + c0] ^= 1u;
        if (jb1 < R && mine(jb1)) cells[jb1 * C + c0] ^= 1u;
      }
    }
  });
  // The counts of boxes over each cell: sums along each row (the rows in
  // pieces), then down each column, with the toggles (the columns in
  // pieces).
  const size_t colPieces = std::min<size_t>(pieces_, std::max<size_t>(C / 64, 1));
  detail::forPieces(R, std::min<size_t>(pieces_, R), [&](size_t, size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) {
      uint32_t* row = marks + r * (C + 1);
      for (size_t c = 1; c < C; ++c) row[c] += row[c - 1];
    }
  });
  detail::forPieces(C, colPieces, [&](size_t, size_t begin, size_t end) {
    for (size_t r = 1; r < R; ++r) {
      uint32_t* row = marks + r * (C + 1);
      const uint32_t* above = row - (C + 1);
      std::uint8_t* cellRow = cells + r * C;
      const std::uint8_t* cellAbove = cellRow - C;
      for (size_t c = begin; c < end; ++c) {
        row[c] += above[c];
        cellRow[c] = static_cast<std::uint8_t>(cellRow[c] ^ cellAbove[c]);
      }
    }
  });
  // Each free cell's answer, from the right along each row: the parity of
  // the crossings in the columns right of it.
  detail::forPieces(R, std::min<size_t>(pieces_, R), [&](size_t, size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) {
      const uint32_t* row = marks + r * (C + 1);
      std::uint8_t* cellRow = cells + r * C;
      std::uint8_t parity = 0;
      for (size_t c = C; c-- > 0;) {
        const std::uint8_t toggle = cellRow[c] & 1u;
        cellRow[c] = row[c] == 0 ? static_cast<std::uint8_t>(kCellFree | parity) : 0;
        parity ^= toggle;
      }
    }
  });
  x.cells = cells;
  x.gridOn = true;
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
