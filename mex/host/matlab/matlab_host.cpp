// The classic MEX entries that the gateways use and MATLAB's current C API no
// longer offers under these names, for the MATLAB build (build_mex.m): each is
// built on the documented API. The rest of what the gateways call (mxGetM,
// mxGetN, mxGetNumberOfElements, mxIsDouble, mxIsComplex, mxIsSparse,
// mxMalloc, mxFree, mexErrMsgTxt, mexPrintf, mexEvalString) are MATLAB's own
// entries in the separate-complex API that build_mex.m selects.
//
// It also supplies the host layer's error exit (host_error.h): a broken
// rule's message with its identifier, through mexErrMsgIdAndTxt.
//
// And the backend's part of the module's runtime (host_runtime.h): the
// unload hook through mexAtExit; MATLAB documents no way for a module to
// learn of a pending interrupt, so there is no interrupt check.
//
// This is the only file of a MATLAB module that includes MATLAB's header;
// the gateways see host/mexhost.h instead.
#include "mex.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "mex/host/host_error.h"
#include "mex/host/host_runtime.h"

namespace {

// A count from the classic entries' int arguments; a negative one is none.
mwSize countOf(int n) { return n > 0 ? static_cast<mwSize>(n) : 0; }

// MATLAB's header may map these names onto versioned entries; the gateways
// call the plain names, which then have to be defined here.
#if defined(mxCreateLogicalMatrix)
mxArray* createLogical(std::size_t m, std::size_t n) {
  return mxCreateLogicalMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n));
}
#undef mxCreateLogicalMatrix
#define SOFTZONE_PLAIN_LOGICAL 1
#endif

#if defined(mxGetPr)
double* dataOf(const mxArray* a) { return mxGetPr(a); }
#undef mxGetPr
#define SOFTZONE_PLAIN_GETPR 1
#endif

}  // namespace

#if defined(mxCreateFull)
#undef mxCreateFull
#endif

extern "C" {

// A new m x n double array, real unless complexFlag is set.
mxArray* mxCreateFull(int m, int n, int complexFlag) {
  return mxCreateDoubleMatrix(countOf(m), countOf(n), complexFlag != 0 ? mxCOMPLEX : mxREAL);
}

// Copies n doubles out of the host's data into a plain buffer.
void mxCopyPtrToReal8(const double* src, double* dst, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(double));
}

// Copies n doubles from a plain buffer into the host's data.
void mxCopyReal8ToPtr(const double* src, double* dst, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(double));
}

// Ends the call with the message; MATLAB's mexErrMsgTxt does not return.
void mxErrMsgTxt(const char* message) { mexErrMsgTxt(message); }

#if defined(SOFTZONE_PLAIN_LOGICAL)
// A new m x n logical array.
mxArray* mxCreateLogicalMatrix(std::size_t m, std::size_t n) { return createLogical(m, n); }
#endif

#if defined(SOFTZONE_PLAIN_GETPR)
// The address of the first element.
double* mxGetPr(const mxArray* a) { return dataOf(a); }
#endif

}  // extern "C"

namespace mexhost {

// MATLAB keeps the identifier in the MException; the text is passed as an
// argument, never as the format. Both functions are the same here.
void raiseRule(const softzone::RuleMessage& message) {
  if (message.id != nullptr && message.id[0] != '\0') {
    mexErrMsgIdAndTxt(message.id, "%s", message.text);
  } else {
    mexErrMsgTxt(message.text);
  }
  std::abort();
}

void raiseRuleMx(const softzone::RuleMessage& message) { raiseRule(message); }

}  // namespace mexhost

namespace mexhost {

void registerUnloadHook(void (*hook)()) { mexAtExit(hook); }

parallel::InterruptCheck::Pending hostInterruptCheck() { return nullptr; }

}  // namespace mexhost
