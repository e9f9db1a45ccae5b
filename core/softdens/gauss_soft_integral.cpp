/*
 * Sets up the density and Gaussian factor once, then runs Romberg quadrature on their product,
 * with the kind of density settled before the first evaluation.
 */
#include "core/softdens/gauss_soft_integral.h"

#include "core/softdata/romberg.h"
#include "core/softdata/soft_gauss_setup.h"

namespace softdens {

void gaussSoftIntegral(const softdata::SoftInputs& in, softdata::SoftResult& out) {
  double a = 0.0;
  double b = 0.0;
  softdata::SoftPdf softPdf;
  softdata::GaussFactor gauss;
  if (!softdata::setUpSoftGauss(in, softPdf, gauss, a, b)) {
    out.status = 2;
    return;
  }
  // The integrand holds references to softPdf and gauss, so it must not outlive this function's
  // locals.
  withGaussSoftIntegrand(softPdf, gauss, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, in.AbsTol, in.RelTol, out.result, out.errEst,
                               out.status);
  });
}

}  // namespace softdens
