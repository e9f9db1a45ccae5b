// A plain transcription of GNU Octave's inpolygon loop (geometry/inpolygon.m),
// one point at a time, for the tests of inzone's core and gateway: for i = 1
// to n with j the vertex before i (n for i = 1) it computes
//
//   delta_xv = xv(j) - xv(i);  delta_yv = yv(j) - yv(i);
//   distance = delta_xv * (y - yv(i)) - (x - xv(i)) * delta_yv;
//   toggle in when (yv(i) <= y < yv(j) or yv(j) <= y < yv(i)) and 0 < distance * delta_yv
//   set on when y and x lie in the edge's closed ranges, written as inpolygon
//     writes them, and (distance == 0 or delta_xv == 0)
//
// and in |= on. Rings separated by NaN in xv are each run through that loop
// and combined: in by parity, on by or. Nothing of the index or of inzone's
// own ring building is used.
#ifndef TESTS_INZONE_INPOLYGON_REFERENCE_H
#define TESTS_INZONE_INPOLYGON_REFERENCE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace inzonefix {

struct Flags {
  int in, on;
  bool operator==(const Flags& o) const { return in == o.in && on == o.on; }
};

// inpolygon's loop over the ring of vertices first..last (counted from 0).
inline void inpolygonRing(const std::vector<double>& xv, const std::vector<double>& yv,
                          std::size_t first, std::size_t last, double x, double y, bool& in,
                          bool& on) {
  std::size_t j = last;
  for (std::size_t i = first; i <= last; ++i) {
    const double delta_xv = xv[j] - xv[i];
    const double delta_yv = yv[j] - yv[i];
    const double distance = delta_xv * (y - yv[i]) - (x - xv[i]) * delta_yv;
    if (((yv[i] <= y && y < yv[j]) || (yv[j] <= y && y < yv[i])) && 0 < distance * delta_yv)
      in = !in;
    if (((yv[i] <= y && y <= yv[j]) || (yv[j] <= y && y <= yv[i])) &&
        ((xv[i] <= x && x <= xv[j]) || (xv[j] <= x && x <= xv[i])) &&
        (0 == distance || delta_xv == 0))
      on = true;
    j = i;
  }
}

// The flags of one point against the NaN-separated rings of xv, yv.
inline Flags inpolygonPoint(const std::vector<double>& xv, const std::vector<double>& yv, double x,
                            double y) {
  bool in = false, on = false;
  std::size_t k = 0;
  while (k < xv.size()) {
    if (std::isnan(xv[k])) {
      ++k;
      continue;
    }
    std::size_t last = k;
    while (last + 1 < xv.size() && !std::isnan(xv[last + 1])) ++last;
    inpolygonRing(xv, yv, k, last, x, y, in, on);
    k = last + 1;
  }
  return {(in || on) ? 1 : 0, on ? 1 : 0};
}

}  // namespace inzonefix

#endif  // TESTS_INZONE_INPOLYGON_REFERENCE_H
