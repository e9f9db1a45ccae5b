#include "core/inzone/edge_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace inzone {

namespace {

using std::size_t;
using std::uint32_t;

// Level 0 has one stripe per kEdgesPerStripe edges: for edges spread evenly
// over the ordinate range a stripe then holds a few edges besides those that
// reach any one ordinate, and the stripe table stays small beside the entries.
constexpr size_t kEdgesPerStripe = 2;

// The bounding box of an edge, its first end and its differences.
EdgeEntry entryOf(const Edge& e) {
  EdgeEntry b{};
  b.xmin = e.x1 < e.x2 ? e.x1 : e.x2;
  b.xmax = e.x1 < e.x2 ? e.x2 : e.x1;
  b.ymin = e.y1 < e.y2 ? e.y1 : e.y2;
  b.ymax = e.y1 < e.y2 ? e.y2 : e.y1;
  b.x1 = e.x1;
  b.y1 = e.y1;
  b.dx = e.x2 - e.x1;
  b.dy = e.y2 - e.y1;
  return b;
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

// The lowest level at which level-0 stripes a..b fall into at most
// kMaxCopies stripes. The last level has one stripe, so the search ends.
int levelOf(uint32_t a, uint32_t b) {
  int l = 0;
  while ((b >> l) - (a >> l) >= kMaxCopies) ++l;
  return l;
}

inline void prefetchAddress(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

void* heapAllocate(void*, size_t bytes) { return std::malloc(bytes > 0 ? bytes : 1); }
void heapRelease(void*, void* block) { std::free(block); }

}  // namespace

const BlockAllocator& heapBlocks() {
  static const BlockAllocator heap{heapAllocate, heapRelease, nullptr};
  return heap;
}

EdgeSearch::EdgeSearch(const Edge* edges, std::size_t count, const BlockAllocator& allocator)
    : allocator_(allocator) {
  build(edges, count);
}

EdgeSearch::~EdgeSearch() {
  for (void* block : blocks_)
    if (block != nullptr) allocator_.release(allocator_.context, block);
}

// Takes one block from the allocator and books it.
void* EdgeSearch::obtain(Block block, std::size_t bytes) {
  blocks_[block] = allocator_.allocate(allocator_.context, bytes);
  if (blocks_[block] != nullptr) storageBytes_ += bytes;
  return blocks_[block];
}

// Set-up: the ordinate range, the stripes over its finite part, the number of
// entries of every slot, then every edge stored in the slots of its level, in
// edge order within a slot.
void EdgeSearch::build(const Edge* edges, std::size_t count) {
  if (count > kMaxEdges) return;
  const double inf = std::numeric_limits<double>::infinity();
  double yLo = inf, yHi = -inf, finiteLo = inf, finiteHi = -inf;
  for (size_t k = 0; k < count; ++k) {
    const EdgeEntry b = entryOf(edges[k]);
    yLo = std::min(yLo, b.ymin);
    yHi = std::max(yHi, b.ymax);
    for (double y : {b.ymin, b.ymax}) {
      if (std::isfinite(y)) {
        finiteLo = std::min(finiteLo, y);
        finiteHi = std::max(finiteHi, y);
      }
    }
  }

  // Stripes of equal height over the finite range. A range that is empty,
  // overflows or is too narrow to divide puts every ordinate into stripe 0.
  const std::uint64_t stripes = std::max<std::uint64_t>(count / kEdgesPerStripe, 1);
  stripeCount_ = static_cast<uint32_t>(stripes);
  const double range = finiteHi - finiteLo;
  const double scale = static_cast<double>(stripeCount_) / range;
  const bool divisible = range > 0.0 && std::isfinite(range) && scale > 0.0 && std::isfinite(scale);
  stripeLo_ = divisible ? finiteLo : 0.0;
  stripeScale_ = divisible ? scale : 0.0;
  const int levelCount = levelsFor(stripes);
  const uint32_t slots = numberSlots(stripes, levelCount, levelBase_);

  auto* slotStart = static_cast<uint32_t*>(obtain(kSlotStarts, sizeof(uint32_t) * (size_t{slots} + 1)));
  auto* cursor = static_cast<uint32_t*>(obtain(kCursors, sizeof(uint32_t) * size_t{slots}));
  if (slotStart == nullptr || cursor == nullptr) return;

  // Count the entries of every slot into slotStart[c + 1]; the running sum
  // then makes slotStart[c] the first entry of slot c.
  std::fill(slotStart, slotStart + slots + 1, 0u);
  for (size_t k = 0; k < count; ++k) {
    const EdgeEntry b = entryOf(edges[k]);
    const uint32_t first = stripeOf(b.ymin);
    const uint32_t last = stripeOf(b.ymax);
    const int l = levelOf(first, last);
    for (uint32_t s = first >> l; s <= (last >> l); ++s) ++slotStart[levelBase_[l] + s + 1];
  }
  for (uint32_t c = 1; c <= slots; ++c) slotStart[c] += slotStart[c - 1];
  const size_t entryCount = slotStart[slots];

  usedLevelCount_ = 0;
  for (int l = 0; l < levelCount; ++l) {
    if (slotStart[levelBase_[l + 1]] > slotStart[levelBase_[l]])
      usedLevels_[usedLevelCount_++] = static_cast<std::uint8_t>(l);
  }

  auto* entries = static_cast<EdgeEntry*>(obtain(kEntries, sizeof(EdgeEntry) * entryCount));
  if (entries == nullptr && entryCount > 0) return;
  std::copy(slotStart, slotStart + slots, cursor);
  for (size_t k = 0; k < count; ++k) {
    const EdgeEntry b = entryOf(edges[k]);
    const uint32_t first = stripeOf(b.ymin);
    const uint32_t last = stripeOf(b.ymax);
    const int l = levelOf(first, last);
    for (uint32_t s = first >> l; s <= (last >> l); ++s) entries[cursor[levelBase_[l] + s]++] = b;
  }
  slotStart_ = slotStart;
  entries_ = entries;
  // Only a complete search has a range, so an incomplete one finds nothing.
  yLo_ = yLo;
  yHi_ = yHi;
  ready_ = true;
}

void EdgeSearch::prefetch(double y, bool entries) const {
  if (!(y >= yLo_ && y <= yHi_)) return;
  const uint32_t s = stripeOf(y);
  for (int u = 0; u < usedLevelCount_; ++u) {
    const int l = usedLevels_[u];
    const uint32_t c = levelBase_[l] + (s >> l);
    if (!entries) {
      prefetchAddress(&slotStart_[c]);
    } else if (slotStart_[c] < slotStart_[c + 1]) {
      prefetchAddress(&entries_[slotStart_[c]]);
    }
  }
}

}  // namespace inzone
