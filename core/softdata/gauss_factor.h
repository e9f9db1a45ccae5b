// The normal density with mean Mean and variance C,
//   phi(x) = exp(-(x - Mean)^2 / (2 C)) / (sqrt(C) * kSqrtTwoPi),
// with its parameters derived once per host call, so that each evaluation costs
// one exponential and a few multiplications.
//
// Rules a caller relies on: C is taken as it is (zero gives infinite
// parameters, a negative C or a non-number a not-a-number gaussNorm), and the
// integral of phi over the whole line is sqrt(2 pi) / kSqrtTwoPi = 1 - 1.39e-8.
// The exponential and the square root are refmath's, so every build gives the
// reference build's bits (core/refmath/refmath.h).
#ifndef CORE_SOFTDATA_GAUSS_FACTOR_H
#define CORE_SOFTDATA_GAUSS_FACTOR_H

#include "core/refmath/refmath.h"

namespace softdata {

// The square root of twice pi rounded to single precision, the constant the
// toolbox's results have always followed (bits 0x40040D9324A48138); it is not
// the double nearest sqrt(2 pi), 2.5066282746310002.
constexpr double kSqrtTwoPi = 0x1.40D9324A48138p+1;

struct GaussFactor {
  double gaussNorm;  // 1 / (sqrt(C) * kSqrtTwoPi)
  double invC;       // 1 / C
  double Mean;
};

// Derives the parameters from Mean and C.
void gaussFactorSetup(GaussFactor& gauss, double Mean, double C);

// phi(x): the reciprocal of C is multiplied, C is never divided here.
inline double gaussFactorEval(const GaussFactor& gauss, double x) {
  const double d = x - gauss.Mean;
  const double q = d * (d * gauss.invC);
  return refmath::exp(-(q * 0.5)) * gauss.gaussNorm;
}

}  // namespace softdata

#endif  // CORE_SOFTDATA_GAUSS_FACTOR_H
