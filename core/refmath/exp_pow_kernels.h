// The exponential and the power of the GNU C Library 2.36 for x86-64
// (sysdeps/ieee754/dbl-64/e_exp.c and e_pow.c, Copyright (C) 2018-2022 Free
// Software Foundation, Inc., LGPL 2.1 or later, used here under the GPL 3 or
// later), operation for operation, in both of the library's builds:
//
// - kFused = false: the plain build (SSE2, and its AVX encoding), where every
//   operation of the library's source is rounded on its own;
// - kFused = true: the build with fused multiply-adds (FMA3 with AVX2, or
//   FMA4). There the compiler fused each product whose only use is a sum in
//   the same block, and the source takes its __FP_FAST_FMA paths; each fma()
//   below stands where the library's machine code has one, and every other
//   product is rounded on its own, as there.
//
// Every function here is always inlined, so that a kernel takes the
// instruction set of the function it is inlined into: the fused kernels must
// be inlined only into functions compiled for FMA3 or FMA4, where fma() is one
// instruction (exp_pow.cpp). Nothing here reads or writes the floating-point
// environment; the rounding mode must be to nearest, as everywhere in the
// toolbox. errno is never set. Internal to core/refmath.
#ifndef CORE_REFMATH_EXP_POW_KERNELS_H
#define CORE_REFMATH_EXP_POW_KERNELS_H

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/refmath/glibc_data.h"

#if defined(__GNUC__)
#define REFMATH_INLINE inline __attribute__((always_inline))
#else
#define REFMATH_INLINE inline
#endif

