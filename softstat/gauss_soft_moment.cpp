/*
 * Works like the softdens integral, with a power factor joined to the soft density and the
 * Gaussian factor in the integrand.
 */
#include "gauss_soft_moment.h"

#include "romberg.h"
#include "soft_gauss_setup.h"

namespace softstat {

void gaussSoftMoment(std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                     const double* Prob, double Mean, double C, double As, double bs, double p,
                     double AbsTol, double RelTol, double& integral, double& errEst,
                     std::int32_t& status) {
  double a = 0.0;
  double b = 0.0;
  softdata::SoftPdf softPdf;
  softdata::GaussFactor gauss;
  if (!softdata::setUpSoftGauss(softPdfType, Nl, Limi, Prob, Mean, C, softPdf, gauss, a, b)) {
    // Only status is written here; integral and errEst keep the caller's values.
    status = 2;
    return;
  }
  // The members take p, bs, As, the reverse of the parameter order; all three are doubles, so a
  // swap would still compile.
  const PowerFactor power{p, bs, As};
  withGaussSoftMomentIntegrand(softPdf, gauss, power, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, AbsTol, RelTol, integral, errEst, status);
  });
}

}  // namespace softstat
