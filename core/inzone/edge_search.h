// inzone's candidate-edge search: for the ordinate of a point, the edges the
// point must examine. It is the one place where inzone's rules (classify.h)
// meet an index, behind forEachCandidate, so that another index over the
// same edges can take its place without a change to the rules.
//
// How it finds them: level 0 cuts the range of the edges' finite ordinates
// into about one stripe per kEdgesPerStripe edges, of equal height; a stripe
// of level l joins 2^l consecutive stripes of level 0. An edge is stored in
// every stripe its ordinate range meets at the lowest level where those are
// at most kMaxCopies, so a tall edge is stored a few times on a coarse level
// instead of many times on level 0. An ordinate finds its level-0 stripe by
// one monotone map (the same that placed the edges' ends; ordinates beyond
// the range, infinite ones included, go to the first or last stripe) and
// looks its stripe up once on every level that holds edges.
//
// Rules a caller relies on:
//  - forEachCandidate(y, visit) calls visit(first, last) for ranges of
//    entries such that every edge whose closed ordinate range [ymin, ymax]
//    holds y is in exactly one of them, once; other edges may be among them
//    too, so the caller tests the range itself. A NaN y, or one outside the
//    ordinate range of all edges, gets no call.
//  - The search copies the edges while it is built and reads nothing of them
//    later; it changes nothing when queried and may be queried from any
//    number of threads at once.
//  - Storage comes from the allocator given at construction, in three blocks
//    (slot starts, build cursors, entries) in that order, and goes back to
//    it in the same order on destruction. When a block cannot be had,
//    ready() is false and forEachCandidate finds nothing. Without edges the
//    entries' block is asked for 0 bytes and may be null.
//  - At most kMaxEdges edges; none may have a NaN ordinate (ring_edges.h
//    leaves such edges out).
#ifndef CORE_INZONE_EDGE_SEARCH_H
#define CORE_INZONE_EDGE_SEARCH_H

#include <cstddef>
#include <cstdint>

#include "core/inzone/ring_edges.h"

namespace inzone {

// Where the search takes its storage: allocate returns a block of the given
// number of bytes, aligned for doubles, or null; release takes back a block
// that allocate gave. context is passed to both unchanged.
struct BlockAllocator {
  void* (*allocate)(void* context, std::size_t bytes);
  void (*release)(void* context, void* block);
  void* context;
};

// An allocator on the C library's heap.
const BlockAllocator& heapBlocks();

// A stored edge: its bounding box, its first end and the differences of its
// second end's coordinates from the first's.
struct EdgeEntry {
  double ymin, ymax, xmin, xmax;
  double x1, y1, dx, dy;
};

// The most stripes of its level that one edge is stored in.
constexpr std::uint32_t kMaxCopies = 4;
// The largest edge count whose entries 32-bit entry numbers can hold.
constexpr std::size_t kMaxEdges = UINT32_MAX / kMaxCopies;
// Levels of a search: enough for any 32-bit stripe count.
constexpr int kMaxLevels = 33;

// The candidate search over one edge set.
class EdgeSearch {
 public:
  // Builds the search over count edges, with storage from allocator.
  EdgeSearch(const Edge* edges, std::size_t count, const BlockAllocator& allocator = heapBlocks());
  ~EdgeSearch();
  EdgeSearch(const EdgeSearch&) = delete;
  EdgeSearch& operator=(const EdgeSearch&) = delete;

  // True when every block was obtained.
  bool ready() const { return ready_; }

  // The bytes of all blocks the search holds.
  std::size_t storageBytes() const { return storageBytes_; }

  // Calls visit(first, last) with the entries of y's stripe on each level
  // that holds edges.
  template <class Visit>
  void forEachCandidate(double y, Visit&& visit) const {
    if (!(y >= yLo_ && y <= yHi_)) return;
    const std::uint32_t s = stripeOf(y);
    for (int u = 0; u < usedLevelCount_; ++u) {
      const int l = usedLevels_[u];
      const std::uint32_t c = levelBase_[l] + (s >> l);
      visit(entries_ + slotStart_[c], entries_ + slotStart_[c + 1]);
    }
  }

  // A hint that y's entries will be asked for soon: fetches the starts of its
  // slots (entries false) or its first entries (true), whose starts should
  // have been fetched before.
  void prefetch(double y, bool entries) const;

 private:
  enum Block { kSlotStarts, kCursors, kEntries, kBlockCount };

  void build(const Edge* edges, std::size_t count);
  void* obtain(Block block, std::size_t bytes);

  // The level-0 stripe of an ordinate (not NaN).
  std::uint32_t stripeOf(double y) const {
    const double t = (y - stripeLo_) * stripeScale_;
    if (!(t >= 0.0)) return 0;
    if (!(t < static_cast<double>(stripeCount_))) return stripeCount_ - 1;
    return static_cast<std::uint32_t>(t);
  }

  BlockAllocator allocator_;
  void* blocks_[kBlockCount] = {};
  std::size_t storageBytes_ = 0;
  bool ready_ = false;

  const std::uint32_t* slotStart_ = nullptr;
  const EdgeEntry* entries_ = nullptr;
  double yLo_ = 0.0;          // lowest ymin of all edges
  double yHi_ = -1.0;         // highest ymax of all edges
  double stripeLo_ = 0.0;     // where level-0 stripe 0 starts
  double stripeScale_ = 0.0;  // level-0 stripes per unit of ordinate
  std::uint32_t stripeCount_ = 1;
  int usedLevelCount_ = 0;
  std::uint32_t levelBase_[kMaxLevels + 1] = {};
  std::uint8_t usedLevels_[kMaxLevels] = {};
};

}  // namespace inzone

#endif  // CORE_INZONE_EDGE_SEARCH_H
