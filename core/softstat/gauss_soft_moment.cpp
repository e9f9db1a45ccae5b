/*
 * Turns the caller's inputs into a density, a normal factor and limits, then hands Romberg
 * quadrature an integrand typed for the density's kind.
 */
#include "core/softstat/gauss_soft_moment.h"

#include "core/softdata/romberg.h"
#include "core/softdata/soft_gauss_setup.h"

namespace softstat {

void gaussSoftMoment(const softdata::SoftInputs& in, const PowerFactor& power,
                     softdata::SoftResult& out) {
  double a = 0.0;
  double b = 0.0;
  softdata::SoftPdf softPdf;
  softdata::GaussFactor gauss;
  if (!softdata::setUpSoftGauss(in, softPdf, gauss, a, b)) {
    out.status = 2;
    return;
  }
  // The integrand holds references to the local gauss and to power, so it must not outlive this
  // call.
  withGaussSoftMomentIntegrand(softPdf, gauss, power, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, in.AbsTol, in.RelTol, out.result, out.errEst,
                               out.status);
  });
}

}  // namespace softstat
