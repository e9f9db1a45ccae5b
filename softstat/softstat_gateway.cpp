// The softstat entry:
//   [integral, errEst, status] =
//       softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)
// Tests the arguments in order and ends the call at the first failure, copies
// them, integrates once and stores the three results.
#include <cstdint>
#include <iterator>

#include "gauss_soft_moment.h"
#include "mexhost.h"
#include "soft_gateway.h"

namespace {

using namespace softdata;

// The argument positions after the soft density and the Gaussian factor.
enum Arg { kAsArg = kCArg + 1, kBsArg, kPArg, kAbsTolArg, kRelTolArg, kArgCount };

// The power factor's arguments, read as doubles once all shapes have passed.
constexpr ReadRule kPowerRules[] = {
    {kAsArg, "As must be a real double array", nullptr},
    {kBsArg, "bs must be a real double array", nullptr},
    {kPArg, "p must be a real double array", nullptr},
};

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != kArgCount) mexErrMsgTxt("softstat requires 11 input arguments");
  if (nlhs > kSoftResultCount) mexErrMsgTxt("softstat requires 3 output argument");
  const SoftDensityArgs args = checkSoftDensityArgs(prhs);
  requireScalar(prhs[kAsArg], "As must a scalar");
  requireScalar(prhs[kBsArg], "bs must a scalar");
  requireScalar(prhs[kPArg], "p must a scalar");
  requireReadableArgs(prhs, kPowerRules, std::size(kPowerRules), kAbsTolArg);
  SoftInputs in;
  readSoftInputs(prhs, args, kAbsTolArg, in);
  const double As = readFirst(prhs[kAsArg]);
  const double bs = readFirst(prhs[kBsArg]);
  const double p = readFirst(prhs[kPArg]);

  const SoftResults results = createResults(nlhs, plhs);
  double integral = 0.0;
  double errEst = 0.0;
  std::int32_t status = 0;
  softstat::gaussSoftMoment(in.softPdfType, in.Nl, in.Limi, in.Prob, in.Mean, in.C, As, bs, p,
                            in.AbsTol, in.RelTol, integral, errEst, status);
  storeResults(results, integral, errEst, status);
}
