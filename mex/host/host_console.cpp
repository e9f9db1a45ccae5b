#include "mex/host/host_console.h"

#include "core/softdata/console_sink.h"
#include "mex/host/mexhost.h"

namespace mexhost {

namespace {

void hostLine(const char* text) { mexPrintf("%s\n", text); }

// The text goes out first, then the host is asked to pause.
void hostPause(const char* text) {
  mexPrintf("%s\n", text);
  mexEvalString("pause");
}

constexpr softdata::ConsoleSink kHostConsole{hostLine, hostPause};

}  // namespace

void useHostConsole() { softdata::installConsoleSink(&kHostConsole); }

}  // namespace mexhost
