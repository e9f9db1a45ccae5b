// A module for the tests only: sends the computations' two console texts
// through the host's console as the computations do, the line first, then the
// pause with its text, so that a test sees them arrive through Octave.
#include "console.h"
#include "mexhost.h"

void mexFunction(int /*nlhs*/, mxArray* /*plhs*/[], int /*nrhs*/, const mxArray* /*prhs*/[]) {
  host::consoleLine("Error in softdens: max(Nl) must be less than 101");
  host::consolePause("failure in polint");
}
