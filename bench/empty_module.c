/* An empty MEX module for Octave: it creates and stores the three 1 x 1
   results a soft-data call returns and computes nothing, the least any module
   with that interface costs a call. */
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  int k;
  int slots = nlhs < 1 ? 1 : (nlhs > 3 ? 3 : nlhs);
  (void)nrhs;
  (void)prhs;
  for (k = 0; k < slots; ++k) plhs[k] = mxCreateDoubleMatrix(1, 1, mxREAL);
}
