// Pieces of the normal distribution computed to full relative accuracy: the
// density at a point given by its offset from the mean, the upper tail, the
// probability of an interval and the moments of the standard normal over an
// interval, each with a bound on its rounding error.
//
// Rules a caller relies on:
//  - an offset x - Mean is kept as a double-double and its half square
//    (x - Mean)^2 / (2C) as a double-double too, so exp(-q) keeps its relative
//    accuracy 40 standard deviations out and further (the rounding of a plain
//    t*t/2 would cost t^2 ulps there);
//  - every value comes with an absolute error bound that covers rounding,
//    series truncation and underflow; the bounds are first-order (products of
//    two error terms are below one ulp and covered by the factors used);
//  - nothing allocates, nothing keeps state: every function is safe to call
//    from any number of threads at once.
#ifndef CORE_SOFTEXACT_NORMAL_TAIL_H
#define CORE_SOFTEXACT_NORMAL_TAIL_H

namespace softexact {

// Unit roundoff of a double, 2^-53, and the smallest error term kept for a
// value that may have underflowed (a few subnormal units).
constexpr double kUnit = 1.1102230246251565e-16;
constexpr double kUnderflow = 2.0e-322;

// 1/sqrt(2 pi) and 1/sqrt(2), rounded to double.
constexpr double kInvSqrtTwoPi = 0.3989422804014326779399461;
constexpr double kInvSqrtTwo = 0.7071067811865475244008444;

// A point seen from the mean of a normal density of variance C.
struct Offset {
  double hi = 0.0;    // x - Mean = hi + lo exactly (when finite)
  double lo = 0.0;
  double t = 0.0;     // (x - Mean) / sqrt(C), rounded
  double qhi = 0.0;   // (x - Mean)^2 / (2C) = qhi + qlo
  double qlo = 0.0;
  double e = 0.0;     // exp(-(x - Mean)^2 / (2C)), relative error below 4 units
};

// The offset of x from mean for a normal density of variance C and standard
// deviation sd = sqrt(C).
Offset offsetOf(double x, double mean, double C, double sd);

// The offset halfway between two offsets of the same normal density.
Offset midpointOf(const Offset& a, const Offset& b, double C, double sd);

// A value with an absolute error bound.
struct Bounded {
  double value = 0.0;
  double bound = 0.0;
};

// P(T > t) for a standard normal T and t >= 0, from the point's offset.
Bounded upperTail(const Offset& x);

// P(a < T < b) for the standard normal, b above a: the probability that a
// normal variable falls between two points, with no cancellation (erf sums
// across the mean, tails differences only when the tails differ by a factor
// e, a midpoint series otherwise).
Bounded intervalMass(const Offset& a, const Offset& b, double C, double sd);

// The same point mirrored about the mean.
Offset mirrored(const Offset& x);

// The moments M_k = integral over (a, b) of t^k phi(t) dt of the standard
// normal, k = 0..order, for an interval on the right of the mean:
// 0 <= a.t < b.t, order at most kMaxOrder. Each M_k is non-negative and
// computed without cancellation beyond a small factor that its bound states.
constexpr int kMaxOrder = 20;
void intervalMoments(const Offset& a, const Offset& b, double C, double sd, int order,
                     Bounded* moments);

}  // namespace softexact

#endif
