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
// How the index finds the edges a point must examine is described in
// docs/architecture.md; the outputs are those of examining every edge.
//
// Rules a caller relies on:
//  - Every edge end truncates to a vertex number in 1..Nnode and Nedge <=
//    kZoneMaxEdges; checkZoneCall (zone_input.h) establishes both.
//  - The index reads the vertices and edges only while it is built; it may be
//    queried from any number of threads at once, since classify changes nothing.
//  - classify writes in[0..count-1] and on[0..count-1] and nothing else.
//  - A point with a NaN coordinate gets 0 and 0 and visits no edge; infinite
//    coordinates follow the same rules as finite ones. Edges with non-finite
//    coordinates never lead to a read outside the index.
//  - Storage comes from the allocator given at construction, in a fixed order
//    of four blocks, and goes back to it, in the same order, on destruction.
//    When a block cannot be had, ready() is false and classify writes zeros.
#ifndef CORE_ZONETEST_ZONE_INDEX_H
#define CORE_ZONETEST_ZONE_INDEX_H

#include <cstddef>
#include <cstdint>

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

namespace detail {

// An entry's bounding box and its two ends, as the edge list orders them.
struct EntryBox {
  double ymin, ymax, xmin, xmax;
};
struct EntryEnds {
  double x1, y1, x2, y2;
};

// What a query of the index reads. The entries of slot c are
// [slotStart[c], slotStart[c + 1]) of boxes and ends; a point's level-0
// stripe s is slot levelBase[l] + (s >> l) on level l, and only the levels
// in usedLevels hold entries.
struct ZoneLayout {
  const std::uint32_t* slotStart = nullptr;
  const EntryBox* boxes = nullptr;
  const EntryEnds* ends = nullptr;
  double xFar = 0.0;         // right end of the test ray
  double yLo = 0.0;          // lowest ymin of all edges
  double yHi = -1.0;         // highest ymax of all edges
  double stripeScale = 0.0;  // level-0 stripes per unit of ordinate
  std::uint32_t stripeCount = 1;
  int usedLevelCount = 0;
  std::uint32_t levelBase[kZoneMaxLevels + 1] = {};
  std::uint8_t usedLevels[kZoneMaxLevels] = {};
};

// Lets the index's own tests read its layout.
struct ZoneIndexProbe;

}  // namespace detail

// An index over one edge set.
class ZoneIndex {
 public:
  // Builds the index of polygon, with storage from allocator.
  explicit ZoneIndex(const Polygon& polygon, const ZoneAllocator& allocator = heapAllocator());
  ~ZoneIndex();
  ZoneIndex(const ZoneIndex&) = delete;
  ZoneIndex& operator=(const ZoneIndex&) = delete;

  // True when every block was obtained and the index answers.
  bool ready() const { return ready_; }

  // The bytes of all blocks the index holds.
  std::size_t storageBytes() const { return storageBytes_; }

  // Classifies count points, given as (x, y) pairs, against the edges.
  void classify(const double* points, std::size_t count, std::uint8_t* in,
                std::uint8_t* on) const;

 private:
  // The blocks, in the order they are obtained and released.
  enum Block { kSlotStarts, kCursors, kBoxes, kSegments, kBlockCount };

  friend struct detail::ZoneIndexProbe;

  void build(const Polygon& polygon);
  void* obtain(Block block, std::size_t bytes);

  ZoneAllocator allocator_;
  void* blocks_[kBlockCount] = {};
  std::size_t storageBytes_ = 0;
  bool ready_ = false;
  detail::ZoneLayout layout_;
};

}  // namespace zonetest

#endif  // CORE_ZONETEST_ZONE_INDEX_H
