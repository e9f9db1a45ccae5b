// The constants and tables of the exponential and the power of the GNU C
// Library 2.36 (sysdeps/ieee754/dbl-64/e_exp_data.c, e_pow_log_data.c;
// Copyright (C) 2018-2022 Free Software Foundation, Inc., LGPL 2.1 or later,
// used here under the GPL 3 or later). Every value is the library's own: the
// functions of exp_pow.cpp give the library's bits only with these.
#ifndef CORE_REFMATH_GLIBC_DATA_H
#define CORE_REFMATH_GLIBC_DATA_H

#include <cstdint>

namespace refmath {
namespace glibc {

// exp(x) = 2^(k/N) exp(r): N table entries, |r| <= ln2 / 2N.
constexpr int kExpTableBits = 7;
constexpr int kExpTableSize = 1 << kExpTableBits;
constexpr double kInvLn2N = 0x1.71547652b82fep0 * kExpTableSize;
constexpr double kNegLn2HiN = -0x1.62e42fefa0000p-8;
constexpr double kNegLn2LoN = -0x1.cf79abc9e3b3ap-47;
constexpr double kShift = 0x1.8p52;  // rounds z to an integer in the last bits
constexpr double kExpC2 = 0x1.ffffffffffdbdp-2;
constexpr double kExpC3 = 0x1.555555555543cp-3;
constexpr double kExpC4 = 0x1.55555cf172b91p-5;
constexpr double kExpC5 = 0x1.1111167a4d017p-7;
extern const std::uint64_t kExpTable[2 * kExpTableSize];

// log(x) = k ln2 + log(c) + log1p(z/c - 1) inside the power.
constexpr int kPowLogTableBits = 7;
constexpr int kPowLogTableSize = 1 << kPowLogTableBits;
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
// The log1p polynomial, scaled as the evaluation uses it; A[0] = -1/2.
constexpr double kPowLogPoly[7] = {
    -0x1p-1,
    0x1.555555555556p-2 * -2,
    -0x1.0000000000006p-2 * -2,
    0x1.999999959554ep-3 * 4,
    -0x1.555555529a47ap-3 * 4,
    0x1.2495b9b4845e9p-3 * -8,
    -0x1.0002b8b263fc3p-3 * -8,
};
struct PowLogEntry {
  double invc;      // 1/c
  double logc;      // log(c) rounded to a multiple of 2^-43
  double logctail;  // log(c) - logc
};
extern const PowLogEntry kPowLogTable[kPowLogTableSize];

}  // namespace glibc
}  // namespace refmath

#endif  // CORE_REFMATH_GLIBC_DATA_H
