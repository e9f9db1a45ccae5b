// The two ways soft_exact.cpp integrates a whole power, for the computations
// and for the tests and the fuzzer that hold them to each other.
//
// The common case, sharedLimitSums (limit_sums.cpp): every piece shares its
// limits with its neighbours, so each limit's standardised offset, its normal
// tail or central mass and, where needed, the normal density there are
// computed once, N + 1 evaluations for N pieces, and every piece's moments are
// differences and recurrences of those values. The sum comes with a rigorous
// bound on its rounding. The careful path, carefulMoment (soft_exact.cpp):
// closed forms stretch by stretch (cut at the mean and at the base's root),
// midpoint series where tails nearly agree, and Gauss-Kronrod quadrature of
// the stretches whose closed form would cancel.
//
// Rules a caller relies on:
//  - sharedLimitSums handles a whole power p from 0 to kSharedMaxPower of a
//    base As x + bs (p = 0 is the normalising integral; As must not be 0 when
//    p > 0); it returns false, leaving out unchanged, for a variance outside
//    [kSharedMinC, kSharedMaxC], an offset x - Mean or a piece's width in
//    standard deviations that overflows, or any value or bound that is not
//    finite; it never raises, allocates or keeps state; it sums the pieces
//    outward from the mean on both sides and stops where everything beyond
//    a limit is below 2^-60 of the sum so far, which then goes into the
//    bound;
//  - its bound covers every rounding of the computation and the error of
//    the exponential, erf and erfcx of fast_math.h as measured against
//    50-digit values (tools/softexact_fast_math.py); of the C library it
//    uses only the square root and fma, both correctly rounded, so it gives
//    the same bits on every build that rounds each double operation once; the bounds are first-order, as
//    in normal_tail.h; the status is left for the caller to set;
//  - a result of sharedLimitSums is returned when sharedAccepted holds:
//    its bound meets kSharedRelIntegral (p = 0) or kSharedRelMoment (p > 0)
//    times |value|, or the caller's tolerance if that is looser; otherwise
//    the careful path computes the result;
//  - carefulMoment takes any whole power 0..kMaxWholePower and a checked
//    density and normal density, and sets the status; like every function
//    here it may run on any number of threads at once.
#ifndef CORE_SOFTEXACT_SOFT_EXACT_PATHS_H
#define CORE_SOFTEXACT_SOFT_EXACT_PATHS_H

#include "core/softexact/soft_exact.h"

namespace softexact {

constexpr int kSharedMaxPower = 4;
constexpr double kSharedMinC = 1e-280;
constexpr double kSharedMaxC = 1e280;
constexpr double kSharedRelIntegral = 1e-14;
constexpr double kSharedRelMoment = 5.6843418860808015e-14;  // 2^-44

// top is the density's largest value (densityTop): what lies beyond a limit
// is at most top times the normal's tail moments there.
bool sharedLimitSums(const Density& d, double top, double mean, double C, const Power& w,
                     Estimate& out);

double densityTop(const Density& d);

bool sharedAccepted(const Estimate& e, const Power& w, const Tolerance& tol);

Estimate carefulMoment(const Density& d, double mean, double C, const Power& w,
                       const Tolerance& tol);

}  // namespace softexact

#endif
