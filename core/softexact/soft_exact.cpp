#include "core/softexact/soft_exact.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/parallel/pieces.h"
#include "core/softexact/gauss_kronrod.h"
#include "core/softexact/normal_tail.h"
#include "core/softexact/soft_exact_paths.h"

namespace softexact {
namespace {

// A closed-form piece whose bound exceeds this fraction of its value is
// integrated again by quadrature in local coordinates: tighter for the
// normalising integral (p = 0) than for the moments.
constexpr double kClosedRelIntegral = 7.105427357601002e-15;  // 2^-47
constexpr double kClosedRelMoment = 5.6843418860808015e-14;   // 2^-44
// Relative target of that quadrature (above the rounding floor of its panels)
// when the tolerance is not looser.
constexpr double kRefineRel = 7.105427357601002e-15;  // 2^-47

// Sums with a running compensation (Neumaier), so that a sum of many pieces
// keeps the accuracy of its largest terms.
struct CompensatedSum {
  double sum = 0.0;
  double carry = 0.0;
  double magnitude = 0.0;
  std::size_t terms = 0;
  void add(double x) {
    const double s = sum + x;
    if (std::fabs(sum) >= std::fabs(x)) {
      carry += (sum - s) + x;
    } else {
      carry += (x - s) + sum;
    }
    sum = s;
    magnitude += std::fabs(x);
    ++terms;
  }
  double value() const { return sum + carry; }
  // Rounding error of value(): two units of the result plus a second-order
  // term in the number of terms.
  double bound() const {
    const double n = static_cast<double>(terms);
    return 2.0 * kUnit * std::fabs(value()) + 4.0 * n * kUnit * kUnit * magnitude;
  }
};

bool isWhole(double p) { return std::floor(p) == p; }

int statusOf(double value, double bound, const Tolerance& tol) {
  if (!std::isfinite(value)) return kUndefined;
  return bound <= std::max(tol.abs, tol.rel * std::fabs(value)) ? kMet : kUnmet;
}

// Value of the density at both ends of piece i.
void pieceValues(const Density& d, std::size_t i, double& sa, double& sb) {
  if (d.shape == Shape::histogram) {
    sa = d.values[i];
    sb = sa;
  } else {
    sa = d.values[i];
    sb = d.values[i + 1];
  }
}

// A stretch of the support on one side of the mean and of the power's root,
// in coordinates that start at its end nearest the mean: u from 0 to length,
// the density and the base As x + bs given at both ends, so that every value
// inside is a combination of them with non-negative weights.
struct Segment {
  double weight = 0.0;    // phi at the start (u = 0)
  double dist = 0.0;      // |start - Mean|, negated when u runs toward the mean
  double C = 0.0;
  double length = 0.0;    // x-length of the stretch
  double reach = 0.0;     // end of the integrated part (the rest is below underflow)
  double yNear = 0.0, yFar = 0.0;
  double sNear = 0.0, sFar = 0.0;
  double p = 0.0;
  int whole = 0;          // p when it is whole and from 1 to kMaxWholePower, else 0
  double sign = 1.0;      // sign of the power of a negative base (whole p)
  bool singularNear = false;
  bool singularFar = false;
};

// y^n for a whole n >= 1 by repeated squaring: at most 2 log2(n) roundings,
// which the panels' rounding allowance covers.
double wholePowerOf(double y, int n) {
  double r = 1.0;
  double f = y;
  while (true) {
    if (n & 1) r *= f;
    n >>= 1;
    if (n == 0) return r;
    f *= f;
  }
}

// The integrand of a segment at u from the near end, v = length - u from the
// far end.
double segmentValue(const Segment& g, double u, double v) {
  const double decay = std::exp(-(u * (2.0 * g.dist + u)) / (2.0 * g.C));
  const double y = (g.yNear * v + g.yFar * u) / g.length;
  const double s = (g.sNear * v + g.sFar * u) / g.length;
  double pw = 1.0;
  if (g.whole > 0) {
    pw = wholePowerOf(y, g.whole);
  } else if (g.p != 0.0) {
    pw = std::pow(y, g.p);
  }
  return g.weight * decay * (pw * s);
}

// u at which the Gaussian factor of a segment has fallen by exp(-drop).
double reachAt(const Segment& g, double drop) {
  if (g.dist < 0.0) return HUGE_VAL;
  const double r = 2.0 * g.C * drop;
  return r / (g.dist + std::sqrt(g.dist * g.dist + r));
}

// Builds the segment of [x0, x1] (one side of the mean and of the root).
// Returns false when the power is not real on it (a negative base with a
// power that is not whole).
bool makeSegment(const Offset& o0, const Offset& o1, double x0, double x1, double s0,
                 double s1, double y0, double y1, double p, double C, double sd,
                 Segment& g) {
  const bool right = o0.hi + o0.lo >= 0.0;
  const Offset& near = right ? o0 : o1;
  g.weight = near.e * kInvSqrtTwoPi / sd;
  g.dist = std::fabs(near.hi + near.lo);
  g.C = C;
  g.length = (x1 - x0);
  g.sNear = right ? s0 : s1;
  g.sFar = right ? s1 : s0;
  double yn = right ? y0 : y1;
  double yf = right ? y1 : y0;
  g.p = p;
  g.whole = (isWhole(p) && p >= 1.0 && p <= kMaxWholePower) ? static_cast<int>(p) : 0;
  g.sign = 1.0;
  if (yn < 0.0 || yf < 0.0) {
    if (!isWhole(p)) return false;
    yn = -yn;
    yf = -yf;
    g.sign = (std::fmod(std::fabs(p), 2.0) == 1.0) ? -1.0 : 1.0;
  }
  g.yNear = yn;
  g.yFar = yf;
  const bool smooth = isWhole(p) && p >= 0.0;
  g.singularNear = !smooth && yn == 0.0;
  g.singularFar = !smooth && yf == 0.0;
  g.reach = std::min(g.length, reachAt(g, 800.0));
  (void)x0;
  return true;
}

// A base that vanishes at the far end of a segment under a power that is not
// whole: positions next to that end cannot be told apart in coordinates from
// the near end, so the far half is integrated as a segment of its own that
// starts at the root and runs toward the mean. Only when phi at the far end
// is a normal number (then its growth toward the middle cannot overflow).
void addSegment(const Segment& g, const Offset& far, double sd, std::vector<Segment>& segs) {
  if (!g.singularFar || !(far.qhi < 700.0) || !(g.length > 0.0)) {
    segs.push_back(g);
    return;
  }
  Segment nearHalf = g;
  nearHalf.length = 0.5 * g.length;
  nearHalf.yFar = 0.5 * (g.yNear + g.yFar);
  nearHalf.sFar = 0.5 * (g.sNear + g.sFar);
  nearHalf.singularFar = false;
  nearHalf.reach = std::min(nearHalf.length, reachAt(nearHalf, 800.0));
  Segment farHalf = g;
  farHalf.weight = far.e * kInvSqrtTwoPi / sd;
  farHalf.dist = -std::fabs(far.hi + far.lo);
  farHalf.length = g.length - nearHalf.length;
  farHalf.yNear = g.yFar;
  farHalf.yFar = nearHalf.yFar;
  farHalf.sNear = g.sFar;
  farHalf.sFar = nearHalf.sFar;
  farHalf.singularNear = true;
  farHalf.singularFar = false;
  farHalf.reach = farHalf.length;
  segs.push_back(nearHalf);
  segs.push_back(farHalf);
}

// One Gauss-Kronrod estimate on [lo, hi] of a segment.
struct Panel {
  std::size_t segment = 0;
  double lo = 0.0, hi = 0.0;
  double value = 0.0;
  double error = 0.0;
  double rounding = 0.0;  // the part of error that bisection cannot lower
};

// The storage of the quadrature, kept across the elements of a batch so that
// only a call that needs more than any element before it allocates.
// It also holds the density's largest value, found once per call.
struct Workspace {
  explicit Workspace(const Density& d) : top(densityTop(d)) {}
  double top = 0.0;
  std::vector<Segment> segments;
  std::vector<Panel> panels;
};

void evaluatePanel(const Segment& g, Panel& q) {
  const Rule r = applyRule(q.lo, q.hi, g.length, [&g](double u, double v) {
    return segmentValue(g, u, v);
  });
  q.value = g.sign * r.kronrod;
  double e = std::fabs(r.kronrod - r.gauss);
  // At an end where the base vanishes under a power below zero the two rules
  // err alike; the factor keeps the estimate above the error.
  const bool touches = (g.singularNear && q.lo == 0.0) || (g.singularFar && q.hi == g.length);
  if (touches && g.p < 0.0) e /= (1.0 + g.p);
  // The rounding of the rule and of the integrand, the base's relative unit
  // raised to the power p, and what the integrand loses where it falls below
  // the normal numbers (kUnderflow at each node, over the panel's length).
  q.rounding = (32.0 + std::fabs(g.p)) * kUnit * r.magnitude + 2.0 * (q.hi - q.lo) * kUnderflow;
  q.error = e + q.rounding;
}

// Adaptive quadrature over segments: refines the panel with the largest
// error until the sum of the errors meets max(absTarget, rel * |total|) or
// the panel budget is spent. Adds into value and bound; returns false when
// the target was not met.
bool integrateSegments(const std::vector<Segment>& segs, double absTarget, double rel,
                       double fixedValue, std::vector<Panel>& panels, CompensatedSum& value,
                       double& bound) {
  panels.clear();
  static const double drops[] = {0.0, 0.5, 2.0, 8.0, 32.0, 128.0, 512.0, 800.0};
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const Segment& g = segs[k];
    if (!(g.length > 0.0)) continue;
    double lo = 0.0;
    for (std::size_t j = 1; j < sizeof(drops) / sizeof(drops[0]); ++j) {
      const double hi = std::min(g.reach, reachAt(g, drops[j]));
      if (hi > lo) {
        Panel q;
        q.segment = k;
        q.lo = lo;
        q.hi = (j + 1 == sizeof(drops) / sizeof(drops[0]) || hi >= g.reach) ? g.reach : hi;
        evaluatePanel(g, q);
        panels.push_back(q);
        lo = q.hi;
      }
      if (lo >= g.reach) break;
    }
  }
  auto byError = [](const Panel& a, const Panel& b) { return a.error < b.error; };
  std::make_heap(panels.begin(), panels.end(), byError);
  double total = fixedValue;
  double err = 0.0;
  for (const Panel& q : panels) {
    total += q.value;
    err += q.error;
  }
  const std::size_t budget = panels.size() + 4000;
  while (!panels.empty() && err > std::max(absTarget, rel * std::fabs(total)) &&
         panels.size() < budget) {
    std::pop_heap(panels.begin(), panels.end(), byError);
    const Panel q = panels.back();
    panels.pop_back();
    const double mid = q.lo + 0.5 * (q.hi - q.lo);
    // A panel whose error is its rounding, or too narrow to cut, is as good as
    // it gets: the largest error no longer falls.
    if (!(mid > q.lo && mid < q.hi) || q.error <= 2.0 * q.rounding) {
      panels.push_back(q);
      std::push_heap(panels.begin(), panels.end(), byError);
      break;
    }
    Panel a = q;
    Panel b = q;
    a.hi = mid;
    b.lo = mid;
    evaluatePanel(segs[q.segment], a);
    evaluatePanel(segs[q.segment], b);
    total += a.value + b.value - q.value;
    err += a.error + b.error - q.error;
    panels.push_back(a);
    std::push_heap(panels.begin(), panels.end(), byError);
    panels.push_back(b);
    std::push_heap(panels.begin(), panels.end(), byError);
  }
  double e = 0.0;
  for (const Panel& q : panels) {
    value.add(q.value);
    e += q.error;
  }
  bound += e + kUnderflow * static_cast<double>(segs.size());
  return e <= std::max(absTarget, rel * std::fabs(total));
}

// The stretches of piece [a, b] cut at the mean and at the root of the base.
int cutPiece(double a, double b, double mean, bool cutRoot, double root, double* cuts) {
  int n = 0;
  cuts[n++] = a;
  double c1 = mean;
  double c2 = root;
  if (!cutRoot || !(c2 > a && c2 < b)) c2 = c1;
  if (c2 < c1) std::swap(c1, c2);
  if (c1 > a && c1 < b) cuts[n++] = c1;
  if (c2 > a && c2 < b && c2 != c1) cuts[n++] = c2;
  cuts[n++] = b;
  return n;
}

// What the base's rounding can change in the integral of a segment of the
// quadrature. The base at an end is As x + bs rounded once, a unit of it, so
// between the ends it is within a unit of itself (a relative error that
// evaluatePanel counts with the rounding); but at the root the piece was cut
// at (the root rounded) it is taken as 0 where the true base is As x + bs
// itself, delta. Then |(y + delta)^p - y^p| integrated against s phi, which
// is at most sMax times phi at the end nearer the mean (the segment's
// weight): p ymax^(p-1) delta per unit of x for p >= 1; for other p the
// smaller of |p| ymin^(p-1) delta per unit and, over the base's whole range
// at its slope A, (delta / A) (delta^p + ymax^p) for 0 < p < 1 or
// (delta^(p+1) / A) (1 / (p + 1) + 1) for -1 < p < 0.
double baseErrorBound(const Segment& g, double delta, double sMax) {
  const double p = g.p;
  if (p == 0.0 || !(g.length > 0.0) || !(sMax > 0.0)) return 0.0;
  const double ymin = std::min(g.yNear, g.yFar);
  const double ymax = std::max(g.yNear, g.yFar);
  double perUnit = HUGE_VAL;
  if (p >= 1.0) {
    perUnit = p * std::pow(ymax, p - 1.0) * delta * g.length;
  } else if (ymin > 0.0) {
    perUnit = std::fabs(p) * std::pow(ymin, p - 1.0) * delta * g.length;
  }
  double whole = HUGE_VAL;
  const double slope = (ymax - ymin) / g.length;
  if (p < 1.0 && slope > 0.0) {
    if (p > 0.0) {
      whole = (delta / slope) * (std::pow(delta, p) + std::pow(ymax, p));
    } else if (p > -1.0) {
      whole = (std::pow(delta, p + 1.0) / slope) * (1.0 / (p + 1.0) + 1.0);
    }
  }
  const double e = sMax * g.weight * std::min(perUnit, whole);
  return std::isfinite(e) ? e : HUGE_VAL;
}

// The error delta of the base at x beyond its relative unit: at the root cut
// the true base As x + bs (taken as 0), elsewhere only underflow.
double baseErrorAt(const Power& w, double x, bool isRoot) {
  if (!isRoot) return kUnderflow;
  return (1.0 + 2.0 * kUnit) * std::fabs(std::fma(w.As, x, w.bs)) + kUnderflow;
}

// The density on piece [a, b] at x inside it, from its end values.
double densityAt(double a, double b, double sa, double sb, double x) {
  if (sa == sb) return sa;
  if (x <= a) return sa;
  if (x >= b) return sb;
  return (sa * (b - x) + sb * (x - a)) / (b - a);
}

// The base As x + bs at x, rounded once; exactly 0 at the root it was cut at.
double baseAt(const Power& w, double x, bool isRoot) {
  if (isRoot) return 0.0;
  return std::fma(w.As, x, w.bs);
}

// Closed form of one stretch on one side of the mean for a whole power:
// expands (Y0 + Y1 tau)^p (S0 + S1 tau) in the standard coordinate tau
// (mirrored on the left of the mean) and sums it against the interval's
// moments. Returns false when the bound is too large for the result to be
// trusted (then the caller integrates the stretch by quadrature).
bool closedStretch(const Offset& o0, const Offset& o1, double s0, double s1, double Y0,
                   double Y1, int p, double C, double sd, Bounded& out) {
  const bool right = o0.hi + o0.lo >= 0.0;
  const Offset a = right ? o0 : mirrored(o1);
  const Offset b = right ? o1 : mirrored(o0);
  const double sNear = right ? s0 : s1;
  const double sFar = right ? s1 : s0;
  const double y1 = right ? Y1 : -Y1;
  const int order = p + (sNear == sFar ? 0 : 1);
  Bounded m[kMaxOrder + 1];
  intervalMoments(a, b, C, sd, order, m);
  double S1 = 0.0;
  double S0 = sNear;
  double S0abs = std::fabs(sNear);
  if (sNear != sFar) {
    S1 = (sFar - sNear) / (b.t - a.t);
    S0 = std::fma(-S1, a.t, sNear);
    S0abs = std::fabs(S0) + std::fabs(S1 * a.t);
  }
  // Coefficients of (Y0 + y1 tau)^p, then times (S0 + S1 tau).
  double cy[kMaxOrder + 1] = {};
  double cyAbs[kMaxOrder + 1] = {};
  cy[0] = 1.0;
  cyAbs[0] = 1.0;
  for (int k = 0; k < p; ++k) {
    for (int j = k + 1; j >= 1; --j) {
      cy[j] = cy[j] * Y0 + cy[j - 1] * y1;
      cyAbs[j] = cyAbs[j] * std::fabs(Y0) + cyAbs[j - 1] * std::fabs(y1);
    }
    cy[0] *= Y0;
    cyAbs[0] *= std::fabs(Y0);
  }
  double v = 0.0;
  double scale = 0.0;
  double carried = 0.0;
  for (int j = 0; j <= order; ++j) {
    const double c = (j <= p ? cy[j] * S0 : 0.0) + (j >= 1 ? cy[j - 1] * S1 : 0.0);
    const double cAbs =
        (j <= p ? cyAbs[j] * S0abs : 0.0) + (j >= 1 ? cyAbs[j - 1] * std::fabs(S1) : 0.0);
    v += c * m[j].value;
    scale += cAbs * m[j].value;
    carried += std::fabs(c) * m[j].bound;
  }
  out.value = v;
  out.bound = carried + (3.0 * p + 12.0) * kUnit * scale + kUnderflow;
  const double limit = (p == 0) ? kClosedRelIntegral : kClosedRelMoment;
  return !(out.bound > limit * std::fabs(v)) || out.bound <= 2.0 * kUnderflow;
}

// Sum of h * P(a < X < b) over the bins of a histogram, each limit's offset
// and tail computed once.
Estimate histogramIntegral(const Density& d, double mean, double C, const Tolerance& tol) {
  const double sd = std::sqrt(C);
  CompensatedSum sum;
  double bound = 0.0;
  Offset oa = offsetOf(limitOf(d, 0), mean, C, sd);
  Bounded qa;
  bool haveQa = false;
  for (std::size_t i = 0; i < d.pieces; ++i) {
    const Offset ob = offsetOf(limitOf(d, i + 1), mean, C, sd);
    const double h = d.values[i];
    if (h != 0.0) {
      Bounded mass;
      const double rise = std::fabs((ob.qhi - oa.qhi) + (ob.qlo - oa.qlo));
      if (oa.t < 0.0 && ob.t > 0.0) {
        mass = intervalMass(oa, ob, C, sd);
      } else if (rise >= 1.0) {
        // Tails on the same side, from the side away from the mean.
        const bool right = oa.t >= 0.0;
        if (!haveQa) qa = upperTail(right ? oa : mirrored(oa));
        const Bounded qb = upperTail(right ? ob : mirrored(ob));
        mass.value = right ? qa.value - qb.value : qb.value - qa.value;
        mass.bound = qa.bound + qb.bound + kUnit * std::fabs(mass.value);
        qa = qb;
        haveQa = true;
        sum.add(h * mass.value);
        bound += h * mass.bound + kUnit * std::fabs(h * mass.value) + kUnderflow;
        oa = ob;
        continue;
      } else {
        mass = intervalMass(oa, ob, C, sd);
      }
      sum.add(h * mass.value);
      bound += h * mass.bound + kUnit * std::fabs(h * mass.value) + kUnderflow;
    }
    haveQa = false;
    oa = ob;
  }
  Estimate r;
  r.value = sum.value();
  r.bound = bound + sum.bound();
  r.status = statusOf(r.value, r.bound, tol);
  return r;
}

// Calls visit(o0, o1, x0, x1, s0, s1) for every stretch [x0, x1] of the
// pieces whose values are not all zero, left to right: a piece cut at the
// mean and, when cutRoot, at root (cutPiece), with the offsets of its ends
// and the density's values there.
template <class Visit>
void forEachStretch(const Density& d, double mean, double C, double sd, bool cutRoot, double root,
                    const Visit& visit) {
  for (std::size_t i = 0; i < d.pieces; ++i) {
    double sa = 0.0;
    double sb = 0.0;
    pieceValues(d, i, sa, sb);
    if (sa == 0.0 && sb == 0.0) continue;
    const double a = limitOf(d, i);
    const double b = limitOf(d, i + 1);
    double cuts[4];
    const int n = cutPiece(a, b, mean, cutRoot, root, cuts);
    Offset o0 = offsetOf(cuts[0], mean, C, sd);
    for (int k = 0; k + 1 < n; ++k) {
      const double x0 = cuts[k];
      const double x1 = cuts[k + 1];
      const Offset o1 = offsetOf(x1, mean, C, sd);
      visit(o0, o1, x0, x1, densityAt(a, b, sa, sb, x0), densityAt(a, b, sa, sb, x1));
      o0 = o1;
    }
  }
}

// The quadrature segment of one stretch for the power w (false when the
// power of its base is not real), and through baseBound what the base's
// rounding at the stretch's ends can add to its integral.
bool stretchSegment(const Power& w, bool cutRoot, double root, const Offset& o0, const Offset& o1,
                    double x0, double x1, double s0, double s1, double C, double sd, Segment& g,
                    double& baseBound) {
  const bool root0 = cutRoot && x0 == root;
  const bool root1 = cutRoot && x1 == root;
  const bool real =
      makeSegment(o0, o1, x0, x1, s0, s1, baseAt(w, x0, root0), baseAt(w, x1, root1), w.p, C, sd, g);
  baseBound = baseErrorBound(g, std::max(baseErrorAt(w, x0, root0), baseErrorAt(w, x1, root1)),
                             std::max(s0, s1));
  return real;
}

// The moment for a whole power 0..kMaxWholePower: closed form per stretch,
// quadrature for the stretches where the closed form would cancel.
Estimate wholeMoment(const Density& d, double mean, double C, const Power& w,
                     const Tolerance& tol, Workspace& ws) {
  const double sd = std::sqrt(C);
  const int p = static_cast<int>(w.p);
  const double Y0 = std::fma(w.As, mean, w.bs);
  const double Y1 = w.As * sd;
  const bool cutRoot = (w.As != 0.0 && p > 0);
  const double root = cutRoot ? -w.bs / w.As : 0.0;
  CompensatedSum sum;
  double bound = 0.0;
  std::vector<Segment>& redo = ws.segments;
  redo.clear();
  forEachStretch(d, mean, C, sd, cutRoot, root,
                 [&](const Offset& o0, const Offset& o1, double x0, double x1, double s0, double s1) {
                   Bounded piece;
                   if (closedStretch(o0, o1, s0, s1, Y0, Y1, p, C, sd, piece)) {
                     sum.add(piece.value);
                     bound += piece.bound;
                     return;
                   }
                   Segment g;
                   double baseBound = 0.0;
                   stretchSegment(w, cutRoot, root, o0, o1, x0, x1, s0, s1, C, sd, g, baseBound);
                   bound += baseBound;
                   addSegment(g, (o0.hi + o0.lo >= 0.0) ? o1 : o0, sd, redo);
                 });
  if (!redo.empty()) {
    // To 2^-47 of the value, or to half the tolerance if that is looser.
    integrateSegments(redo, 0.5 * tol.abs, std::max(kRefineRel, 0.5 * tol.rel), sum.value(), ws.panels,
                      sum, bound);
  }
  Estimate r;
  r.value = sum.value();
  r.bound = bound + sum.bound();
  r.status = statusOf(r.value, r.bound, tol);
  return r;
}

// The moment for any other power: adaptive Gauss-Kronrod quadrature over the
// stretches, to the tolerance.
Estimate realMoment(const Density& d, double mean, double C, const Power& w,
                    const Tolerance& tol, Workspace& ws) {
  const double sd = std::sqrt(C);
  const bool cutRoot = (w.As != 0.0);
  const double root = cutRoot ? -w.bs / w.As : 0.0;
  std::vector<Segment>& segs = ws.segments;
  segs.clear();
  double baseBound = 0.0;
  bool real = true;
  bool diverges = false;
  forEachStretch(d, mean, C, sd, cutRoot, root,
                 [&](const Offset& o0, const Offset& o1, double x0, double x1, double s0, double s1) {
                   Segment g;
                   double stretchBound = 0.0;
                   if (!stretchSegment(w, cutRoot, root, o0, o1, x0, x1, s0, s1, C, sd, g, stretchBound)) {
                     real = false;
                   }
                   baseBound += stretchBound;
                   // A power at or below -1 of a base that vanishes where the
                   // density does not: the integral diverges.
                   if (w.p <= -1.0 && ((g.singularNear && g.sNear > 0.0) || (g.singularFar && g.sFar > 0.0))) {
                     diverges = true;
                   }
                   addSegment(g, (o0.hi + o0.lo >= 0.0) ? o1 : o0, sd, segs);
                 });
  Estimate r;
  if (!real || diverges) {
    r.value = real ? HUGE_VAL : NAN;
    r.bound = NAN;
    r.status = kUndefined;
    return r;
  }
  CompensatedSum sum;
  double bound = baseBound;
  integrateSegments(segs, tol.abs, tol.rel, 0.0, ws.panels, sum, bound);
  r.value = sum.value();
  r.bound = bound + sum.bound();
  r.status = statusOf(r.value, r.bound, tol);
  return r;
}

}  // namespace

