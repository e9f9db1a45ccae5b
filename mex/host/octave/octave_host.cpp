// The classic MEX entries that the gateways use and GNU Octave no longer has,
// each built on Octave's current API: mxCreateFull on mxCreateDoubleMatrix,
// the two double copies as plain copies, mxErrMsgTxt on mexErrMsgTxt and
// mxCreateLogicalMatrix_700 on mxCreateLogicalMatrix; and the host layer's
// error exit (host_error.h), which raises a broken rule's message with its
// identifier through mexErrMsgIdAndTxt. Every other entry that
// the gateways call (mxGetM, mxGetPr, mxCreateLogicalMatrix, mxMalloc,
// mexErrMsgTxt, mexPrintf, mexEvalString, ...) is Octave's own and is bound
// when Octave loads the module.
//
// It also supplies the backend's part of the module's runtime
// (host_runtime.h): the unload hook through mexAtExit, and the check for a
// pending interrupt on Octave's own signal flag.
//
// This is the only file of a module that includes Octave's header. The
// gateways see host/mexhost.h instead, which cannot be compiled together with
// Octave's declarations; the checks below pin down what the two must agree on
// for Octave's entries to be called through our declarations.
#include <mex.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "mex/host/host_error.h"
#include "mex/host/host_runtime.h"

// Octave's signal state in liboctave, which every module's host has loaded
// (mex.h does not declare it): the flag its signal handler sets when it
// catches a signal, and the handling of the caught signals that Octave's own
// loops run when the flag is set (octave_quit), which throws Octave's
// interrupt exception when the signal was an interrupt.
extern "C" {
extern volatile sig_atomic_t octave_signal_caught;
void octave_handle_signal(void);
}

// Octave's header only maps this name onto mxCreateDoubleMatrix; a module
// needs a real function under it.
#undef mxCreateFull

static_assert(sizeof(mwSize) == sizeof(std::size_t),
              "mexhost.h passes creation sizes as size_t where Octave takes mwSize");
static_assert(sizeof(mxLogical) == 1, "the gateways write one byte per logical element");
static_assert(std::is_same<decltype(mxGetM(nullptr)), std::size_t>::value, "mxGetM returns size_t");
static_assert(std::is_same<decltype(mxGetN(nullptr)), std::size_t>::value, "mxGetN returns size_t");
static_assert(std::is_same<decltype(mxGetNumberOfElements(nullptr)), std::size_t>::value,
              "mxGetNumberOfElements returns size_t");
static_assert(std::is_same<decltype(mxIsDouble(nullptr)), bool>::value, "mxIsDouble returns bool");
static_assert(std::is_same<decltype(mxIsComplex(nullptr)), bool>::value, "mxIsComplex returns bool");
static_assert(std::is_same<decltype(mxIsSparse(nullptr)), bool>::value, "mxIsSparse returns bool");
static_assert(std::is_same<decltype(mxGetPr(nullptr)), double*>::value, "mxGetPr returns double*");

namespace {

// A count from the classic entries' int arguments; a negative one is none.
mwSize countOf(int n) { return n > 0 ? static_cast<mwSize>(n) : 0; }

// Handles a caught signal as Octave's loops do; Octave's interrupt exception
// leaves through the core's run. A signal that is not an interrupt lets the
// run go on.
bool octaveInterruptPending(void*) {
  if (octave_signal_caught) {
    octave_signal_caught = 0;
    octave_handle_signal();
  }
  return false;
}

}  // namespace

extern "C" {

// A new m x n double array, real unless complexFlag is set; negative sizes
// give an empty dimension.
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

// Ends the call with the message, as mexErrMsgTxt does. Octave's entry leaves
// the call by an exception; should it ever come back, the process stops here
// rather than let a gateway run on past a failed check.
[[noreturn]] void mxErrMsgTxt(const char* message) {
  mexErrMsgTxt(message);
  std::abort();
}

// The versioned name of mxCreateLogicalMatrix that .mexw32 modules import.
mxArray* mxCreateLogicalMatrix_700(std::size_t m, std::size_t n) {
  return mxCreateLogicalMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n));
}

}  // extern "C"

namespace mexhost {

// Octave shows the text after the function's name, as for mexErrMsgTxt, and
// keeps the identifier in the error (err.identifier). The text is passed as
// an argument, never as the format. Octave's errors have one exit, so both
// functions are the same.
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

parallel::InterruptCheck::Pending hostInterruptCheck() { return &octaveInterruptPending; }

}  // namespace mexhost
