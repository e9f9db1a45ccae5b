// The host's console as the computations see it: one line of text, and a
// pause with a text that waits until the user lets the call go on. The
// computations call these and know nothing else of the host; host/console.cpp
// sends them to the host through mexPrintf and mexEvalString.
#ifndef HOST_CONSOLE_H
#define HOST_CONSOLE_H

namespace host {

// Prints text as one line on the host's console.
void consoleLine(const char* text);

// Shows text, then waits until the user lets the call go on.
void consolePause(const char* text);

}  // namespace host

#endif  // HOST_CONSOLE_H
