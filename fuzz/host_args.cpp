/*
 * Holds the checks and report helpers that the harnesses share; checkCommon stops at the first
 * broken rule, since fail prints it and aborts.
 */
#include "fuzz/host_args.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzargs {

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "RULE BROKEN: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

void checkCommon(const standin::CallResult& r, const std::set<std::string>& messages) {
  if (r.storedOutsideSlots) fail("a result was stored past the offered slots");
  if (r.badFree) fail("mxFree of a block the host never gave");
  if (r.unreleasedBlocks != 0) fail("host blocks still held when the call ended");
  // A rejected call must stop before it creates or requests anything, so both lists must be empty
  // here; a successful call may fill them.
  if (r.failed) {
    if (messages.count(r.message) == 0) fail("an error message the module does not have", r.message);
    if (!r.created.empty()) fail("an array was created before the error", r.message);
    if (!r.requests.empty()) fail("host memory was requested before the error", r.message);
  }
  if (!r.console.empty()) fail("the call printed", r.console.front());
}

std::string describePoint(double x, double y, int wantIn, int wantOn, int gotIn, int gotOn) {
  char text[160];
  // 17 significant digits are enough to read back the very same double.
  std::snprintf(text, sizeof text, "point (%.17g, %.17g): in, on = %d, %d where the rules give %d, %d", x,
                y, gotIn, gotOn, wantIn, wantOn);
  return text;
}

// Copying the bytes avoids any conversion, so 0.0 and -0.0 give different patterns.
std::uint64_t bitsOf(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

}  // namespace fuzzargs
