// Replays fuzz inputs through one module's entry and prints, for each input
// file, what the call did: the error message, or the bits of every result,
// with the host-memory requests and the console texts. Two builds of the same
// module give the same lines exactly when they behave the same on the inputs.
//
//   outcome_digest FILE...
//
// DIGEST_ARGS is the module's argument count, as its gateway harness decodes
// calls (3 for zonetest, 8 for softdens, 11 for softstat).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "mex/host/standin/standin.h"

namespace {

// Everything the call did, as one line.
std::string outcomeOf(const standin::CallResult& r) {
  std::string line;
  char text[64];
  for (const standin::Request& q : r.requests) {
    std::snprintf(text, sizeof text, "%c%zu:%zu ", q.kind == standin::Request::kMalloc ? 'm' : 'f',
                  q.block, q.bytes);
    line += text;
  }
  for (const std::string& c : r.console) line += "console[" + c + "] ";
  if (r.failed) return line + "error[" + r.message + "]";
  for (const std::string& c : r.created) line += c + " ";
  for (const mxArray* out : r.outputs) {
    if (out == nullptr) {
      line += "empty ";
      continue;
    }
    std::snprintf(text, sizeof text, "%zux%zu:", mxGetM(out), mxGetN(out));
    line += text;
    if (standin::classOf(out) == standin::ClassId::kLogical) {
      for (std::uint8_t b : standin::logicals(out)) line += static_cast<char>('0' + b);
    } else {
      for (double d : standin::doubles(out)) {
        std::snprintf(text, sizeof text, "%016llx",
                      static_cast<unsigned long long>(fuzzargs::bitsOf(d)));
        line += text;
      }
    }
    line += " ";
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    fuzzbytes::ByteReader reader(bytes.data(), bytes.size());
    const fuzzargs::HostCall call = fuzzargs::readCall(reader, DIGEST_ARGS);
    const standin::CallResult r = standin::call(mexFunction, call.nlhs, call.inputs);
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    std::printf("%s %d %s\n", name.c_str(), call.nlhs, outcomeOf(r).c_str());
    standin::reset();
  }
  return 0;
}
