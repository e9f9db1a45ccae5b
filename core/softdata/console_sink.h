// Where the soft-data core's two console texts go: one line of text (set-up
// given more limits than its tables hold) and a pause with a text (Neville's
// extrapolation meeting two equal nodes, which the quadrature never does).
// The core prints through the installed sink and knows nothing of any host.
//
// What a front provides: a ConsoleSink whose line prints the text as one line
// on its console and whose pause shows the text, then waits until the user
// lets the call go on, then returns. A front that installs none gets each text
// as one line on standard error, and no wait. The sink must outlive its use;
// installing is safe from any thread, and both functions may be called from
// any thread.
#ifndef CORE_SOFTDATA_CONSOLE_SINK_H
#define CORE_SOFTDATA_CONSOLE_SINK_H

namespace softdata {

struct ConsoleSink {
  void (*line)(const char* text);
  void (*pause)(const char* text);
};

// Sends every later console text to sink; null restores standard error.
void installConsoleSink(const ConsoleSink* sink);

// Prints text as one line.
void consoleLine(const char* text);

// Shows text, then waits until the user lets the call go on.
void consolePause(const char* text);

}  // namespace softdata

#endif  // CORE_SOFTDATA_CONSOLE_SINK_H
