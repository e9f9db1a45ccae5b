// The error exit of a host whose errors carry no identifier (the 32-bit
// Windows hosts, the stand-in host): the rule's text alone, through
// mexErrMsgTxt, as the gateways have always ended a call.
#include "mex/host/host_error.h"
#include "mex/host/mexhost.h"

namespace mexhost {

void raiseRule(const softzone::RuleMessage& message) { mexErrMsgTxt(message.text); }

}  // namespace mexhost
