// What the softdens and softstat entries share: the core's argument checks
// with their messages, the copies of the arguments into the computation's
// record, and the three 1 x 1 results.
//
// Rules a gateway relies on: every check ends the call through the host
// layer's error exit (mexErrMsgTxt where the host's errors carry no
// identifier), which does not return, before any result is created; a value is copied only
// from an argument the checks found to hold it.
#ifndef MEX_SOFTDATA_SOFT_GATEWAY_H
#define MEX_SOFTDATA_SOFT_GATEWAY_H

#include <cstdint>

#include "core/softdata/soft_inputs.h"
#include "mex/host/mexhost.h"

namespace mexsoft {

// Checks the call by the function's rules and ends it with the first broken
// rule's message; then copies the soft density, Mean, C and the tolerances
// into in.
void readSoftCall(softdata::SoftFunction function, int nlhs, int nrhs, const mxArray* prhs[],
                  softdata::SoftInputs& in);

// The first element of a, which the checks have found readable.
double readFirst(const mxArray* a);

// The results as created: one for each result slot that the host offers
// (max(nlhs, 1), at most three).
struct SoftResults {
  double* data[softdata::kSoftResultCount];
  int count;
};

// Creates the 1 x 1 real results and stores them in the offered slots.
SoftResults createResults(int nlhs, mxArray* plhs[]);

// Copies the integral, the error estimate and the status into the results.
void storeResults(const SoftResults& results, const softdata::SoftResult& out);

}  // namespace mexsoft

#endif  // MEX_SOFTDATA_SOFT_GATEWAY_H
