// The error exit through mxErrMsgTxt for a host whose errors carry no
// identifier: zonetest's two row checks end this way. A file of its own, so
// that only a module that calls raiseRuleMx imports mxErrMsgTxt.
#include "mex/host/host_error.h"
#include "mex/host/mexhost.h"

namespace mexhost {

void raiseRuleMx(const softzone::RuleMessage& message) { mxErrMsgTxt(message.text); }

}  // namespace mexhost
