// The scaled complementary error function erfcx(z) = exp(z^2) erfc(z) for
// 0.8125 <= z < 28, by polynomial pieces: each binade of z is cut into 16
// intervals of equal width and on each erfcx(centre + d) is a polynomial of
// degree 9 in d (tools/softexact_erfcx_table.py writes the table and measures
// it against 50-digit values).
//
// Rules a caller relies on:
//  - erfcxTable(z) takes 0.8125 <= z < 28 only (nothing is checked); its
//    relative error is below kErfcxError (measured at most 1.95 units of
//    2^-53 at 410,000 points, every interval's ends among them);
//  - it reads a constant table and keeps no state.
#ifndef CORE_SOFTEXACT_ERFCX_TABLE_H
#define CORE_SOFTEXACT_ERFCX_TABLE_H

#include <cstdint>
#include <cstring>

namespace softexact {

constexpr int kErfcxIntervals = 96;  // binades [0.5, 1) .. [16, 32), 16 each
constexpr int kErfcxDegree = 9;
constexpr double kErfcxError = 4.0 * 1.1102230246251565e-16;

extern const double kErfcxTable[kErfcxIntervals][kErfcxDegree + 1];

inline double erfcxTable(double z) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &z, sizeof bits);
  // The binade (from 2^-1) and the top four bits of the mantissa name the
  // interval; its centre keeps those bits and sets the next one.
  const int binade = static_cast<int>((bits >> 52) & 0x7FF) - 1022;
  const int index = binade * 16 + static_cast<int>((bits >> 48) & 15);
  const std::uint64_t centreBits = (bits & ~((std::uint64_t{1} << 48) - 1)) | (std::uint64_t{1} << 47);
  double centre = 0.0;
  std::memcpy(&centre, &centreBits, sizeof centre);
  const double d = z - centre;  // exact: z lies within a 32nd of its binade from the centre
  const double* c = kErfcxTable[index];
  // Horner's rule, written out (degree kErfcxDegree = 9).
  double p = c[9] * d + c[8];
  p = p * d + c[7];
  p = p * d + c[6];
  p = p * d + c[5];
  p = p * d + c[4];
  p = p * d + c[3];
  p = p * d + c[2];
  p = p * d + c[1];
  return p * d + c[0];
}

}  // namespace softexact

#endif
