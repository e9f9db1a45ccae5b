// The console through the host's own entries: the text goes out first, then
// the host is asked to pause.
#include "console.h"

#include "mexhost.h"

namespace host {

void consoleLine(const char* text) { mexPrintf("%s\n", text); }

void consolePause(const char* text) {
  mexPrintf("%s\n", text);
  mexEvalString("pause");
}

}  // namespace host
