#include "core/zonetest/zone_index.h"

#include <algorithm>
#include <cstdlib>
#include <cfloat>
#include <cmath>
#include <limits>

// A point and an edge end on the same ordinate must fall into the same
// stripe, and the rules' arithmetic must round exactly as written: every
// double operation is rounded to double, with no wider intermediates (on
// 32-bit x86 that means SSE2 arithmetic, not the x87 unit).
static_assert(FLT_EVAL_METHOD == 0, "zonetest needs double arithmetic without excess precision");

namespace zonetest {

namespace {

using std::size_t;
using detail::EntryBox;
using detail::EntryEnds;
using detail::ZoneLayout;
using std::uint32_t;

// Level 0 has one stripe per kEdgesPerStripe edges: for edges spread evenly
// over the ordinate range a stripe then holds a few more edges than reach any
// one ordinate, and the stripe table stays small beside the entries.
constexpr size_t kEdgesPerStripe = 4;

// The vertex an edge end names: the stored number truncated toward zero.
size_t vertexOf(double end) { return static_cast<size_t>(static_cast<std::int32_t>(end)) - 1; }

// The coordinates of edge k's two ends.
EntryEnds endsOf(const double* vertices, const double* edges, size_t k) {
  const size_t a = vertexOf(edges[2 * k]);
  const size_t b = vertexOf(edges[2 * k + 1]);
  return {vertices[2 * a], vertices[2 * a + 1], vertices[2 * b], vertices[2 * b + 1]};
}

// The bounding box of an edge: the smaller and the larger of each coordinate.
EntryBox boxOf(const EntryEnds& s) {
  EntryBox b{};
  if (s.x1 < s.x2) {
    b.xmin = s.x1;
    b.xmax = s.x2;
  } else {
    b.xmin = s.x2;
    b.xmax = s.x1;
  }
  if (s.y1 < s.y2) {
    b.ymin = s.y1;
    b.ymax = s.y2;
  } else {
    b.ymin = s.y2;
    b.ymax = s.y1;
  }
  return b;
}

// The number of level-0 stripes for Nedge edges.
std::uint64_t stripesFor(std::int32_t Nedge) {
  const std::uint64_t e = Nedge > 0 ? static_cast<std::uint64_t>(Nedge) : 0;
  return std::max<std::uint64_t>(e / kEdgesPerStripe, 1);
}

// Levels needed for the given number of level-0 stripes: the last level has
// a single stripe.
int levelsFor(std::uint64_t stripes) {
  int levels = 1;
  while (((stripes - 1) >> (levels - 1)) != 0) ++levels;
  return levels;
}

// Numbers the stripes of all levels one after another; base[l] is the first
// slot of level l, base[levels] the slot count.
uint32_t numberSlots(std::uint64_t stripes, int levels, uint32_t* base) {
  std::uint64_t total = 0;
  for (int l = 0; l < levels; ++l) {
    base[l] = static_cast<uint32_t>(total);
    total += ((stripes - 1) >> l) + 1;
  }
  base[levels] = static_cast<uint32_t>(total);
  return static_cast<uint32_t>(total);
}

// The level-0 stripe of an ordinate. The map never decreases as y grows, so
// the stripes from that of an edge's ymin to that of its ymax include the
// stripe of every ordinate the edge reaches.
uint32_t stripeOf(const ZoneLayout& x, double y) {
  const double t = (y - x.yLo) * x.stripeScale;
  if (!(t >= 0.0)) return 0;
  if (!(t < static_cast<double>(x.stripeCount))) return x.stripeCount - 1;
  return static_cast<uint32_t>(t);
}

// The lowest level at which level-0 stripes a..b fall into at most
// kZoneMaxCopies stripes. The last level has one stripe, so the search ends.
int levelOf(uint32_t a, uint32_t b) {
  int l = 0;
  while ((b >> l) - (a >> l) >= kZoneMaxCopies) ++l;
  return l;
}

// How many points ahead the slot starts, and then the first entries, of a
// point's stripes are fetched.
constexpr size_t kSlotsAhead = 16;
constexpr size_t kEntriesAhead = 8;

// A hint that the data at address will be read soon.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Fetches ahead the slot starts of the stripes of ordinate y.
inline void prefetchSlots(const ZoneLayout& x, double y) {
  if (!(y >= x.yLo && y <= x.yHi)) return;
  const uint32_t s = stripeOf(x, y);
  for (int u = 0; u < x.usedLevelCount; ++u) {
    const int l = x.usedLevels[u];
    prefetch(&x.slotStart[x.levelBase[l] + (s >> l)]);
  }
}

// Fetches ahead the first entries of the stripes of ordinate y.
inline void prefetchEntries(const ZoneLayout& x, double y) {
  if (!(y >= x.yLo && y <= x.yHi)) return;
  const uint32_t s = stripeOf(x, y);
  for (int u = 0; u < x.usedLevelCount; ++u) {
    const int l = x.usedLevels[u];
    const uint32_t c = x.levelBase[l] + (s >> l);
    if (x.slotStart[c] < x.slotStart[c + 1]) prefetch(&x.boxes[x.slotStart[c]]);
  }
}

// What the examined edges have told about one point.
struct PointState {
  uint32_t crossings = 0;
  bool onBoundary = false;
};

// The rest of the examination of an edge whose closed bounding box holds the
// point: the boundary band, then the crossing to the right.
inline void examineInBox(const EntryEnds& s, double ymax, double px, double py, double xFar,
                         PointState& st) {
  if (st.onBoundary) return;
  const double cross = (s.x1 - px) * (s.y2 - py) - (s.x2 - px) * (s.y1 - py);
  if (std::fabs(cross) < kZoneTol) {
    st.onBoundary = true;
    return;
  }
  if (py == ymax) return;
  const double t = ((s.x2 - s.x1) * (s.y1 - py) - (s.y2 - s.y1) * (s.x1 - px)) /
                   (-((xFar - px) * (s.y2 - s.y1)));
  if (t > kCrossLow && t < kCrossHigh) ++st.crossings;
}

// Examines the edges of entries [first, last) that reach py. An edge wholly to
// the right crosses unless py is its upper end; one wholly to the left does
// nothing. Both are decided without a branch, since for scattered points
// neither outcome is predictable; the rarer case of a point inside the box
// takes the full test.
inline void examineEntries(const ZoneLayout& x, uint32_t first, uint32_t last, double px, double py,
                           PointState& st) {
  for (uint32_t j = first; j < last; ++j) {
    const EntryBox& b = x.boxes[j];
    const bool reaches = (py >= b.ymin) & (py <= b.ymax);
    const bool right = px < b.xmin;
    const bool left = px > b.xmax;
    st.crossings += static_cast<uint32_t>(reaches & right & (py != b.ymax));
    if (reaches & !right & !left) examineInBox(x.ends[j], b.ymax, px, py, x.xFar, st);
  }
}

void* heapAllocate(void*, size_t bytes) { return std::malloc(bytes > 0 ? bytes : 1); }
void heapRelease(void*, void* block) { std::free(block); }

}  // namespace

const ZoneAllocator& heapAllocator() {
  static const ZoneAllocator heap{heapAllocate, heapRelease, nullptr};
  return heap;
}

ZoneIndex::ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator)
    : allocator_(allocator) {
  build(polygon);
}

