// The mex half of the stand-in host: the gateway-side error exit and the
// console, which the stand-in captures instead of showing.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mex/host/mexhost.h"
#include "mex/host/standin/standin_core.h"

extern "C" {

void mexErrMsgTxt(const char* message) { standinRaise(message); }

int mexPrintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  standinConsole(text.data());
  return length;
}

// Only the pause is ever asked of the host; it is booked, not waited for.
int mexEvalString(const char* command) {
  if (std::strcmp(command, "pause") == 0) {
    standinConsole("<pause>");
  } else {
    std::string text = "<eval:";
    text += command;
    text += ">";
    standinConsole(text.c_str());
  }
  return 0;
}

}  // extern "C"
