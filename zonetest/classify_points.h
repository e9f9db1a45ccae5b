// classifyPoints: even-odd point-in-polygon classification with a boundary
// band, over an arbitrary edge set (several rings, holes and repeated edges are
// handled by the same rule).
//
// For every point it writes two bytes, each 0 or 1:
//  - on[i]: the point lies within the boundary band of some edge: inside the
//    edge's closed bounding box and |cross| < kZoneTol, where cross is the cross
//    product of the point's vectors to the edge's ends. The band's width in
//    distance is kZoneTol divided by the edge's length.
//  - in[i]: on[i], or the horizontal ray to xFar crosses an odd number of
//    edges. Only edges with ymin <= py < ymax cross (half-open at the top, so
//    horizontal edges never cross and a vertex on the ray counts once); an
//    intersection up to kZoneTol·(xFar - px) left of the point still counts.
// xFar is max(0, largest vertex x) + kZoneTol, over all vertices, used or not.
//
// The edges are found through an index of horizontal stripes: level 0 cuts
// [yLo, yHi], the ordinate range of all edges, into about Nedge / 4 stripes of
// equal height; a stripe of level l joins 2^l consecutive stripes of level 0.
// Every edge is stored in each stripe of the lowest level at which it meets at
// most kZoneMaxCopies stripes, so a tall edge is stored a few times on a
// coarse level instead of many times on a fine one. A point finds its stripe
// by arithmetic, looks it up once per level in use, and among the edges stored
// there examines exactly those with ymin <= py <= ymax, each once. Because a
// point's outputs depend only on which edges are examined, never on the order,
// they are those of visiting every edge in turn.
//
// Use: zoneIndexSizes(Nedge) gives the lengths of the arrays that depend on
// the edge count alone; planZoneIndex fills them and returns the number of
// stripe entries; buildZoneIndex, given two arrays of that many entries, stores
// the edges; classifyPoints then answers any number of points.
//
// Rules a caller relies on:
//  - Every edge end truncates to a vertex number in 1..Nnode (not verified),
//    and Nedge <= kZoneMaxEdges.
//  - planZoneIndex returns at most kZoneMaxCopies * Nedge entries.
//  - buildZoneIndex runs once, after planZoneIndex, with the same vertices and
//    edges; the index then reads neither again and may be queried repeatedly.
//  - Only in[0..N-1] and on[0..N-1] are written.
//  - A point with a NaN coordinate gets 0 and 0 and visits no edge; infinite
//    coordinates follow the same rules (a point at infinity is outside any
//    closed ring). Edges with non-finite coordinates never lead to a read
//    outside the arrays.
//  - Nothing is kept between calls; all storage is the caller's.
#ifndef ZONETEST_CLASSIFY_POINTS_H
#define ZONETEST_CLASSIFY_POINTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The coordinates of one edge's two ends, as the edge list orders them.
struct Segment {
  double x1, y1, x2, y2;
};

// One edge's bounding box: what a point is tested against first.
struct EdgeBox {
  double ymin, ymax, xmin, xmax;
};

// Lengths of the index arrays that depend on the edge count alone.
struct ZoneIndexSizes {
  std::size_t slotStart;    // 32-bit: first entry of every stripe of every level
  std::size_t edgeStripes;  // 32-bit: first and last level-0 stripe of each edge
};

// The index over one edge set: the caller's arrays and what set-up derives.
struct ZoneIndex {
  std::uint32_t* slotStart = nullptr;     // entries of slot c: [slotStart[c], slotStart[c+1])
  std::uint32_t* edgeStripes = nullptr;   // used during set-up only
  EdgeBox* boxes = nullptr;               // the entries' boxes, slot by slot
  Segment* segments = nullptr;            // the entries' ends, parallel to boxes

  double xFar = 0.0;         // right end of the test ray
  double yLo = 0.0;          // lowest ymin of all edges
  double yHi = -1.0;         // highest ymax of all edges
  double stripeScale = 0.0;  // level-0 stripes per unit of ordinate
  std::uint32_t stripeCount = 1;
  std::uint32_t entryCount = 0;
  int levelCount = 0;
  int usedLevelCount = 0;
  std::uint32_t levelBase[kZoneMaxLevels + 1] = {};  // first slot of each level
  std::uint8_t usedLevels[kZoneMaxLevels] = {};      // levels that hold an entry
};

// The array lengths planZoneIndex and buildZoneIndex need for Nedge edges.
ZoneIndexSizes zoneIndexSizes(std::int32_t Nedge);

// First half of set-up: xFar, the stripes and the entry count of each. index must point at arrays of the lengths
// zoneIndexSizes gives. Returns the number of entries buildZoneIndex stores.
std::size_t planZoneIndex(const double* vertices, std::int32_t Nnode, const double* edges,
                          std::int32_t Nedge, ZoneIndex& index);

// Second half of set-up: stores every edge in its stripes. index.boxes and
// index.segments must each hold the count planZoneIndex returned.
void buildZoneIndex(const double* vertices, const double* edges, std::int32_t Nedge,
                    ZoneIndex& index);

// Classifies N points (x, y pairs) against the indexed edges.
void classifyPoints(const double* points, std::int32_t N, std::uint8_t* in, std::uint8_t* on,
                    const ZoneIndex& index);

// An index whose arrays are ordinary containers, for use without a host.
class OwnedZoneIndex {
 public:
  OwnedZoneIndex(const double* vertices, std::int32_t Nnode, const double* edges,
                 std::int32_t Nedge);
  OwnedZoneIndex(const OwnedZoneIndex&) = delete;
  OwnedZoneIndex& operator=(const OwnedZoneIndex&) = delete;
  const ZoneIndex& index() const { return index_; }

 private:
  std::vector<std::uint32_t> slotStart_, edgeStripes_;
  std::vector<EdgeBox> boxes_;
  std::vector<Segment> segments_;
  ZoneIndex index_;
};

#endif  // ZONETEST_CLASSIFY_POINTS_H
