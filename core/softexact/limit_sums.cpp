#include "core/softexact/soft_exact_paths.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "core/softexact/fast_math.h"
#include "core/softexact/normal_tail.h"

namespace softexact {
namespace {

// What the limits' values carry, relative: the central mass 0.5 erf plus
// its first-order correction (erfCentral and two roundings); the tail
// 0.5 exp(-z^2) (1 - c) erfcx (expNegative, erfcxTable and five roundings);
// the density exp(-z^2) (1 - c) / sqrt(2 pi) (expNegative, four roundings and
// the constant's). A subnormal exponential adds kUnderflow.
constexpr double kCentralError = kErfCentralError + 2.0 * kUnit;
constexpr double kTailError = kExpNegativeError + kErfcxError + 5.0 * kUnit;
constexpr double kPhiError = kExpNegativeError + 4.0 * kUnit;

// A limit with |z| = |x - Mean| / sqrt(2C) below this keeps the central mass
// 0.5 erf(|z|) (erfCentral's range), at or above it the tail 0.5 erfc(|z|)
// (erfcxTable's): near where the errors of the two in a piece's difference
// weigh alike.
constexpr double kCentralZ = 0.84375;
// At or beyond this |z| the tail and exp(-z^2) lie below the smallest
// subnormal number (erfc(27.3) / 2 < 1e-325).
constexpr double kFarZ = 27.3;
// A bound on t^j phi(t) and on the integral of t^j phi beyond |t| for
// |t| >= kFarZ sqrt(2) and j <= kSharedMaxPower + 1: both decrease there,
// and 38.6^5 phi(38.6) < 1e-315.
constexpr double kFarValue = 1e-314;

constexpr double kSqrtTwo = 1.4142135623730950488;
constexpr double kInvSqrtPi = 0.56418958354775628695;
constexpr double kTwoInvSqrtPi = 1.1283791670955125739;

// The code of one limit and of one piece is inlined into the walk, where
// the compiler keeps their values in registers.
#if defined(__GNUC__)
#define SOFTEXACT_INLINE inline __attribute__((always_inline))
#define SOFTEXACT_LAMBDA_INLINE __attribute__((always_inline))
#else
#define SOFTEXACT_INLINE inline
#define SOFTEXACT_LAMBDA_INLINE
#endif

inline void twoSum(double a, double b, double& s, double& err) {
  s = a + b;
  const double bb = s - a;
  err = (a - (s - bb)) + (b - bb);
}

// A double cut into two halves of 26 bits (Veltkamp), so that products of
// halves are exact.
struct Halves {
  double hi = 0.0;
  double lo = 0.0;
};

inline Halves halvesOf(double x) {
  const double c = 134217729.0 * x;  // 2^27 + 1
  Halves h;
  h.hi = c - (c - x);
  h.lo = x - h.hi;
  return h;
}

// a - x * y exactly rounded once, for a within a few units of x * y: the
// product's rounding error by Dekker's method, without a call to fma.
inline double residual(double a, double x, const Halves& y) {
  const Halves hx = halvesOf(x);
  const double p = x * (y.hi + y.lo);
  const double err = ((hx.hi * y.hi - p) + hx.hi * y.lo + hx.lo * y.hi) + hx.lo * y.lo;
  return (a - p) - err;
}

// The normal density seen from the standard coordinate t = (x - Mean) / sd
// and from z = t / sqrt(2).
struct Scale {
  double mean = 0.0;
  double s2 = 0.0;     // sqrt(2C) rounded, and the rest: sqrt(2C) = s2 + s2lo
  double s2lo = 0.0;
  double invS2 = 0.0;
  Halves s2Halves;     // s2 cut for exact products
  double sd = 0.0;     // sqrt(C) rounded, and its reciprocal
  double invSd = 0.0;
};

// What one limit contributes to its two pieces; Powers is how many of
// t^j phi(t) its pieces need (0: none, and no exponential).
template <int Powers>
struct LimitPoint {
  bool right;   // at or right of the mean
  bool tail;    // G is the tail P(T > |t|), else the central mass P(0 < T < |t|)
  bool far;     // |t| >= kFarZ sqrt(2): G and t^j phi below every subnormal
  double G;
  double dG;
  double t;     // (x - Mean) / sd (with Powers > 0)
  double dt;
  double pw[Powers > 0 ? Powers : 1];   // t^j phi(t), j = 0..Powers-1
  double dpw[Powers > 0 ? Powers : 1];
};

// Fills the limit at x (x - Mean must not overflow: the caller checks the
// support's ends once).
template <int Powers>
SOFTEXACT_INLINE void limitPoint(double x, const Scale& n, LimitPoint<Powers>& L) {
  double hi = 0.0;
  double lo = 0.0;
  twoSum(x, -n.mean, hi, lo);
  L.right = hi >= 0.0;
  const double z = hi * n.invS2;
  const double az = std::fabs(z);
  if (!(az < kFarZ)) {
    L.tail = true;
    L.far = true;
    L.G = 0.0;
    L.dG = kUnderflow;
    L.t = z * kSqrtTwo;
    L.dt = 3.0 * kUnit * std::fabs(L.t);
    for (int j = 0; j < Powers; ++j) {
      L.pw[j] = 0.0;
      L.dpw[j] = kFarValue;
    }
    return;
  }
  L.far = false;
  // z* = (hi + lo) / sqrt(2C) = z + dz: the residual of the product is exact.
  const double dz = (residual(hi, z, n.s2Halves) + lo - z * n.s2lo) * n.invS2;
  const double adz = L.right ? dz : -dz;  // the change of |z|
  L.tail = !(az < kCentralZ);
  // exp(-z*^2) = exp(-h^2) exp(-eps) with h the upper 26 bits of z, so that
  // h^2 is exact, and eps = (2h + r) r for the rest r = z* - h, below 2^-25
  // of z: eps < 2^-15 and its series to the cube leaves less than 2^-62.
  double e = 0.0;
  if (Powers > 0 || L.tail) {
    const Halves zh = halvesOf(z);
    const double rest = zh.lo + dz;
    const double eps = (2.0 * zh.hi + rest) * rest;
    e = expNegative(-(zh.hi * zh.hi)) * (1.0 - eps * (1.0 - 0.5 * eps * (1.0 - eps / 3.0)));
  }
  if (L.tail) {
    // The tail erfc(|z*|) / 2 = exp(-z*^2) erfcx(|z*|) / 2, and erfcx grows
    // by 2 z erfcx(z) - 2 / sqrt(pi) per unit of z.
    const double E = erfcxTable(az);
    const double Ez = E + (2.0 * az * E - kTwoInvSqrtPi) * adz;
    L.G = 0.5 * (e * Ez);
    L.dG = kTailError * L.G + kUnderflow;
  } else {
    // The central mass erf(|z*|) / 2 grows by exp(-z^2) / sqrt(pi) per unit
    // of |z|; without the exponential its series to z^6 stands in for it
    // (off by below 0.01).
    const double g = 0.5 * erfCentral(az);
    double slope = 0.0;
    double resid = 0.0;
    if (Powers > 0) {
      slope = e * kInvSqrtPi;
    } else {
      const double y = az * az;
      slope = kInvSqrtPi * (1.0 - y * (1.0 - 0.5 * y * (1.0 - y / 3.0)));
      resid = 0.01 * std::fabs(adz);
    }
    L.G = g + slope * adz;
    L.dG = kCentralError * std::fabs(L.G) + resid + kUnderflow;
  }
  if (Powers > 0) {
    const double phi = e * kInvSqrtTwoPi;
    L.t = (z + dz) * kSqrtTwo;
    L.dt = 3.0 * kUnit * std::fabs(L.t);
    L.pw[0] = phi;
    L.dpw[0] = kPhiError * phi + kUnderflow;
    const double at = std::fabs(L.t);
    for (int j = 1; j < Powers; ++j) {
      L.pw[j] = L.pw[j - 1] * L.t;
      L.dpw[j] = L.dpw[j - 1] * at + std::fabs(L.pw[j - 1]) * L.dt + kUnit * std::fabs(L.pw[j]);
    }
  }
}

// P(0 < T < |t|) of a limit and its bound: the central mass itself, or a
// half less the tail.
template <int Powers>
inline void centralMass(const LimitPoint<Powers>& L, double& D, double& dD) {
  if (L.tail) {
    D = 0.5 - L.G;
    dD = L.dG + kUnit * D;
  } else {
    D = L.G;
    dD = L.dG;
  }
}

// The moments M_k = integral over the piece of t^k phi(t) dt, k = 0..Powers,
// with their bounds: M_0 from the limits' tails or central masses, the others
// by the recurrence M_k = (k - 1) M_{k-2} + a^{k-1} phi(a) - b^{k-1} phi(b).
template <int Powers>
inline void pieceMoments(const LimitPoint<Powers>& a, const LimitPoint<Powers>& b, double* M,
                         double* dM) {
  if (a.right == b.right && a.tail && b.tail) {
    M[0] = a.right ? a.G - b.G : b.G - a.G;
    dM[0] = a.dG + b.dG + kUnit * std::fabs(M[0]);
  } else {
    double Da = 0.0, dDa = 0.0, Db = 0.0, dDb = 0.0;
    centralMass(a, Da, dDa);
    centralMass(b, Db, dDb);
    if (a.right == b.right) {
      M[0] = a.right ? Db - Da : Da - Db;
    } else {
      M[0] = Da + Db;
    }
    dM[0] = dDa + dDb + kUnit * std::fabs(M[0]);
  }
  if (Powers < 1) return;
  M[1] = a.pw[0] - b.pw[0];
  dM[1] = a.dpw[0] + b.dpw[0] + kUnit * std::fabs(M[1]);
  for (int k = 2; k <= Powers; ++k) {
    const double carried = static_cast<double>(k - 1) * M[k - 2];
    M[k] = (carried + a.pw[k - 1]) - b.pw[k - 1];
    dM[k] = static_cast<double>(k - 1) * dM[k - 2] + a.dpw[k - 1] + b.dpw[k - 1] +
            3.0 * kUnit * (std::fabs(carried) + std::fabs(a.pw[k - 1]) + std::fabs(b.pw[k - 1]));
  }
}

// Limit i of a density (as limitOf in soft_exact.cpp, here inline).
inline double limitAt(const Density& d, std::size_t i) {
  if (!d.grid) return d.limits[i];
  if (i == d.pieces) return d.limits[2];
  return d.limits[0] + static_cast<double>(i) * d.limits[1];
}

// The piece that holds the mean, limit c <= mean < limit c + 1: -1 when the
// mean lies left of the support, pieces when at or right of its end.
long pieceOfMean(const Density& d, double mean) {
  const long N = static_cast<long>(d.pieces);
  long c = 0;
  if (d.grid) {
    const double at = std::floor((mean - d.limits[0]) / d.limits[1]);
    c = at < -1.0 ? -1 : (at > static_cast<double>(N) ? N : static_cast<long>(at));
  } else {
    // The last limit at or below the mean, by halving a range whose length
    // is the same for every mean (so the steps take no branches).
    long base = -1;  // limit base <= mean, or base = -1
    long length = N + 2;
    while (length > 1) {
      const long half = length / 2;
      const long mid = base + half;
      base = (mid <= N && d.limits[mid] <= mean) ? mid : base;
      length -= half;
    }
    c = base;
  }
  while (c >= 0 && limitAt(d, static_cast<std::size_t>(c)) > mean) --c;
  while (c < N && limitAt(d, static_cast<std::size_t>(c + 1)) <= mean) ++c;
  return c;
}

// Below this fraction of the sum so far, what lies beyond a limit (at most
// the largest density value times the tail moments there) is left out of the
// value and put into the bound.
constexpr double kNegligible = 8.673617379884035e-19;  // 2^-60

// The highest moment of t a piece needs: a linear piece one more than p.
template <int P, bool Linear>
struct WalkOrder {
  static constexpr int value = P + (Linear ? 1 : 0);
};

// The sums of t^k s(t) phi(t), k = 0..P, over a density's pieces, taken
// outward from the mean on both sides, each side until what lies beyond is
// negligible; then the result from those sums. Everything is kept in locals
// of this one function so that the sums stay in registers.
template <int P, bool Linear>
bool walkSums(const Density& d, double top, double mean, const Scale& n, const double* coef,
              Estimate& out) {
  using Point = LimitPoint<WalkOrder<P, Linear>::value>;
  double sum[P + 1];
  double carry[P + 1];
  double dU[P + 1];  // includes a unit of every term's magnitude
  for (int k = 0; k <= P; ++k) sum[k] = carry[k] = dU[k] = 0.0;
  double terms = 0.0;
  double truncated = 0.0;  // bound on what was left out, in the result's units
  const double* values = d.values;

  // Adds piece i between its limits a (left) and b (right), values sa, sb.
  auto addPiece = [&](std::size_t i, const Point& a, const Point& b, double sa,
                      double sb) SOFTEXACT_LAMBDA_INLINE {
    if (Linear && a.far && b.far && a.right == b.right) {
      // The whole piece lies where phi is below every subnormal number.
      const double high = sa > sb ? sa : sb;
      for (int k = 0; k <= P; ++k) dU[k] += 2.0 * high * kFarValue + kUnderflow;
      return true;
    }
    double M[WalkOrder<P, Linear>::value + 1];
    double dM[WalkOrder<P, Linear>::value + 1];
    pieceMoments(a, b, M, dM);
    terms += 1.0;
    if (!Linear) {
      for (int k = 0; k <= P; ++k) {
        const double term = sa * M[k];
        double err = 0.0;
        twoSum(sum[k], term, sum[k], err);
        carry[k] += err;
        dU[k] += sa * dM[k] + kUnit * std::fabs(term) + kUnderflow;
      }
      return true;
    }
    // s = alpha + beta t on the piece, anchored at the end nearer the mean.
    const double span = (limitAt(d, i + 1) - limitAt(d, i)) * n.invSd;
    if (!(span > 0.0) || !std::isfinite(span)) return false;
    const double beta = (sb - sa) / span;
    // A slope below the normal numbers has lost its digits.
    if (sb != sa && !(std::fabs(beta) >= 2.2250738585072014e-308)) return false;
    const bool anchorA = std::fabs(a.t) <= std::fabs(b.t);
    const Point& an = anchorA ? a : b;
    const double sn = anchorA ? sa : sb;
    const double bt = beta * an.t;
    const double alpha = sn - bt;
    const double aAlpha = std::fabs(alpha);
    const double aBeta = std::fabs(beta);
    const double dBeta = 5.5 * kUnit * aBeta;
    const double dAlpha =
        dBeta * std::fabs(an.t) + aBeta * an.dt + kUnit * (std::fabs(bt) + aAlpha) + kUnderflow;
    for (int k = 0; k <= P; ++k) {
      const double ta = alpha * M[k];
      const double tb = beta * M[k + 1];
      const double term = ta + tb;
      double err = 0.0;
      twoSum(sum[k], term, sum[k], err);
      carry[k] += err;
      dU[k] += aAlpha * dM[k] + aBeta * dM[k + 1] + dAlpha * std::fabs(M[k]) +
               dBeta * std::fabs(M[k + 1]) + 2.0 * kUnit * (std::fabs(ta) + std::fabs(tb)) + kUnderflow;
    }
    return true;
  };

  // Whether everything beyond a tail limit, away from the mean, is below
  // kNegligible of the sums so far; if so it goes into the bound: at most
  // top times the sum over k of |coef_k| times the tail moments
  // TM_k = (k - 1) TM_{k-2} + |t|^{k-1} phi(t), TM_0 = the tail, TM_1 = phi.
  // The coefficients over the largest of them, so that the test below
  // cannot lose them (or the sums they weigh) below the normal numbers.
  double largest = 0.0;
  for (int k = 0; k <= P; ++k) largest = std::fabs(coef[k]) > largest ? std::fabs(coef[k]) : largest;
  double weight[P + 1];
  for (int k = 0; k <= P; ++k) weight[k] = std::fabs(coef[k]) / largest;

  // Whether everything beyond a tail limit, away from the mean, is below
  // kNegligible of the sums so far; if so it goes into the bound: at most
  // top times the sum over k of |coef_k| times the tail moments
  // TM_k = (k - 1) TM_{k-2} + |t|^{k-1} phi(t), TM_0 = the tail, TM_1 = phi.
  auto beyondIsNegligible = [&](const Point& L) SOFTEXACT_LAMBDA_INLINE {
    if (!L.tail) return false;
    double tm[P + 1];
    tm[0] = L.G + L.dG;
    double beyond = weight[0] * (2.0 * top * tm[0]);
    double scale = weight[0] * std::fabs(sum[0]);
    for (int k = 1; k <= P; ++k) {
      const double edge = std::fabs(L.pw[k - 1]) + L.dpw[k - 1];
      tm[k] = (k >= 2 ? static_cast<double>(k - 1) * tm[k - 2] : 0.0) + edge;
      beyond += weight[k] * (2.0 * top * tm[k]);
      scale += weight[k] * std::fabs(sum[k]);
    }
    if (!(beyond <= kNegligible * scale)) return false;
    truncated += beyond * largest + kUnderflow;
    return true;
  };

  const long c = pieceOfMean(d, mean);
  const std::size_t first = c < 0 ? 0 : static_cast<std::size_t>(c);
  Point inner;
  Point outer;
  Point next;
  Point start;
  bool haveStart = false;

  // One side of the mean: count pieces outward from it (right: first,
  // first + 1, ..; left: first - 1, first - 2, ..), the inner limit of each
  // the outer one of the piece before. Two limits are computed at a time, so
  // that the second's arithmetic overlaps the first's special functions.
  auto side = [&](bool right, std::size_t count, bool haveInner) {
    std::size_t j = 0;
    while (j < count) {
      const std::size_t i = right ? first + j : first - 1 - j;
      const double sa = values[i];
      const double sb = Linear ? values[i + 1] : sa;
      if (sa == 0.0 && sb == 0.0) {
        haveInner = false;
        ++j;
        continue;
      }
      if (!haveInner) {
        limitPoint(limitAt(d, right ? i : i + 1), n, inner);
        if (right && j == 0) {
          start = inner;
          haveStart = true;
        }
      }
      limitPoint(limitAt(d, right ? i + 1 : i), n, outer);
      const std::size_t i2 = right ? i + 1 : i - 1;
      double sa2 = 0.0;
      double sb2 = 0.0;
      bool two = false;
      if (j + 1 < count) {
        sa2 = values[i2];
        sb2 = Linear ? values[i2 + 1] : sa2;
        two = !(sa2 == 0.0 && sb2 == 0.0);
      }
      if (two) limitPoint(limitAt(d, right ? i2 + 1 : i2), n, next);
      if (!addPiece(i, right ? inner : outer, right ? outer : inner, sa, sb)) return false;
      if (beyondIsNegligible(outer)) return true;
      if (!two) {
        inner = outer;
        haveInner = true;
        ++j;
        continue;
      }
      if (!addPiece(i2, right ? outer : next, right ? next : outer, sa2, sb2)) return false;
      if (beyondIsNegligible(next)) return true;
      inner = next;
      haveInner = true;
      j += 2;
    }
    return true;
  };
  if (!side(true, d.pieces - first, false)) return false;
  const bool shared = c >= 0 && first < d.pieces && haveStart;
  if (shared) inner = start;
  if (!side(false, first, shared)) return false;

  // Each sum is within a unit of its exact value plus (n u)^2 times the sum
  // of its terms' magnitudes (Sum2 of Ogita, Rump and Oishi), and dU holds a
  // unit of those magnitudes: 2 n^2 u dU covers that part. Every product
  // that may fall below the normal numbers (a term, a bound's term, a
  // coefficient's) has added or adds kUnderflow, which is what it can lose.
  const double second = 1.0 + 2.0 * terms * terms * kUnit;
  double value = 0.0;
  double bound = 0.0;
  if (P == 0) {
    value = sum[0] + carry[0];
    bound = dU[0] * second + kUnit * std::fabs(value);
  } else {
    double scale = 0.0;
    for (int k = 0; k <= P; ++k) {
      const double Uk = sum[k] + carry[k];
      value += coef[k] * Uk;
      scale += std::fabs(coef[k] * Uk);
      bound += std::fabs(coef[k]) * (dU[k] * second + kUnit * std::fabs(Uk));
    }
    // The coefficients' rounding, (3p + 1) units at most, and the sum's.
    bound += static_cast<double>(4 * P + 3) * kUnit * scale + (P + 1) * kUnderflow;
  }
  bound += truncated;
  if (!std::isfinite(value) || !std::isfinite(bound)) return false;
  out.value = value;
  out.bound = bound;
  return true;
}

// The walk for a power, by the density's shape.
template <int P>
bool walkSums(const Density& d, double top, double mean, const Scale& n, const double* coef,
              Estimate& out) {
  if (d.shape == Shape::linear) return walkSums<P, true>(d, top, mean, n, coef, out);
  return walkSums<P, false>(d, top, mean, n, coef, out);
}

}  // namespace

// The largest of the density's values: what lies beyond a limit is at most it
// times the normal's tail moments there.
double densityTop(const Density& d) {
  const std::size_t n = d.pieces + (d.shape == Shape::linear ? 1 : 0);
  double top = 0.0;
  for (std::size_t i = 0; i < n; ++i) top = d.values[i] > top ? d.values[i] : top;
  return top;
}

// The whole power's integral from each limit computed once, or false where
// the sums cannot bound their rounding (see soft_exact_paths.h).
bool sharedLimitSums(const Density& d, double top, double mean, double C, const Power& w,
                     Estimate& out) {
  if (!(C >= kSharedMinC && C <= kSharedMaxC)) return false;
  if (!(w.p >= 0.0 && w.p <= kSharedMaxPower) || std::floor(w.p) != w.p) return false;
  const int p = static_cast<int>(w.p);
  if (p > 0 && w.As == 0.0) return false;
  // Every offset x - Mean must be finite: the support's ends bound them.
  const double ends = std::fabs(limitAt(d, 0)) > std::fabs(limitAt(d, d.pieces))
                          ? std::fabs(limitAt(d, 0))
                          : std::fabs(limitAt(d, d.pieces));
  if (!(std::fabs(mean) + ends <= 1e308)) return false;

  Scale n;
  n.mean = mean;
  const double twoC = 2.0 * C;
  n.s2 = std::sqrt(twoC);
  n.s2Halves = halvesOf(n.s2);
  n.s2lo = residual(twoC, n.s2, n.s2Halves) / (2.0 * n.s2);
  n.invS2 = 1.0 / n.s2;
  if (p > 0 || d.shape == Shape::linear) {
    n.sd = std::sqrt(C);
    n.invSd = 1.0 / n.sd;
  }

  // (Y0 + Y1 t)^p = sum of coef_k t^k, with Y0 the base at the mean and
  // Y1 = As sd.
  double coef[kSharedMaxPower + 1] = {1.0};
  if (p > 0) {
    const double Y0 = std::fma(w.As, mean, w.bs);
    const double Y1 = w.As * n.sd;
    double y0pow[kSharedMaxPower + 1];
    double y1pow[kSharedMaxPower + 1];
    y0pow[0] = 1.0;
    y1pow[0] = 1.0;
    for (int k = 1; k <= p; ++k) {
      y0pow[k] = y0pow[k - 1] * Y0;
      y1pow[k] = y1pow[k - 1] * Y1;
    }
    double binom = 1.0;
    for (int k = 0; k <= p; ++k) {
      coef[k] = binom * y0pow[p - k] * y1pow[k];
      binom = binom * static_cast<double>(p - k) / static_cast<double>(k + 1);
    }
    // Their rounding is a few units only while no factor or product falls
    // below the normal numbers (Y0 = 0 exactly is fine: fma rounds once).
    const double tiny = 2.2250738585072014e-308;
    for (int k = 0; k <= p; ++k) {
      const bool lost = (y1pow[k] != 0.0 && std::fabs(y1pow[k]) < tiny) ||
                        (y0pow[k] != 0.0 && std::fabs(y0pow[k]) < tiny) ||
                        (coef[k] != 0.0 && std::fabs(coef[k]) < tiny) ||
                        (coef[k] == 0.0 && Y0 != 0.0);
      if (lost || !std::isfinite(coef[k])) return false;
    }
    if (Y1 == 0.0) return false;
  }

  switch (p) {
    case 0: return walkSums<0>(d, top, mean, n, coef, out);
    case 1: return walkSums<1>(d, top, mean, n, coef, out);
    case 2: return walkSums<2>(d, top, mean, n, coef, out);
    case 3: return walkSums<3>(d, top, mean, n, coef, out);
    default: return walkSums<4>(d, top, mean, n, coef, out);
  }
}

}  // namespace softexact
