// The softdens entry:
//   [integral, errEst, status] = softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)
// Checks the arguments by the core's rules and ends the call at the first
// failure, copies them, integrates once and stores the three results.
#include "core/softdens/gauss_soft_integral.h"
#include "mex/host/host_console.h"
#include "mex/host/mexhost.h"
#include "mex/softdata/soft_gateway.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  softdata::SoftInputs in;
  mexsoft::readSoftCall(softdata::SoftFunction::kSoftdens, nlhs, nrhs, prhs, in);

  const mexsoft::SoftResults results = mexsoft::createResults(nlhs, plhs);
  softdata::SoftResult out{0.0, 0.0, 0};
  mexhost::useHostConsole();
  softdens::gaussSoftIntegral(in, out);
  mexsoft::storeResults(results, out);
}
