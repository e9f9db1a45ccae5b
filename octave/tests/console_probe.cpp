// A module for the tests only: sends the soft-data core's two console texts
// through the host's console as the computations do, the line first, then the
// pause with its text, so that a test sees them arrive through Octave.
#include "core/softdata/console_sink.h"
#include "mex/host/host_console.h"
#include "mex/host/mexhost.h"

void mexFunction(int /*nlhs*/, mxArray* /*plhs*/[], int /*nrhs*/, const mxArray* /*prhs*/[]) {
  mexhost::useHostConsole();
  softdata::consoleLine("Error in softdens: max(Nl) must be less than 101");
  softdata::consolePause("failure in polint");
}
