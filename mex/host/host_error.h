// How a gateway ends a call on a broken rule: with the rule's text, word for
// word, and with its identifier where the host's errors carry one. Each
// backend supplies the two functions: GNU Octave's and MATLAB's raise the
// error through mexErrMsgIdAndTxt; a host whose errors carry no identifier
// (the 32-bit Windows hosts, the stand-in host) gets the text alone through
// a classic entry, mexErrMsgTxt for raiseRule and mxErrMsgTxt for
// raiseRuleMx (mex/host/classic/, one file each).
//
// Rules a gateway relies on:
//  - Both end the call and never return.
//  - The text the user sees is the rule's text, shown by the host as its own
//    error exit shows any message (Octave: after the function's name).
//  - A module for a host without identifiers imports the classic entry of
//    each function it calls, and no other: the two are separate objects, and
//    a module build links those its gateway calls (softzone_classic_exit in
//    mex/host/CMakeLists.txt).
#ifndef MEX_HOST_HOST_ERROR_H
#define MEX_HOST_HOST_ERROR_H

#include "core/args.h"

namespace mexhost {

// Ends the call with the rule's message; without identifiers through
// mexErrMsgTxt.
[[noreturn]] void raiseRule(const softzone::RuleMessage& message);

// The same; without identifiers through mxErrMsgTxt, as zonetest's two row
// checks have always ended.
[[noreturn]] void raiseRuleMx(const softzone::RuleMessage& message);

}  // namespace mexhost

#endif  // MEX_HOST_HOST_ERROR_H
