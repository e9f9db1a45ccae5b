/*
 * Integrates an integrand built from the soft density and the Gaussian factor over the density's
 * support, passing it to the Romberg routine through a generic lambda.
 */
#include "gauss_soft_integral.h"

#include "romberg.h"
#include "soft_gauss_setup.h"

namespace softdens {

void gaussSoftIntegral(std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                       const double* Prob, double Mean, double C, double AbsTol, double RelTol,
                       double& result, double& errEst, std::int32_t& status) {
  double a = 0.0;
  double b = 0.0;
  softdata::SoftPdf softPdf;
  softdata::GaussFactor gauss;
  if (!softdata::setUpSoftGauss(softPdfType, Nl, Limi, Prob, Mean, C, softPdf, gauss, a, b)) {
    // Nothing is integrated for a kind outside 1..4, so result and errEst keep the caller's
    // values.
    status = 2;
    return;
  }
  withGaussSoftIntegrand(softPdf, gauss, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, AbsTol, RelTol, result, errEst, status);
  });
}

}  // namespace softdens
