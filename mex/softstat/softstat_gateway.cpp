// The softstat entry:
//   [integral, errEst, status] =
//       softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)
// Checks the arguments by the core's rules and ends the call at the first
// failure, copies them, integrates once and stores the three results.
#include "core/softstat/gauss_soft_moment.h"
#include "mex/host/host_console.h"
#include "mex/host/mexhost.h"
#include "mex/softdata/soft_gateway.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  softdata::SoftInputs in;
  mexsoft::readSoftCall(softdata::SoftFunction::kSoftstat, nlhs, nrhs, prhs, in);
  const softstat::PowerFactor power{mexsoft::readFirst(prhs[softdata::kAsArg]),
                                    mexsoft::readFirst(prhs[softdata::kBsArg]),
                                    mexsoft::readFirst(prhs[softdata::kPArg])};

  const mexsoft::SoftResults results = mexsoft::createResults(nlhs, plhs);
  softdata::SoftResult out{0.0, 0.0, 0};
  mexhost::useHostConsole();
  softstat::gaussSoftMoment(in, power, out);
  mexsoft::storeResults(results, out);
}
