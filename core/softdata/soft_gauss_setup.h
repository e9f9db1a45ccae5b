// The set-up that both soft-data computations share before they integrate:
// the bounds from the caller's limits, then the soft density, then the
// Gaussian factor.
#ifndef CORE_SOFTDATA_SOFT_GAUSS_SETUP_H
#define CORE_SOFTDATA_SOFT_GAUSS_SETUP_H

#include <cstdint>

#include "core/softdata/gauss_factor.h"
#include "core/softdata/soft_inputs.h"
#include "core/softdata/soft_pdf.h"

namespace softdata {

// Fills a, b, pdf and gauss for one call. Returns false, setting up nothing,
// for a kind outside 1..4. Set-up writes every entry that the evaluations of
// the kind read, so pdf need not be cleared first.
inline bool setUpSoftGauss(const SoftInputs& in, SoftPdf& pdf, GaussFactor& gauss, double& a,
                           double& b) {
  if (!softPdfSupport(in.softPdfType, in.Nl, in.Limi, a, b)) return false;
  softPdfSetup(pdf, in.softPdfType, in.Nl, in.Limi, in.Prob);
  gaussFactorSetup(gauss, in.Mean, in.C);
  return true;
}

}  // namespace softdata

#endif  // CORE_SOFTDATA_SOFT_GAUSS_SETUP_H
