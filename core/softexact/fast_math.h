// The three functions the sums over shared limits evaluate at every limit,
// inline so that no call stands between the limits' arithmetic: exp(x) for
// -745.3 <= x <= 0, erf(z) for 0 <= z < 0.84375 and the scaled
// complementary error function erfcx(z) = exp(z^2) erfc(z) for
// 0.8125 <= z < 28. Their tables are written by tools/softexact_fast_math.py,
// which also evaluates the code below operation for operation (in Python's
// double arithmetic, the same as the build's without contraction into fused
// multiply-adds) against 50-digit values.
//
// Rules a caller relies on:
//  - the arguments are in the ranges above (nothing is checked);
//  - relative errors, measured at 410,000 to 505,000 points each (every
//    interval's ends among them), in units of 2^-53: expNegative 1.02 for a
//    normal result (a subnormal one within one subnormal unit), erfCentral
//    2.19, erfcxTable 1.94; bounded here at about twice that
//    (kExpNegativeError, kErfCentralError, kErfcxError);
//  - they read constant tables and keep no state.
#ifndef CORE_SOFTEXACT_FAST_MATH_H
#define CORE_SOFTEXACT_FAST_MATH_H

#include <cstdint>
#include <cstring>

namespace softexact {

constexpr double kFastUnit = 1.1102230246251565e-16;  // 2^-53
constexpr double kExpNegativeError = 2.0 * kFastUnit;
constexpr double kErfCentralError = 4.0 * kFastUnit;
constexpr double kErfcxError = 4.0 * kFastUnit;

constexpr int kErfcxIntervals = 96;  // binades [0.5, 1) .. [16, 32), 16 each
constexpr int kErfcxDegree = 9;
extern const double kErfcxTable[kErfcxIntervals][kErfcxDegree + 1];
constexpr int kErfCentralDegree = 11;  // in z^2
extern const double kErfCentral[kErfCentralDegree + 1];
constexpr int kExpSteps = 32;          // 2^(j/32), j = 0..31, as hi + lo
extern const double kExpSteps2[kExpSteps][2];

inline double bitsToDouble(std::uint64_t bits) {
  double d = 0.0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline std::uint64_t doubleToBits(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// exp(x) for -745.3 <= x <= 0: x = (32 m + j) ln2/32 + r with |r| <= ln2/64,
// exp(x) = 2^m 2^(j/32) exp(r), exp(r) - 1 by its series to r^6 (the rest is
// below 4e-18), 2^(j/32) from the table as a sum of two doubles.
inline double expNegative(double x) {
  constexpr double kInvStep = 46.16624130844683;        // 32 / ln 2
  constexpr double kStepHi = 0.021660849392446835;      // ln 2 / 32 to 36 bits
  constexpr double kStepLo = 5.145609244655338e-14;     // the rest
  constexpr double kShift = 6755399441055744.0;         // 1.5 * 2^52
  const double kd = x * kInvStep + kShift;              // round(x * 32 / ln 2) in the low bits
  const double k = kd - kShift;
  const double r = (x - k * kStepHi) - k * kStepLo;     // the first difference is exact
  const std::int64_t ki = static_cast<std::int64_t>(k);
  const int j = static_cast<int>(ki & 31);
  const std::int64_t m = (ki - j) / 32;
  const double p = r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0 + r * (1.0 / 720.0))))));
  const double* t = kExpSteps2[j];
  const double v = t[0] + (t[1] + t[0] * p);
  if (m >= -1022) return v * bitsToDouble(static_cast<std::uint64_t>(m + 1023) << 52);
  // A subnormal result: two exact scalings, the second rounds once.
  return (v * bitsToDouble(static_cast<std::uint64_t>(m + 1023 + 64) << 52)) * 0x1p-64;
}

// erf(z) for 0 <= z < 0.84375: z P(z^2), P of degree 11.
inline double erfCentral(double z) {
  const double y = z * z;
  const double* c = kErfCentral;
  // As in erfcxTable: Horner's rule for the leading terms over Estrin's
  // scheme for the rest.
  const double y2 = y * y;
  const double y4 = y2 * y2;
  const double q2 = c[2] + c[3] * y;
  const double q4 = c[4] + c[5] * y;
  const double q6 = c[6] + c[7] * y;
  const double q8 = c[8] + c[9] * y;
  const double q10 = c[10] + c[11] * y;
  const double rest = (q2 + y2 * q4) + y4 * ((q6 + y2 * q8) + y4 * q10);
  return z * (c[0] + y * (c[1] + y * rest));
}

// erfcx(z) for 0.8125 <= z < 28: the binade (from 2^-1) and the top four bits
// of the mantissa name the interval; its centre keeps those bits and sets the
// next one, and erfcx(centre + d) is a polynomial of degree 9 in d.
inline double erfcxTable(double z) {
  const std::uint64_t bits = doubleToBits(z);
  const int binade = static_cast<int>((bits >> 52) & 0x7FF) - 1022;
  const int index = binade * 16 + static_cast<int>((bits >> 48) & 15);
  const double centre =
      bitsToDouble((bits & ~((std::uint64_t{1} << 48) - 1)) | (std::uint64_t{1} << 47));
  const double d = z - centre;  // exact: z lies within a 32nd of its binade from the centre
  const double* c = kErfcxTable[index];
  // Horner's rule for the two leading terms, whose rounding matters, over
  // Estrin's scheme for the rest, whose short chains keep the latency low.
  const double d2 = d * d;
  const double d4 = d2 * d2;
  const double q2 = c[2] + c[3] * d;
  const double q4 = c[4] + c[5] * d;
  const double q6 = c[6] + c[7] * d;
  const double q8 = c[8] + c[9] * d;
  const double rest = (q2 + d2 * q4) + d4 * (q6 + d2 * q8);
  return c[0] + d * (c[1] + d * rest);
}

}  // namespace softexact

#endif
