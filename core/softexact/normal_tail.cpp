#include "core/softexact/normal_tail.h"

#include <cmath>

namespace softexact {
namespace {

constexpr double kSqrtHalfPi = 1.2533141373155002512078826;

// a + b = s + err exactly.
inline void twoSum(double a, double b, double& s, double& err) {
  s = a + b;
  const double bb = s - a;
  err = (a - (s - bb)) + (b - bb);
}

// The offset hi + lo (a double-double, |lo| at most half an ulp of hi).
Offset offsetFromPair(double hi, double lo, double C, double sd) {
  Offset o;
  o.hi = hi;
  o.lo = lo;
  o.t = hi / sd + lo / sd;
  const double p = hi * hi;
  if (!std::isfinite(p)) {
    o.qhi = HUGE_VAL;
    o.e = 0.0;
    return o;
  }
  const double pLo = std::fma(hi, hi, -p) + 2.0 * hi * lo;
  const double z = p / C;
  if (!std::isfinite(z)) {
    o.qhi = HUGE_VAL;
    o.e = 0.0;
    return o;
  }
  const double r = std::fma(-z, C, p);
  const double zLo = (r + pLo) / C;
  o.qhi = 0.5 * z;
  o.qlo = 0.5 * zLo;
  o.e = std::exp(-o.qhi) * (1.0 - o.qlo);
  return o;
}

// The Mills ratio Q(t) / phi(t) for t >= 1.5: from erfc and the exponential
// of an exact square below 20, from its asymptotic series above.
double millsRatio(double t) {
  if (t < 20.0) {
    const double z = t * kInvSqrtTwo;
    const double zz = z * z;
    const double zzLo = std::fma(z, z, -zz);
    return kSqrtHalfPi * std::erfc(z) * (std::exp(zz) * (1.0 + zzLo));
  }
  const double w = 1.0 / (t * t);
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= -(2.0 * k - 1.0) * w;
    sum += term;
    if (std::fabs(term) < 1e-19) break;
  }
  return sum / t;
}

// The moments of an interval on the right of the mean whose tails differ by
// less than a factor e: a series about its midpoint of terms He_j(tm) h^j / j!,
// all well inside the radius of convergence.
void nearMoments(const Offset& a, const Offset& b, double C, double sd, int order,
                 Bounded* out) {
  const Offset mid = midpointOf(a, b, C, sd);
  const double tm = mid.t;
  double dHi = 0.0;
  double dLo = 0.0;
  twoSum(b.hi, -a.hi, dHi, dLo);
  const double h = 0.5 * ((dHi + (dLo + (b.lo - a.lo))) / sd);
  double sums[kMaxOrder + 1] = {};
  double scales[kMaxOrder + 1] = {};
  // G_j = He_j(tm) h^j / j!, by the Hermite recurrence.
  double gPrev = 0.0;
  double g = 1.0;
  double tail = 0.0;
  const double th = tm * h;
  const double hh = h * h;
  for (int j = 0; j < 80; ++j) {
    const double signed_g = (j % 2 == 0) ? g : -g;
    for (int i = j % 2; i <= order; i += 2) {
      sums[i] += signed_g / (i + j + 1);
      scales[i] += std::fabs(g) / (i + j + 1);
    }
    const double gNext = (th * g - hh * gPrev) / (j + 1);
    gPrev = g;
    g = gNext;
    if (j >= 2 && std::fabs(gPrev) + std::fabs(g) < 4e-18) {
      tail = 2.0 * (std::fabs(gPrev) + std::fabs(g));
      break;
    }
  }
  double w[kMaxOrder + 1];
  double wScale[kMaxOrder + 1];
  double hPow = 2.0 * h;
  for (int i = 0; i <= order; ++i) {
    w[i] = hPow * sums[i];
    wScale[i] = hPow * (scales[i] + tail);
    hPow *= h;
  }
  const double phi = mid.e * kInvSqrtTwoPi;
  for (int k = 0; k <= order; ++k) {
    double v = 0.0;
    double s = 0.0;
    double binom = 1.0;
    double tPow = 1.0;
    // sum over i of binom(k, i) tm^(k - i) W_i, from i = k down.
    for (int i = k; i >= 0; --i) {
      v += binom * tPow * w[i];
      s += binom * tPow * wScale[i];
      binom = binom * i / (k - i + 1);
      tPow *= tm;
    }
    out[k].value = phi * v;
    out[k].bound = (32.0 + 4.0 * k) * kUnit * phi * s + phi * (tail * 2.0) +
                   4.0 * kUnderflow * std::pow(1.0 + std::fabs(tm) + h, k);
  }
}

}  // namespace