// Takes one block from the allocator and books it.
void* ZoneIndex::obtain(Block block, std::size_t bytes) {
  blocks_[block] = allocator_.allocate(allocator_.context, bytes);
  if (blocks_[block] != nullptr) storageBytes_ += bytes;
  return blocks_[block];
}

ZoneIndex::~ZoneIndex() {
  for (void* block : blocks_)
    if (block != nullptr) allocator_.release(allocator_.context, block);
}

// Set-up: xFar, the stripes over the edges' ordinate range, the number of
// entries of every slot, then every edge stored in the slots of its level.
// The blocks are obtained in the order of Block; the entry blocks once the
// entries are counted.
void ZoneIndex::build(const Polygon& polygon) {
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

  // The ordinate range of the edges.
  const size_t edgeCount = polygon.Nedge > 0 ? static_cast<size_t>(polygon.Nedge) : 0;
  double yLo = std::numeric_limits<double>::infinity();
  double yHi = -std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < edgeCount; ++k) {
    const EntryBox b = boxOf(endsOf(vertices, edges, k));
    if (b.ymin < yLo) yLo = b.ymin;
    if (b.ymax > yHi) yHi = b.ymax;
  }
  x.yLo = yLo;
  x.yHi = yHi;

  // Stripes of equal height over the range. A range that is empty, infinite
  // or too narrow to divide puts every ordinate into stripe 0.
  const std::uint64_t stripes = stripesFor(polygon.Nedge);
  x.stripeCount = static_cast<uint32_t>(stripes);
  const double range = yHi - yLo;
  const double scale = static_cast<double>(x.stripeCount) / range;
  x.stripeScale = (range > 0.0 && std::isfinite(scale)) ? scale : 0.0;
  const int levelCount = levelsFor(stripes);
  const uint32_t slots = numberSlots(stripes, levelCount, x.levelBase);

  // slotStart holds slots + 1 entries (one more block entry is spare). With
  // any edge, the write cursors, one per slot, fit into 2 * Nedge entries: a
  // level-0 stripe per 4 edges and the coarser levels together make fewer
  // slots than that; without edges nothing is stored.
  auto* slotStart =
      static_cast<uint32_t*>(obtain(kSlotStarts, sizeof(uint32_t) * (static_cast<size_t>(slots) + 2)));
  auto* cursor = static_cast<uint32_t*>(obtain(kCursors, sizeof(uint32_t) * 2 * edgeCount));
  if (slotStart == nullptr || (cursor == nullptr && edgeCount > 0)) return;

  // Count the entries of every slot into slotStart[c + 1]; the running sum
  // then makes slotStart[c] the first entry of slot c.
  std::fill(slotStart, slotStart + slots + 2, 0u);
  for (size_t k = 0; k < edgeCount; ++k) {
    const EntryBox b = boxOf(endsOf(vertices, edges, k));
    const uint32_t first = stripeOf(x, b.ymin);
    const uint32_t last = std::max(first, stripeOf(x, b.ymax));  // NaN ends: one stripe
    const int l = levelOf(first, last);
    for (uint32_t s = first >> l; s <= (last >> l); ++s) ++slotStart[x.levelBase[l] + s + 1];
  }
  for (uint32_t c = 1; c <= slots; ++c) slotStart[c] += slotStart[c - 1];
  const size_t entries = slotStart[slots];
  x.slotStart = slotStart;

  x.usedLevelCount = 0;
  for (int l = 0; l < levelCount; ++l) {
    if (slotStart[x.levelBase[l + 1]] > slotStart[x.levelBase[l]])
      x.usedLevels[x.usedLevelCount++] = static_cast<std::uint8_t>(l);
  }

  auto* boxes = static_cast<EntryBox*>(obtain(kBoxes, sizeof(EntryBox) * entries));
  auto* ends = static_cast<EntryEnds*>(obtain(kSegments, sizeof(EntryEnds) * entries));
  if ((boxes == nullptr || ends == nullptr) && entries > 0) return;

  // Store every edge in each slot of its level, in edge order within a slot.
  if (edgeCount > 0) std::copy(slotStart, slotStart + slots, cursor);
  for (size_t k = 0; k < edgeCount; ++k) {
    const EntryEnds s = endsOf(vertices, edges, k);
    const EntryBox b = boxOf(s);
    const uint32_t first = stripeOf(x, b.ymin);
    const uint32_t last = std::max(first, stripeOf(x, b.ymax));
    const int l = levelOf(first, last);
    for (uint32_t t = first >> l; t <= (last >> l); ++t) {
      const uint32_t pos = cursor[x.levelBase[l] + t]++;
      boxes[pos] = b;
      ends[pos] = s;
    }
  }
  x.boxes = boxes;
  x.ends = ends;
  ready_ = true;
}