double limitOf(const Density& d, std::size_t i) {
  if (!d.grid) return d.limits[i];
  if (i == d.pieces) return d.limits[2];
  return d.limits[0] + static_cast<double>(i) * d.limits[1];
}

const char* faultMessage(Fault f) {
  switch (f) {
    case Fault::none: return "";
    case Fault::kind: return "kind must be 'histogram', 'linear', 'histogram grid' or 'linear grid'";
    case Fault::limitsCount: return "limits must hold at least 2 values (a grid: first, step, last)";
    case Fault::valuesCount: return "values must hold one value per piece (histogram) or per limit (linear)";
    case Fault::limitsNotFinite: return "limits must be finite";
    case Fault::limitsOrder: return "limits must be strictly increasing";
    case Fault::gridStep: return "the grid step must be positive";
    case Fault::gridLast: return "the grid's last limit must be first + pieces * step";
    case Fault::valuesNotFinite: return "values must be finite";
    case Fault::valuesNegative: return "values must not be negative";
    case Fault::meanNotFinite: return "Mean must be finite";
    case Fault::varianceBad: return "C must be positive and finite";
    case Fault::powerNotFinite: return "As, bs and p must be finite";
    case Fault::toleranceBad: return "tolerances must be non-negative numbers";
  }
  return "";
}

