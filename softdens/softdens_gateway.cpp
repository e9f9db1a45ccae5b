// The softdens entry:
//   [integral, errEst, status] = softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)
// Tests the arguments in order and ends the call at the first failure, copies
// them, integrates once and stores the three results.
#include <cstdint>

#include "gauss_soft_integral.h"
#include "mexhost.h"
#include "soft_gateway.h"

namespace {

using namespace softdata;

// The argument positions after the soft density and the Gaussian factor.
enum Arg { kAbsTolArg = kCArg + 1, kRelTolArg, kArgCount };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != kArgCount) mexErrMsgTxt("softdens requires 8 input arguments");
  if (nlhs > kSoftResultCount) mexErrMsgTxt("softdens requires 3 output argument");
  const SoftDensityArgs args = checkSoftDensityArgs(prhs);
  requireReadableArgs(prhs, nullptr, 0, kAbsTolArg);
  SoftInputs in;
  readSoftInputs(prhs, args, kAbsTolArg, in);

  const SoftResults results = createResults(nlhs, plhs);
  double result = 0.0;
  double errEst = 0.0;
  std::int32_t status = 0;
  softdens::gaussSoftIntegral(in.softPdfType, in.Nl, in.Limi, in.Prob, in.Mean, in.C, in.AbsTol,
                              in.RelTol, result, errEst, status);
  storeResults(results, result, errEst, status);
}
