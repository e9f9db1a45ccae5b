/* An empty MEX module for Octave with zonetest's interface: it takes X and
   returns two 1 x N logical arrays, computing nothing, the least any module
   with that interface costs a call (the host's floor in the zonetest table). */
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mwSize n = nrhs > 0 ? mxGetN(prhs[0]) : 0;
  (void)nlhs;
  plhs[0] = mxCreateLogicalMatrix(1, n);
  if (nlhs > 1) plhs[1] = mxCreateLogicalMatrix(1, n);
}