void ZoneIndex::classify(const double* points, std::size_t count, std::uint8_t* in,
                         std::uint8_t* on) const {
  if (!ready_) {
    std::fill(in, in + count, std::uint8_t{0});
    std::fill(on, on + count, std::uint8_t{0});
    return;
  }
  const ZoneLayout& x = layout_;
  for (size_t p = 0; p < count; ++p) {
    // Points arrive in no order, so their stripes are scattered over memory:
    // ask for a later point's slot starts, and a nearer one's first entries,
    // ahead of use.
    if (p + kSlotsAhead < count) prefetchSlots(x, points[2 * (p + kSlotsAhead) + 1]);
    if (p + kEntriesAhead < count) prefetchEntries(x, points[2 * (p + kEntriesAhead) + 1]);

    const double px = points[2 * p];
    const double py = points[2 * p + 1];
    PointState st;
    // Outside [yLo, yHi] no edge reaches the point; NaN has no place at all.
    if (py >= x.yLo && py <= x.yHi && !std::isnan(px)) {
      const uint32_t s = stripeOf(x, py);
      for (int u = 0; u < x.usedLevelCount; ++u) {
        const int l = x.usedLevels[u];
        const uint32_t c = x.levelBase[l] + (s >> l);
        examineEntries(x, x.slotStart[c], x.slotStart[c + 1], px, py, st);
      }
    }
    in[p] = ((st.crossings & 1u) != 0 || st.onBoundary) ? 1 : 0;
    on[p] = st.onBoundary ? 1 : 0;
  }
}

}  // namespace zonetest