const char* faultIdentifier(Fault f) {
  switch (f) {
    case Fault::none: return "";
    case Fault::kind: return "softzone:kind";
    case Fault::limitsCount: return "softzone:limitsCount";
    case Fault::valuesCount: return "softzone:valuesCount";
    case Fault::limitsNotFinite: return "softzone:limitsNotFinite";
    case Fault::limitsOrder: return "softzone:limitsOrder";
    case Fault::gridStep: return "softzone:gridStep";
    case Fault::gridLast: return "softzone:gridLast";
    case Fault::valuesNotFinite: return "softzone:valuesNotFinite";
    case Fault::valuesNegative: return "softzone:valuesNegative";
    case Fault::meanNotFinite: return "softzone:meanNotFinite";
    case Fault::varianceBad: return "softzone:varianceNotPositive";
    case Fault::powerNotFinite: return "softzone:powerNotFinite";
    case Fault::toleranceBad: return "softzone:tolerance";
  }
  return "";
}

Fault checkDensity(Shape shape, bool grid, const double* limits, std::size_t nLimits,
                   const double* values, std::size_t nValues, Density& d) {
  std::size_t pieces = 0;
  if (grid) {
    if (nLimits != 3) return Fault::limitsCount;
    const std::size_t minValues = (shape == Shape::histogram) ? 1 : 2;
    if (nValues < minValues) return Fault::valuesCount;
    pieces = (shape == Shape::histogram) ? nValues : nValues - 1;
  } else {
    if (nLimits < 2) return Fault::limitsCount;
    pieces = nLimits - 1;
    const std::size_t want = (shape == Shape::histogram) ? pieces : pieces + 1;
    if (nValues != want) return Fault::valuesCount;
  }
  for (std::size_t i = 0; i < nLimits; ++i) {
    if (!std::isfinite(limits[i])) return Fault::limitsNotFinite;
  }
  if (grid) {
    const double first = limits[0];
    const double step = limits[1];
    const double last = limits[2];
    if (!(step > 0.0)) return Fault::gridStep;
    const double end = first + static_cast<double>(pieces) * step;
    if (!(std::fabs(end - last) <= kGridSlack * step)) return Fault::gridLast;
    // The step must separate the limits at this magnitude.
    if (!(first + step > first) || !(last - static_cast<double>(pieces - 1) * step > first)) {
      return Fault::gridStep;
    }
  } else {
    for (std::size_t i = 0; i + 1 < nLimits; ++i) {
      if (!(limits[i + 1] > limits[i])) return Fault::limitsOrder;
    }
  }
  for (std::size_t i = 0; i < nValues; ++i) {
    if (!std::isfinite(values[i])) return Fault::valuesNotFinite;
  }
  for (std::size_t i = 0; i < nValues; ++i) {
    if (values[i] < 0.0) return Fault::valuesNegative;
  }
  d.shape = shape;
  d.grid = grid;
  d.limits = limits;
  d.values = values;
  d.pieces = pieces;
  return Fault::none;
}