namespace refmath {
namespace glibc {

REFMATH_INLINE std::uint64_t asUint64(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

REFMATH_INLINE double asDouble(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// The sign and exponent bits.
REFMATH_INLINE std::uint32_t top12(double x) { return static_cast<std::uint32_t>(asUint64(x) >> 52); }

// a * b + c: one rounding in the fused build, two in the plain one.
template <bool kFused>
REFMATH_INLINE double mulAdd(double a, double b, double c) {
#if defined(__GNUC__)
  if constexpr (kFused) return __builtin_fma(a, b, c);
#endif
  return a * b + c;
}

// The library's results of overflow and underflow (its __math_oflow and
// __math_uflow): an infinity or a zero, negative when sign is not zero.
REFMATH_INLINE double overflowed(std::uint32_t sign) {
  return sign != 0 ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
}
REFMATH_INLINE double underflowed(std::uint32_t sign) { return sign != 0 ? -0.0 : 0.0; }

// x86's default not-a-number, what the library's (x - x) / (x - x) gives for
// an invalid power of a finite x.
REFMATH_INLINE double invalid() { return asDouble(0xfff8000000000000ull); }

// True for a signalling not-a-number.
REFMATH_INLINE bool isSignaling(double x) {
  return 2 * (asUint64(x) ^ 0x0008000000000000ull) > 2 * 0x7ff8000000000000ull;
}

// The polynomial of exp(r) - 1 less r, plus tail.
template <bool kFused>
REFMATH_INLINE double expPolynomial(double r, double tail) {
  const double r2 = r * r;
  if constexpr (kFused) {
    return mulAdd<true>(r2 * r2, mulAdd<true>(r, kExpC5, kExpC4),
                        mulAdd<true>(r2, mulAdd<true>(r, kExpC3, kExpC2), tail + r));
  }
  return tail + r + r2 * (kExpC2 + r * kExpC3) + r2 * r2 * (kExpC4 + r * kExpC5);
}

// scale * (1 + tmp) where the exponent of scale (bits sbits, exponent
// adjustment k in the low half of ki) may have overflowed: results near the
// overflow threshold and in the subnormal range (exp's specialcase).
template <bool kFused>
REFMATH_INLINE double expScaledSpecial(double tmp, std::uint64_t sbits, std::uint64_t ki) {
  if ((ki & 0x80000000u) == 0) {
    sbits -= 1009ull << 52;
    const double scale = asDouble(sbits);
    return 0x1p1009 * mulAdd<kFused>(scale, tmp, scale);
  }
  sbits += 1022ull << 52;
  const double scale = asDouble(sbits);
  // One product for both sums, rounded on its own in both builds: the fused
  // build computes it once and so cannot fuse it into either sum.
  const double scaledTmp = scale * tmp;
  double y = scale + scaledTmp;
  if (y < 1.0) {
    double lo = scale - y + scaledTmp;
    const double hi = 1.0 + y;
    lo = 1.0 - hi + y + lo;
    y = (hi + lo) - 1.0;
    if (y == 0.0) y = 0.0;
  }
  return 0x1p-1022 * y;
}

// exp(x): the library's __exp.
template <bool kFused>
REFMATH_INLINE double expKernel(double x) {
  std::uint32_t abstop = top12(x) & 0x7ff;
  if (abstop - top12(0x1p-54) >= top12(512.0) - top12(0x1p-54)) {
    if (abstop - top12(0x1p-54) >= 0x80000000u) return 1.0 + x;  // tiny x
    if (abstop >= top12(1024.0)) {
      if (asUint64(x) == asUint64(-std::numeric_limits<double>::infinity())) return 0.0;
      if (abstop >= top12(std::numeric_limits<double>::infinity())) return 1.0 + x;
      return (asUint64(x) >> 63) != 0 ? underflowed(0) : overflowed(0);
    }
    abstop = 0;  // large |x|: the special scaling below
  }
  double kd;
  if constexpr (kFused) {
    kd = mulAdd<true>(kInvLn2N, x, kShift);
  } else {
    const double z = kInvLn2N * x;
    kd = z + kShift;
  }
  const std::uint64_t ki = asUint64(kd);
  kd -= kShift;
  double r;
  if constexpr (kFused) {
    r = mulAdd<true>(kd, kNegLn2LoN, mulAdd<true>(kd, kNegLn2HiN, x));
  } else {
    r = x + kd * kNegLn2HiN + kd * kNegLn2LoN;
  }
  const std::uint64_t idx = 2 * (ki % kExpTableSize);
  const std::uint64_t top = ki << (52 - kExpTableBits);
  const double tail = asDouble(kExpTable[idx]);
  const std::uint64_t sbits = kExpTable[idx + 1] + top;
  const double tmp = expPolynomial<kFused>(r, tail);
  if (abstop == 0) return expScaledSpecial<kFused>(tmp, sbits, ki);
  const double scale = asDouble(sbits);
  return mulAdd<kFused>(scale, tmp, scale);
}

// The power's scale * (1 + tmp) where the exponent of scale may have
// overflowed; sbits carries the result's sign (pow's specialcase).
template <bool kFused>
REFMATH_INLINE double powScaledSpecial(double tmp, std::uint64_t sbits, std::uint64_t ki) {
  if ((ki & 0x80000000u) == 0) {
    sbits -= 1009ull << 52;
    const double scale = asDouble(sbits);
    return 0x1p1009 * mulAdd<kFused>(scale, tmp, scale);
  }
  sbits += 1022ull << 52;
  const double scale = asDouble(sbits);
  const double scaledTmp = scale * tmp;  // as in expScaledSpecial
  double y = scale + scaledTmp;
  if ((y < 0.0 ? -y : y) < 1.0) {
    const double one = y < 0.0 ? -1.0 : 1.0;
    double lo = scale - y + scaledTmp;
    const double hi = one + y;
    lo = one - hi + y + lo;
    y = (hi + lo) - one;
    if (y == 0.0) y = asDouble(sbits & 0x8000000000000000ull);
  }
  return 0x1p-1022 * y;
}

// The sign of the power's result in the exponent's bits: negative when set.
constexpr std::uint32_t kSignBias = 0x800u << kExpTableBits;

// sign * exp(x + xtail), |xtail| < 2^-8 / N: the power's exp_inline.
template <bool kFused>
REFMATH_INLINE double expWithTail(double x, double xtail, std::uint32_t signBias) {
  std::uint32_t abstop = top12(x) & 0x7ff;
  if (abstop - top12(0x1p-54) >= top12(512.0) - top12(0x1p-54)) {
    if (abstop - top12(0x1p-54) >= 0x80000000u) {
      const double one = 1.0 + x;
      return signBias != 0 ? -one : one;
    }
    if (abstop >= top12(1024.0))
      return (asUint64(x) >> 63) != 0 ? underflowed(signBias) : overflowed(signBias);
    abstop = 0;
  }
  double kd;
  if constexpr (kFused) {
    kd = mulAdd<true>(kInvLn2N, x, kShift);
  } else {
    const double z = kInvLn2N * x;
    kd = z + kShift;
  }
  const std::uint64_t ki = asUint64(kd);
  kd -= kShift;
  double r;
  if constexpr (kFused) {
    r = mulAdd<true>(kd, kNegLn2LoN, mulAdd<true>(kd, kNegLn2HiN, x));
  } else {
    r = x + kd * kNegLn2HiN + kd * kNegLn2LoN;
  }
  r += xtail;
  const std::uint64_t idx = 2 * (ki % kExpTableSize);
  const std::uint64_t top = (ki + signBias) << (52 - kExpTableBits);
  const double tail = asDouble(kExpTable[idx]);
  const std::uint64_t sbits = kExpTable[idx + 1] + top;
  const double tmp = expPolynomial<kFused>(r, tail);
  if (abstop == 0) return powScaledSpecial<kFused>(tmp, sbits, ki);
  const double scale = asDouble(sbits);
  return mulAdd<kFused>(scale, tmp, scale);
}

// log(x) = y + tail with about 15 more bits in tail, for the bits ix of a
// positive normal x (a subnormal one normalised with the sign bit as part of
// the exponent): the power's log_inline.
template <bool kFused>
REFMATH_INLINE double logWithTail(std::uint64_t ix, double& tailOut) {
  constexpr std::uint64_t kOff = 0x3fe6955500000000ull;
  const double* const A = kPowLogPoly;
  const std::uint64_t tmp = ix - kOff;
  const int i = static_cast<int>((tmp >> (52 - kPowLogTableBits)) % kPowLogTableSize);
  const int k = static_cast<int>(static_cast<std::int64_t>(tmp) >> 52);  // arithmetic shift
  const std::uint64_t iz = ix - (tmp & 0xfffull << 52);
  const double z = asDouble(iz);
  const double kd = static_cast<double>(k);
  const double invc = kPowLogTable[i].invc;
  const double logc = kPowLogTable[i].logc;
  const double logctail = kPowLogTable[i].logctail;

  // r = z/c - 1, exact.
  double r;
  double rhi = 0.0;
  double rlo = 0.0;
  if constexpr (kFused) {
    r = mulAdd<true>(z, invc, -1.0);
  } else {
    const double zhi = asDouble((iz + (1ull << 31)) & (~0ull << 32));
    const double zlo = z - zhi;
    rhi = zhi * invc - 1.0;
    rlo = zlo * invc;
    r = rhi + rlo;
  }

  const double t1 = mulAdd<kFused>(kd, kLn2Hi, logc);
  const double t2 = t1 + r;
  const double lo1 = mulAdd<kFused>(kd, kLn2Lo, logctail);
  const double lo2 = t1 - t2 + r;

  const double ar = A[0] * r;
  const double ar2 = r * ar;
  const double ar3 = r * ar2;
  double hi;
  double lo3;
  double lo4;
  if constexpr (kFused) {
    hi = t2 + ar2;
    lo3 = mulAdd<true>(ar, r, -ar2);
    lo4 = t2 - hi + ar2;
  } else {
    const double arhi = A[0] * rhi;
    const double arhi2 = rhi * arhi;
    hi = t2 + arhi2;
    lo3 = rlo * (ar + arhi);
    lo4 = t2 - hi + arhi2;
  }
  double lo;
  if constexpr (kFused) {
    const double inner =
        mulAdd<true>(ar2, mulAdd<true>(r, A[6], A[5]), mulAdd<true>(r, A[4], A[3]));
    const double poly = mulAdd<true>(ar2, inner, mulAdd<true>(r, A[2], A[1]));
    lo = mulAdd<true>(ar3, poly, lo1 + lo2 + lo3 + lo4);
  } else {
    const double p = ar3 * (A[1] + r * A[2] + ar2 * (A[3] + r * A[4] + ar2 * (A[5] + r * A[6])));
    lo = lo1 + lo2 + lo3 + lo4 + p;
  }
  const double y = hi + lo;
  tailOut = hi - y + lo;
  return y;
}

// 0 when the finite non-zero y of bits iy is not an integer, 1 when it is
// odd, 2 when even.
REFMATH_INLINE int integerKind(std::uint64_t iy) {
  const int e = static_cast<int>(iy >> 52 & 0x7ff);
  if (e < 0x3ff) return 0;
  if (e > 0x3ff + 52) return 2;
  if ((iy & ((1ull << (0x3ff + 52 - e)) - 1)) != 0) return 0;
  if ((iy & (1ull << (0x3ff + 52 - e))) != 0) return 1;
  return 2;
}

// True for the bits of a zero, an infinity or a not-a-number.
REFMATH_INLINE bool zeroInfNan(std::uint64_t i) {
  return 2 * i - 1 >= 2 * asUint64(std::numeric_limits<double>::infinity()) - 1;
}

// pow(x, y): the library's __pow, special cases included. A sum x + y of two
// not-a-numbers gives x's (the library's order of operands).
template <bool kFused>
REFMATH_INLINE double powKernel(double x, double y) {
  constexpr std::uint64_t kOne = 0x3ff0000000000000ull;
  constexpr std::uint64_t kInf = 0x7ff0000000000000ull;
  std::uint32_t signBias = 0;
  std::uint64_t ix = asUint64(x);
  const std::uint64_t iy = asUint64(y);
  std::uint32_t topx = top12(x);
  const std::uint32_t topy = top12(y);
  if (topx - 0x001 >= 0x7ff - 0x001 || (topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
    // x below 2^-1022, infinite or not a number; or |y| below 2^-65, at
    // least 2^63 or not a number.
    if (zeroInfNan(iy)) {
      if (2 * iy == 0) return isSignaling(x) ? x + y : 1.0;
      if (ix == kOne) return isSignaling(y) ? x + y : 1.0;
      if (2 * ix > 2 * kInf || 2 * iy > 2 * kInf) return x + y;
      if (2 * ix == 2 * kOne) return 1.0;
      if ((2 * ix < 2 * kOne) == ((iy >> 63) == 0)) return 0.0;  // |x|<1, y=inf or |x|>1, y=-inf
      return y * y;
    }
    if (zeroInfNan(ix)) {
      double x2 = x * x;
      if ((ix >> 63) != 0 && integerKind(iy) == 1) {
        x2 = -x2;
        signBias = 1;
      }
      if (2 * ix == 0 && (iy >> 63) != 0) return overflowed(signBias);  // a pole
      return (iy >> 63) != 0 ? 1 / x2 : x2;
    }
    // x and y finite and not zero.
    if ((ix >> 63) != 0) {
      const int yint = integerKind(iy);
      if (yint == 0) return invalid();
      if (yint == 1) signBias = kSignBias;
      ix &= 0x7fffffffffffffffull;
      topx &= 0x7ff;
    }
    if ((topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
      if (ix == kOne) return 1.0;
      if ((topy & 0x7ff) < 0x3be) return ix > kOne ? 1.0 + y : 1.0 - y;  // |y| < 2^-65
      return (ix > kOne) == (topy < 0x800) ? overflowed(0) : underflowed(0);
    }
    if (topx == 0) {  // subnormal x: normalised, the exponent going negative
      ix = asUint64(x * 0x1p52);
      ix &= 0x7fffffffffffffffull;
      ix -= 52ull << 52;
    }
  }

  double lo;
  const double hi = logWithTail<kFused>(ix, lo);
  double ehi;
  double elo;
  if constexpr (kFused) {
    ehi = y * hi;
    elo = mulAdd<true>(y, lo, mulAdd<true>(y, hi, -ehi));
  } else {
    const double yhi = asDouble(iy & ~0ull << 27);
    const double ylo = y - yhi;
    const double lhi = asDouble(asUint64(hi) & ~0ull << 27);
    const double llo = hi - lhi + lo;
    ehi = yhi * lhi;
    elo = ylo * lhi + y * llo;
  }
  return expWithTail<kFused>(ehi, elo, signBias);
}

}  // namespace glibc
}  // namespace refmath

#endif  // CORE_REFMATH_EXP_POW_KERNELS_H
