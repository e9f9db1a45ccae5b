#include "bench/baseline/sorted_walk.h"

#include <cmath>
#include <cstddef>

#include "bench/baseline/sort_by_key.h"

namespace bench {

namespace {

using std::size_t;
using zonetest::kCrossHigh;
using zonetest::kCrossLow;
using zonetest::kZoneTol;

// The vertex an edge end names: the stored number truncated toward zero.
size_t vertexOf(double end) { return static_cast<size_t>(static_cast<std::int32_t>(end)) - 1; }

// Copies the edges listed by perm into table, row by row, with their boxes.
// When resetPerm is set, perm is made the identity again behind the copy.
void fillTable(const EdgeTable& table, const Segment* segments, std::int32_t* perm,
               std::int32_t Nedge, bool resetPerm) {
  for (std::int32_t r = 0; r < Nedge; ++r) {
    const size_t row = static_cast<size_t>(r);
    const Segment& s = segments[static_cast<size_t>(perm[row])];
    if (resetPerm) perm[row] = r;
    table.x1[row] = s.x1;
    table.y1[row] = s.y1;
    table.x2[row] = s.x2;
    table.y2[row] = s.y2;
    if (s.x1 < s.x2) {
      table.xmin[row] = s.x1;
      table.xmax[row] = s.x2;
    } else {
      table.xmin[row] = s.x2;
      table.xmax[row] = s.x1;
    }
    if (s.y1 < s.y2) {
      table.ymin[row] = s.y1;
      table.ymax[row] = s.y2;
    } else {
      table.ymin[row] = s.y2;
      table.ymax[row] = s.y1;
    }
  }
}

// What examining one edge row tells about a point.
struct PointState {
  std::uint32_t crossings = 0;
  bool onBoundary = false;
};

// Applies one edge row to the point: a crossing to the right, the boundary
// band, or nothing.
inline void examineRow(const EdgeTable& t, size_t r, double px, double py, double xFar,
                       PointState& st) {
  if (px < t.xmin[r]) {
    if (py != t.ymax[r]) ++st.crossings;
    return;
  }
  if (px > t.xmax[r]) return;
  if (st.onBoundary) return;
  const double x1 = t.x1[r];
  const double y1 = t.y1[r];
  const double x2 = t.x2[r];
  const double y2 = t.y2[r];
  const double cross = (x1 - px) * (y2 - py) - (x2 - px) * (y1 - py);
  if (std::fabs(cross) < kZoneTol) {
    st.onBoundary = true;
    return;
  }
  if (py == t.ymax[r]) return;
  const double t0 = ((x2 - x1) * (y1 - py) - (y2 - y1) * (x1 - px)) / (-((xFar - px) * (y2 - y1)));
  if (t0 > kCrossLow && t0 < kCrossHigh) ++st.crossings;
}

}  // namespace

void classifyPointsSortedWalk(const double* points, std::int32_t N, const double* vertices,
                              std::int32_t Nnode, const double* edges, std::int32_t Nedge,
                              std::uint8_t* in, std::uint8_t* on, const WalkScratch& scratch) {
  // The right end of the test ray.
  double xFar = 0.0;
  for (std::int32_t v = 0; v < Nnode; ++v) {
    const double x = vertices[2 * static_cast<size_t>(v)];
    if (xFar < x) xFar = x;
  }
  xFar = xFar + kZoneTol;

  // Segments, the two key arrays and the mean ordinate of the edge ends.
  double sum = 0.0;
  for (std::int32_t k = 0; k < Nedge; ++k) {
    const size_t e = static_cast<size_t>(k);
    const size_t a = vertexOf(edges[2 * e]);
    const size_t b = vertexOf(edges[2 * e + 1]);
    Segment& s = scratch.segments[e];
    s.x1 = vertices[2 * a];
    s.y1 = vertices[2 * a + 1];
    s.x2 = vertices[2 * b];
    s.y2 = vertices[2 * b + 1];
    sum += (s.y1 + s.y2);
    if (s.y1 >= s.y2) {
      scratch.lowKey[e] = s.y2;
      scratch.highKey[e] = s.y1;
    } else {
      scratch.lowKey[e] = s.y1;
      scratch.highKey[e] = s.y2;
    }
  }
  const double yMid = sum / (static_cast<double>(Nedge) + static_cast<double>(Nedge));

  if (Nedge > 0) {
    for (std::int32_t k = 0; k < Nedge; ++k) scratch.perm[static_cast<size_t>(k)] = k;
    sortByKey(scratch.lowKey, scratch.perm, 0, Nedge - 1);
    fillTable(scratch.byLow, scratch.segments, scratch.perm, Nedge, true);
    sortByKey(scratch.highKey, scratch.perm, 0, Nedge - 1);
    fillTable(scratch.byHigh, scratch.segments, scratch.perm, Nedge, false);
  }

  const EdgeTable& low = scratch.byLow;
  const EdgeTable& high = scratch.byHigh;
  for (std::int32_t i = 0; i < N; ++i) {
    const size_t p = static_cast<size_t>(i);
    const double px = points[2 * p];
    const double py = points[2 * p + 1];
    if (std::isnan(px) || std::isnan(py)) {
      // No defined place in the plane: neither inside nor on the boundary.
      in[p] = 0;
      on[p] = 0;
      continue;
    }
    PointState st;
    if (py > yMid) {
      // From the highest ymax down; no lower row reaches py once py > ymax.
      for (size_t r = static_cast<size_t>(Nedge); r-- > 0;) {
        if (py > high.ymax[r]) break;
        if (py < high.ymin[r]) continue;
        examineRow(high, r, px, py, xFar, st);
      }
    } else {
      // From the lowest ymin up; no higher row reaches py once py < ymin.
      for (size_t r = 0; r < static_cast<size_t>(Nedge); ++r) {
        if (py < low.ymin[r]) break;
        if (py > low.ymax[r]) continue;
        examineRow(low, r, px, py, xFar, st);
      }
    }
    in[p] = ((st.crossings & 1u) != 0 || st.onBoundary) ? 1 : 0;
    on[p] = st.onBoundary ? 1 : 0;
  }
}

OwnedWalkScratch::OwnedWalkScratch(std::int32_t Nedge)
    : segments_(static_cast<size_t>(Nedge)),
      columns_(18 * static_cast<size_t>(Nedge)),
      perm_(static_cast<size_t>(Nedge)) {}

WalkScratch OwnedWalkScratch::view() {
  const size_t n = perm_.size();
  double* c = columns_.data();
  auto column = [&](size_t k) { return c + k * n; };
  WalkScratch s{};
  s.segments = segments_.data();
  s.lowKey = column(0);
  s.highKey = column(1);
  s.byLow = {column(2), column(3), column(4), column(5), column(6), column(7), column(8), column(9)};
  s.byHigh = {column(10), column(11), column(12), column(13),
              column(14), column(15), column(16), column(17)};
  s.perm = perm_.data();
  return s;
}

}  // namespace bench