Fault checkNormal(double mean, double C) {
  if (!std::isfinite(mean)) return Fault::meanNotFinite;
  if (!(C > 0.0) || !std::isfinite(C)) return Fault::varianceBad;
  return Fault::none;
}

Fault checkPower(const Power& w) {
  if (!std::isfinite(w.As) || !std::isfinite(w.bs) || !std::isfinite(w.p)) {
    return Fault::powerNotFinite;
  }
  return Fault::none;
}

Fault checkTolerance(const Tolerance& tol) {
  if (!(tol.abs >= 0.0) || !(tol.rel >= 0.0)) return Fault::toleranceBad;
  return Fault::none;
}

// Whether a result of the sums over shared limits is returned as it is.
bool sharedAccepted(const Estimate& e, const Power& w, const Tolerance& tol) {
  const double size = std::fabs(e.value);
  const double rel = (w.p == 0.0) ? kSharedRelIntegral : kSharedRelMoment;
  return e.bound <= std::max(rel * size, std::max(tol.abs, tol.rel * size));
}

namespace {

// The careful path of a whole power 0..kMaxWholePower (p = 0 the normalising
// integral, given as As = 0, bs = 1).
Estimate carefulWith(const Density& d, double mean, double C, const Power& w,
                     const Tolerance& tol, Workspace& ws) {
  if (w.p == 0.0 && d.shape == Shape::histogram) return histogramIntegral(d, mean, C, tol);
  return wholeMoment(d, mean, C, w.p == 0.0 ? Power{0.0, 1.0, 0.0} : w, tol, ws);
}

// A whole power 0..kMaxWholePower (p = 0 the normalising integral): the sums
// over shared limits when their bound is accepted, else the careful path.
Estimate wholePower(const Density& d, double mean, double C, const Power& w,
                    const Tolerance& tol, Workspace& ws) {
  Estimate e;
  if (w.p <= kSharedMaxPower && sharedLimitSums(d, ws.top, mean, C, w, e) &&
      sharedAccepted(e, w, tol)) {
    e.status = statusOf(e.value, e.bound, tol);
    return e;
  }
  return carefulWith(d, mean, C, w, tol, ws);
}

// A finite value whose bound came out not a number (an intermediate of the
// error analysis overflowed: values near the largest double) has no known
// bound: it is infinite, which meets only an infinite tolerance.
Estimate settled(Estimate e, const Tolerance& tol) {
  if (std::isfinite(e.value) && std::isnan(e.bound)) {
    e.bound = HUGE_VAL;
    e.status = statusOf(e.value, e.bound, tol);
  }
  return e;
}

// The normalising integral, with the batch's workspace.
Estimate integralWith(const Density& d, double mean, double C, const Tolerance& tol,
                      Workspace& ws) {
  return settled(wholePower(d, mean, C, Power{0.0, 1.0, 0.0}, tol, ws), tol);
}

// A moment by its power: the integral, a constant base, a whole power, or
// quadrature for any other.
Estimate momentOf(const Density& d, double mean, double C, const Power& w, const Tolerance& tol,
                  Workspace& ws) {
  if (w.p == 0.0) return integralWith(d, mean, C, tol, ws);
  if (w.As == 0.0) {
    // A constant base: its power times the normalising integral.
    Estimate r = integralWith(d, mean, C, tol, ws);
    const double c = std::pow(w.bs, w.p);
    r.value = (r.value == 0.0 && std::isfinite(c)) ? 0.0 : c * r.value;
    r.bound = std::fabs(c) * r.bound + kUnit * std::fabs(r.value) + kUnderflow;
    r.status = statusOf(r.value, r.bound, tol);
    return r;
  }
  if (isWhole(w.p) && w.p > 0.0 && w.p <= kMaxWholePower) return wholePower(d, mean, C, w, tol, ws);
  return realMoment(d, mean, C, w, tol, ws);
}

// A moment, with the batch's workspace.
Estimate momentWith(const Density& d, double mean, double C, const Power& w, const Tolerance& tol,
                    Workspace& ws) {
  return settled(momentOf(d, mean, C, w, tol, ws), tol);
}

// Mass, mean and variance, with the batch's workspace.
Posterior posteriorWith(const Density& d, double mean, double C, const Tolerance& tol,
                        Workspace& ws) {
  Posterior r;
  r.mass = integralWith(d, mean, C, tol, ws);
  const double m0 = r.mass.value;
  if (!(m0 > 0.0)) {
    r.mean.value = NAN;
    r.mean.bound = NAN;
    r.mean.status = kUndefined;
    r.variance = r.mean;
    return r;
  }
  // First the offset of the centre from the Gaussian's mean, then once more
  // about the centre found, so the centre is exact to the spread's scale.
  const Estimate first = momentWith(d, mean, C, Power{1.0, -mean, 1.0}, tol, ws);
  const double centre = mean + first.value / m0;
  const Estimate again = momentWith(d, mean, C, Power{1.0, -centre, 1.0}, tol, ws);
  const double shift = again.value / m0;
  const double mu = centre + shift;
  const Estimate second = momentWith(d, mean, C, Power{1.0, -mu, 2.0}, tol, ws);
  const double var = second.value / m0;
  const double relMass = r.mass.bound / m0;
  r.mean.value = mu;
  r.variance.value = var;
  if (!(relMass < 0.5)) {
    // A mass not known to half of itself (one that underflows) leaves no
    // first-order bound on the quotients.
    r.mean.bound = HUGE_VAL;
    r.variance.bound = HUGE_VAL;
  } else {
    r.mean.bound = (again.bound + std::fabs(again.value) * relMass) / m0 + 2.0 * kUnit * std::fabs(mu) +
                   std::fabs(shift) * kUnit;
    // The centre's own error adds its square to the variance.
    r.variance.bound = (second.bound / m0) + std::fabs(var) * (relMass + 2.0 * kUnit) +
                       r.mean.bound * r.mean.bound;
  }
  r.mean.status = statusOf(mu, r.mean.bound, tol);
  r.variance.status = statusOf(var, r.variance.bound, tol);
  return r;
}

}  // namespace