Offset offsetOf(double x, double mean, double C, double sd) {
  double hi = 0.0;
  double lo = 0.0;
  twoSum(x, -mean, hi, lo);
  if (!std::isfinite(hi)) {
    Offset o;
    o.hi = hi;
    o.t = hi;
    o.qhi = HUGE_VAL;
    o.e = 0.0;
    return o;
  }
  return offsetFromPair(hi, lo, C, sd);
}

Offset midpointOf(const Offset& a, const Offset& b, double C, double sd) {
  double hi = 0.0;
  double lo = 0.0;
  twoSum(a.hi, b.hi, hi, lo);
  lo += a.lo + b.lo;
  const double s = hi + lo;
  lo -= s - hi;
  return offsetFromPair(0.5 * s, 0.5 * lo, C, sd);
}

Offset mirrored(const Offset& x) {
  Offset m = x;
  m.hi = -x.hi;
  m.lo = -x.lo;
  m.t = -x.t;
  return m;
}

Bounded upperTail(const Offset& x) {
  Bounded r;
  const double t = x.t;
  if (t < 1.5) {
    r.value = 0.5 * std::erfc(t * kInvSqrtTwo);
    r.bound = 16.0 * kUnit * r.value;
  } else if (x.e == 0.0) {
    r.value = 0.0;
    r.bound = kUnderflow;
  } else {
    r.value = x.e * millsRatio(t) * kInvSqrtTwoPi;
    r.bound = 24.0 * kUnit * r.value + kUnderflow;
  }
  return r;
}

Bounded intervalMass(const Offset& a, const Offset& b, double C, double sd) {
  if (a.t < 0.0 && b.t > 0.0) {
    Bounded r;
    r.value = 0.5 * (std::erf(-a.t * kInvSqrtTwo) + std::erf(b.t * kInvSqrtTwo));
    r.bound = 8.0 * kUnit * r.value;
    return r;
  }
  Bounded m;
  if (a.t >= 0.0) {
    intervalMoments(a, b, C, sd, 0, &m);
  } else {
    intervalMoments(mirrored(b), mirrored(a), C, sd, 0, &m);
  }
  return m;
}

void intervalMoments(const Offset& a, const Offset& b, double C, double sd, int order,
                     Bounded* out) {
  const double rise = (b.qhi - a.qhi) + (b.qlo - a.qlo);
  if (!(rise >= 1.0)) {
    nearMoments(a, b, C, sd, order, out);
    return;
  }
  const Bounded qa = upperTail(a);
  const Bounded qb = upperTail(b);
  out[0].value = qa.value - qb.value;
  out[0].bound = qa.bound + qb.bound + kUnit * out[0].value;
  if (order == 0) return;
  const double phiA = a.e * kInvSqrtTwoPi;
  const double phiB = b.e * kInvSqrtTwoPi;
  out[1].value = phiA - phiB;
  out[1].bound = 6.0 * kUnit * (phiA + phiB) + kUnderflow;
  // t^(k-1) phi at both ends, by powers that start at t^1.
  // The ends' powers also scale the underflow of phi in the subnormal range.
  double endA = phiA;
  double endB = phiB;
  double powA = 1.0;
  double powB = 1.0;
  for (int k = 2; k <= order; ++k) {
    endA *= a.t;
    endB = (phiB == 0.0) ? 0.0 : endB * b.t;
    powA *= a.t;
    powB = (phiB == 0.0) ? 0.0 : powB * b.t;
    const double carried = (k - 1) * out[k - 2].value;
    out[k].value = carried + endA - endB;
    out[k].bound = (k - 1) * out[k - 2].bound +
                   (k + 8) * kUnit * (std::fabs(carried) + endA + endB) +
                   4.0 * kUnderflow * (1.0 + powA + powB);
  }
}

}  // namespace softexact
