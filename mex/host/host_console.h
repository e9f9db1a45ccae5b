// The soft-data core's console on the host's own: a line goes out through
// mexPrintf, a pause prints its text and then asks the host to pause through
// mexEvalString("pause"). A gateway that calls a computation which may print
// installs it first.
#ifndef MEX_HOST_HOST_CONSOLE_H
#define MEX_HOST_HOST_CONSOLE_H

namespace mexhost {

// Sends the soft-data core's console texts to the host's console.
void useHostConsole();

}  // namespace mexhost

#endif  // MEX_HOST_HOST_CONSOLE_H