// The careful path alone, for the tests and the fuzzer.
Estimate carefulMoment(const Density& d, double mean, double C, const Power& w,
                       const Tolerance& tol) {
  Workspace ws(d);
  return settled(carefulWith(d, mean, C, w, tol, ws), tol);
}

Estimate integral(const Density& d, double mean, double C, const Tolerance& tol) {
  Workspace ws(d);
  return integralWith(d, mean, C, tol, ws);
}

Estimate moment(const Density& d, double mean, double C, const Power& w, const Tolerance& tol) {
  Workspace ws(d);
  return momentWith(d, mean, C, w, tol, ws);
}

Posterior posterior(const Density& d, double mean, double C, const Tolerance& tol) {
  Workspace ws(d);
  return posteriorWith(d, mean, C, tol, ws);
}

namespace {

// The pairs of a chunk that the threads take as they come.
constexpr std::size_t kPairsPerChunk = 128;

// Runs pair(ws, k) for every k of [0, count) in chunks of kPairsPerChunk on
// up to threads threads, each chunk with its own workspace; an allocation
// that fails in any chunk is thrown here once every begun chunk has ended
// (the runner's rule). A front's interrupt check is asked between chunks.
template <class Pair>
void forPairs(const Density& d, std::size_t count, unsigned threads, const Pair& pair) {
  parallel::forChunks(count, threads, kMinPairsPerThread, kPairsPerChunk,
                      [&](std::size_t begin, std::size_t end) {
                        Workspace ws(d);
                        for (std::size_t k = begin; k < end; ++k) pair(ws, k);
                      });
}

}  // namespace

void integrals(const Density& d, const Normals& n, const Tolerance& tol, Estimate* out, unsigned threads) {
  forPairs(d, n.count, threads, [&](Workspace& ws, std::size_t k) {
    out[k] = integralWith(d, n.mean[k * n.meanStep], n.C[k * n.CStep], tol, ws);
  });
}

void moments(const Density& d, const Normals& n, const Power* powers, std::size_t powerStep,
             const Tolerance& tol, Estimate* out, unsigned threads) {
  forPairs(d, n.count, threads, [&](Workspace& ws, std::size_t k) {
    out[k] = momentWith(d, n.mean[k * n.meanStep], n.C[k * n.CStep], powers[k * powerStep], tol, ws);
  });
}

void posteriors(const Density& d, const Normals& n, const Tolerance& tol, Posterior* out,
                unsigned threads) {
  forPairs(d, n.count, threads, [&](Workspace& ws, std::size_t k) {
    out[k] = posteriorWith(d, n.mean[k * n.meanStep], n.C[k * n.CStep], tol, ws);
  });
}

}  // namespace softexact
