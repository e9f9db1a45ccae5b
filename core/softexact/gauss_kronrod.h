// The 10-point Gauss and 21-point Kronrod rules on one panel, for integrands
// given by their distances from both ends of a stretch.
//
// Rules a caller relies on:
//  - f(u, v) is called at 21 points inside (lo, hi), never at its ends, with
//    u the distance from the stretch's start and v = length - u computed from
//    the end, so that a factor that vanishes at either end keeps its relative
//    accuracy next to it;
//  - |kronrod - gauss| is the error estimate a caller builds on (for smooth
//    integrands it lies far above the Kronrod value's error);
//  - nothing allocates and nothing keeps state.
#ifndef CORE_SOFTEXACT_GAUSS_KRONROD_H
#define CORE_SOFTEXACT_GAUSS_KRONROD_H

namespace softexact {

struct Rule {
  double kronrod = 0.0;
  double gauss = 0.0;
  double magnitude = 0.0;  // the Kronrod rule applied to |f|
};

// Nodes (x >= 0) of the 21-point Kronrod rule on [-1, 1], its weights and the
// weights of the 10-point Gauss rule at the nodes it shares (0 elsewhere).
// Computed with 60-digit arithmetic (tools/gauss_kronrod_nodes.py).
constexpr int kKronrodHalf = 11;
extern const double kKronrodNode[kKronrodHalf];
extern const double kKronrodWeight[kKronrodHalf];
extern const double kGaussWeight[kKronrodHalf];

template <class F>
Rule applyRule(double lo, double hi, double length, F f) {
  const double half = 0.5 * (hi - lo);
  const double centreU = lo + half;
  const double centreV = (length - hi) + half;
  Rule r;
  const double fc = f(centreU, centreV);
  r.kronrod = kKronrodWeight[0] * fc;
  r.magnitude = kKronrodWeight[0] * (fc < 0.0 ? -fc : fc);
  for (int k = 1; k < kKronrodHalf; ++k) {
    const double dx = half * kKronrodNode[k];
    const double f1 = f(centreU - dx, centreV + dx);
    const double f2 = f(centreU + dx, centreV - dx);
    r.kronrod += kKronrodWeight[k] * (f1 + f2);
    r.gauss += kGaussWeight[k] * (f1 + f2);
    r.magnitude += kKronrodWeight[k] * ((f1 < 0.0 ? -f1 : f1) + (f2 < 0.0 ? -f2 : f2));
  }
  r.kronrod *= half;
  r.gauss *= half;
  r.magnitude *= half;
  return r;
}

}  // namespace softexact

#endif
