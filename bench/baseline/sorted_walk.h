// The classification by two sorted edge tables and a walk per point, kept for
// the benchmarks only as the baseline the stripe index is measured against:
// set-up sorts the edges by ymin and by ymax with sortByKey; a point at or
// below the mean ordinate of the edge ends walks the first table up from the
// lowest ymin and stops at the first edge that starts above it, a point above
// walks the second table down from the highest ymax. It examines the same
// edges by the same rules as the core's index and so gives the same outputs.
#ifndef BENCH_BASELINE_SORTED_WALK_H
#define BENCH_BASELINE_SORTED_WALK_H

#include <cstdint>
#include <vector>

#include "core/zonetest/zone_index.h"

namespace bench {

// The coordinates of one edge's two ends, as the edge list orders them.
struct Segment {
  double x1, y1, x2, y2;
};

// Eight parallel columns; row r of each describes the same edge.
struct EdgeTable {
  double* x1;
  double* y1;
  double* x2;
  double* y2;
  double* xmin;
  double* xmax;
  double* ymin;
  double* ymax;
};

// The scratch storage of one call, one entry per edge in each array: 180
// bytes per edge.
struct WalkScratch {
  Segment* segments;
  double* lowKey;
  double* highKey;
  EdgeTable byLow;   // rows in ascending ymin
  EdgeTable byHigh;  // rows in ascending ymax
  std::int32_t* perm;
};

// Classifies N points against the edges between the Nnode vertices.
void classifyPointsSortedWalk(const double* points, std::int32_t N, const double* vertices,
                              std::int32_t Nnode, const double* edges, std::int32_t Nedge,
                              std::uint8_t* in, std::uint8_t* on, const WalkScratch& scratch);

// Scratch storage owned by ordinary containers.
struct OwnedWalkScratch {
  explicit OwnedWalkScratch(std::int32_t Nedge);
  WalkScratch view();

 private:
  std::vector<Segment> segments_;
  std::vector<double> columns_;  // the two keys and the sixteen table columns
  std::vector<std::int32_t> perm_;
};

}  // namespace bench

#endif  // BENCH_BASELINE_SORTED_WALK_H
