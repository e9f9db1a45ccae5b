#include "gauss_soft_integral.h"

#include "romberg.h"

namespace softdens {

void gaussSoftIntegral(std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                       const double* Prob, double Mean, double C, double AbsTol, double RelTol,
                       double& result, double& errEst, std::int32_t& status) {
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
  softdata::GaussFactor gauss;
  softdata::gaussFactorSetup(gauss, Mean, C);
  withGaussSoftIntegrand(softPdf, gauss, [&](auto integrand) {
    softdata::rombergIntegrate(integrand, a, b, AbsTol, RelTol, result, errEst, status);
  });
}

}  // namespace softdens
