// The set-up that both soft-data computations share before they integrate:
// the bounds from the caller's limits, then the soft density, then the
// Gaussian factor.
#ifndef SOFTDATA_SOFT_GAUSS_SETUP_H
#define SOFTDATA_SOFT_GAUSS_SETUP_H

#include <cstdint>

#include "gauss_factor.h"
#include "soft_pdf.h"

namespace softdata {

// Fills a, b, pdf and gauss for one call. Returns false, setting up nothing,
// for a kind outside 1..4. Set-up writes every entry that the evaluations of
// the kind read, so pdf need not be cleared first.
inline bool setUpSoftGauss(std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                           const double* Prob, double Mean, double C, SoftPdf& pdf,
                           GaussFactor& gauss, double& a, double& b) {
  if (!softPdfSupport(softPdfType, Nl, Limi, a, b)) return false;
  softPdfSetup(pdf, softPdfType, Nl, Limi, Prob);
  gaussFactorSetup(gauss, Mean, C);
  return true;
}

}  // namespace softdata

#endif  // SOFTDATA_SOFT_GAUSS_SETUP_H
