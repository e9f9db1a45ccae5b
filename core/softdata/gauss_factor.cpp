/*
 * Takes both reciprocals once, so that evaluating the density needs no division.
 */
#include "core/softdata/gauss_factor.h"

namespace softdata {

void gaussFactorSetup(GaussFactor& gauss, double Mean, double C) {
  gauss.Mean = Mean;
  gauss.invC = 1.0 / C;
  gauss.gaussNorm = 1.0 / (refmath::sqrt(C) * kSqrtTwoPi);
}

}  // namespace softdata
