// inzone's classification: GNU Octave's inpolygon rules over the edges of
// NaN-separated rings (ring_edges.h), found through the zonetest index
// (core/zonetest/zone_index.h). For an edge whose first end is (x1, y1) and
// second (x2, y2), and a point (px, py):
//
//   dx = x2 - x1,  dy = y2 - y1
//   d = dx * (py - y1) - (px - x1) * dy
//   crossing:  ymin <= py < ymax  and  0 < d * dy
//   boundary:  ymin <= py <= ymax, xmin <= px <= xmax  and  (d == 0 or dx == 0)
//
// each operation rounded to double as written (no fused multiply-adds), which
// is inpolygon's arithmetic on doubles. in is true for an odd number of
// crossings or on the boundary; on is true on the boundary. Only which edges
// are examined counts, never their order, so examining the edges whose
// ordinate range holds py gives the results of inpolygon's loop over all.
//
// How: the zone index's classifyWith applies these rules to the edges whose
// closed box holds the point and decides every other edge at the point's
// height by its box: wholly to the left adds nothing, wholly to the right
// adds a crossing when ymin <= py < ymax (its free cells give the same). The
// first is what inpolygon's arithmetic gives for every double, the second
// only when the point is far enough left of the box: the rounded d can be 0,
// or d * dy underflow to 0, within a sliver left of some boxes (a point a
// few units in the last place from a vertex at the box's left side, or tiny
// coordinates). A second zone index holds one guard box per such sliver, and
// every point in a guard box, or with a coordinate beyond ±2^500 (where the
// products could overflow), or any point at all when a vertex is beyond
// ±2^500 or infinite, is classified again by examining every edge at its
// height with the rules above (forEachCandidate). ring_index.cpp gives the
// bounds and their proof.
//
// Rules a caller relies on:
//  - classify writes in[0..count-1] and on[0..count-1], each 0 or 1, and
//    nothing else; x and y hold count values each. The results do not depend
//    on the thread count. An index that is not ready() writes zeros.
//  - A point with a NaN coordinate gets 0 and 0; infinite coordinates follow
//    the same arithmetic (IEEE), as in inpolygon.
//  - The index reads xv and yv only while it is built and may then be
//    queried from any number of threads at once. With threads > 1 classify
//    (and the set-up) may use up to that many threads of their own, which
//    touch nothing but the index, the points and the outputs and have all
//    ended when the call returns.
//  - Storage comes from the allocator given at construction: the vertices
//    and edge numbers (and then the guards' vertices and edge numbers) while
//    the indexes are built, given back before the constructor returns, and
//    the two zone indexes' blocks, given back on destruction. A block of no
//    bytes is not requested. When a block cannot be had, ready() is false
//    and every block obtained so far has been given back or is given back
//    on destruction.
//  - At most kMaxVertices vertices (checkInzoneCall establishes it).
#ifndef CORE_INZONE_RING_INDEX_H
#define CORE_INZONE_RING_INDEX_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/zonetest/zone_index.h"

namespace inzone {

// The most vertices the rings may have: as many edges as the zone index holds.
constexpr std::size_t kMaxVertices = static_cast<std::size_t>(zonetest::kZoneMaxEdges);

// inpolygon's two rules for an edge whose closed box holds the point, so that
// ymin <= py and the box test hold already; written without a branch.
struct InpolygonRule {
  void operator()(const zonetest::EdgeEnds& s, const zonetest::EdgeBox& b, double px, double py,
                  zonetest::PointState& st) const {
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double d = dx * (py - s.y1) - (px - s.x1) * dy;
    st.crossings += static_cast<std::uint32_t>((py < b.ymax) & (0.0 < d * dy));
    st.onBoundary |= (d == 0.0) | (dx == 0.0);
  }
};

// The index of one set of rings.
class RingIndex {
  static constexpr double kNoBox = std::numeric_limits<double>::quiet_NaN();

 public:
  // Builds the index of the rings of the n vertices xv, yv with storage from
  // allocator, on up to threads threads (0 and 1: the calling thread only),
  // for points points (kPointsUnknown: any number; only the zone index's
  // grid depends on it, never the results).
  RingIndex(const double* xv, const double* yv, std::size_t n,
            const zonetest::ZoneAllocator& allocator = zonetest::heapAllocator(),
            unsigned threads = zonetest::zoneThreadSetting(),
            std::size_t points = zonetest::kPointsUnknown);
  RingIndex(const RingIndex&) = delete;
  RingIndex& operator=(const RingIndex&) = delete;

  // True when every block was obtained and the index answers.
  bool ready() const { return ready_; }

  // The bytes the index holds after its set-up (both zone indexes).
  std::size_t storageBytes() const;

  // The number of edges, of guard boxes, and whether every point is
  // classified by examining every edge at its height.
  std::size_t edgeCount() const { return edgeCount_; }
  std::size_t guardCount() const { return guardCount_; }
  bool examinesEveryPoint() const { return everyPoint_; }

  // Classifies count points (x[i], y[i]) on up to threads threads.
  void classify(const double* x, const double* y, std::size_t count, std::uint8_t* in,
                std::uint8_t* on, unsigned threads = zonetest::zoneThreadSetting()) const;

 private:
  void build(const double* xv, const double* yv, std::size_t n, unsigned threads, std::size_t points);
  void buildGuards(const double* vertices, const double* ends, unsigned threads, std::size_t points);
  void classifyRange(const double* x, const double* y, std::size_t begin, std::size_t end,
                     std::uint8_t* in, std::uint8_t* on) const;
  void classifyByEveryEdge(double px, double py, std::uint8_t& in, std::uint8_t& on) const;

  zonetest::ZoneAllocator allocator_;
  bool ready_ = false;
  bool everyPoint_ = false;
  std::size_t edgeCount_ = 0;
  std::size_t guardCount_ = 0;
  std::optional<zonetest::ZoneIndex> edges_;   // the rings' edges
  std::optional<zonetest::ZoneIndex> guards_;  // the guard boxes, each as two edges
  // The box of all guard boxes; empty (NaN) when there are none.
  zonetest::EdgeBox guardBox_{kNoBox, kNoBox, kNoBox, kNoBox};
};

}  // namespace inzone

#endif  // CORE_INZONE_RING_INDEX_H
