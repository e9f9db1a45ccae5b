#include "gauss_soft_moment.h"

#include "romberg.h"

namespace softstat {

void gaussSoftMoment(std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                     const double* Prob, double Mean, double C, double As, double bs, double p,
                     double AbsTol, double RelTol, double& integral, double& errEst,
                     std::int32_t& status) {
  double a = 0.0;
  double b = 0.0;
  if (!softdata::softPdfSupport(softPdfType, Nl, Limi, a, b)) {
    status = 2;
    return;
  }
  // Set-up writes every entry that the evaluations of this kind read, so the
  // record is not cleared first.
  softdata::SoftPdf softPdf;
  softdata::softPdfSetup(softPdf, softPdfType, Nl, Limi, Prob);
  const PowerFactor power{p, bs, As};
  softdata::GaussFactor gauss;
  softdata::gaussFactorSetup(gauss, Mean, C);
  withGaussSoftMomentIntegrand(softPdf, gauss, power, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, AbsTol, RelTol, integral, errEst, status);
  });
}

}  // namespace softstat
