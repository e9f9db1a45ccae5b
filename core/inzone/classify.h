// inzone's classification: GNU Octave's inpolygon rules, point by point, over
// the edges the candidate search (edge_search.h) finds. For an edge whose
// first end is (x1, y1) and second (x2, y2), and a point (px, py):
//
//   dx = x2 - x1,  dy = y2 - y1  (the search stores them)
//   d = dx * (py - y1) - (px - x1) * dy
//   crossing:  ymin <= py < ymax  and  0 < d * dy
//   boundary:  ymin <= py <= ymax, xmin <= px <= xmax  and  (d == 0 or dx == 0)
//
// each operation rounded to double as written (no fused multiply-adds), which
// is inpolygon's arithmetic on doubles. in is true for an odd number of
// crossings or on the boundary; on is true on the boundary. Because only
// which edges are examined counts, never their order, the results are those
// of inpolygon's loop over every edge: an edge outside the point's ordinate
// range meets neither condition.
//
// Rules a caller relies on:
//  - classifyPoints writes in[0..count-1] and on[0..count-1], each 0 or 1,
//    and nothing else; x and y hold count values each.
//  - A point with a NaN coordinate gets 0 and 0; infinite coordinates follow
//    the same arithmetic (IEEE), as in inpolygon.
//  - A search that is not ready() finds no edge: every point gets 0 and 0.
#ifndef CORE_INZONE_CLASSIFY_H
#define CORE_INZONE_CLASSIFY_H

#include <cstddef>
#include <cstdint>

#include "core/inzone/edge_search.h"

namespace inzone {

// What the examined edges have told about one point.
struct PointState {
  std::uint32_t crossings = 0;
  bool onBoundary = false;
};

// Applies the two rules of every entry in [first, last) to the point. Both
// are evaluated without a branch, since for scattered points neither outcome
// is predictable; an entry outside the point's ordinate range meets neither.
inline void examineEntries(const EdgeEntry* first, const EdgeEntry* last, double px, double py,
                           PointState& st) {
  std::uint32_t crossings = 0;
  bool on = false;
  for (const EdgeEntry* e = first; e != last; ++e) {
    const double dx = e->dx;
    const double dy = e->dy;
    const double d = dx * (py - e->y1) - (px - e->x1) * dy;
    const bool reaches = (py >= e->ymin) & (py <= e->ymax);
    crossings += static_cast<std::uint32_t>(reaches & (py < e->ymax) & (0.0 < d * dy));
    on |= reaches & (px >= e->xmin) & (px <= e->xmax) & ((d == 0.0) | (dx == 0.0));
  }
  st.crossings += crossings;
  st.onBoundary |= on;
}

// Classifies count points (x[i], y[i]) against the search's edges.
void classifyPoints(const EdgeSearch& search, const double* x, const double* y, std::size_t count,
                    std::uint8_t* in, std::uint8_t* on);

}  // namespace inzone

#endif  // CORE_INZONE_CLASSIFY_H
