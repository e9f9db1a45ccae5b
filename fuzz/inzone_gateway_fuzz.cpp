// inzone_mex through the stand-in host with any argument and output counts,
// classes, shapes and values. Every call must end with one of the module's
// messages or with its results: logical arrays of 0 and 1 with x's rows and
// columns, in the offered slots only, on implying in, the same bits when
// called again, and the flags of the plain transcription of inpolygon's loop
// over the rings (tests/inzone/inpolygon_reference.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "fuzz/module_messages.h"
#include "mex/host/standin/standin.h"
#include "tests/inzone/inpolygon_reference.h"

namespace {

using fuzzargs::fail;

constexpr int kArgCount = 4;

// The flags of one result slot, after checking its class, shape and values.
std::vector<std::uint8_t> flagsOf(const mxArray* out, const mxArray* x) {
  if (out == nullptr) fail("an offered result slot was left empty");
  if (standin::classOf(out) != standin::ClassId::kLogical) fail("a result is not logical");
  if (mxGetM(out) != mxGetM(x) || mxGetN(out) != mxGetN(x)) fail("a result has not the shape of x");
  std::vector<std::uint8_t> flags = standin::logicals(out);
  for (std::uint8_t f : flags)
    if (f > 1) fail("a logical result element is neither 0 nor 1");
  return flags;
}

// Compares a successful call with inpolygon's loop, point by point.
void checkAgainstReference(const std::vector<const mxArray*>& inputs,
                           const std::vector<std::uint8_t>& in, const std::vector<std::uint8_t>& on) {
  const std::vector<double> x = standin::doubles(inputs[0]);
  const std::vector<double> y = standin::doubles(inputs[1]);
  const std::vector<double> xv = standin::doubles(inputs[2]);
  const std::vector<double> yv = standin::doubles(inputs[3]);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const inzonefix::Flags want = inzonefix::inpolygonPoint(xv, yv, x[i], y[i]);
    if (want.in != in[i] || want.on != on[i])
      fail("the classification differs from inpolygon's rules",
           fuzzargs::describePoint(x[i], y[i], want.in, want.on, in[i], on[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader reader(data, size);
  const fuzzargs::HostCall call = fuzzargs::readCall(reader, kArgCount);
  const standin::CallResult r = standin::call(mexFunction, call.nlhs, call.inputs);
  fuzzargs::checkCommon(r, fuzzargs::inzoneMessages());
  if (!r.failed) {
    const mxArray* x = call.inputs[0];
    const std::vector<std::uint8_t> in = flagsOf(r.outputs[0], x);
    std::vector<std::uint8_t> on;
    if (call.nlhs >= 2) {
      on = flagsOf(r.outputs[1], x);
      for (std::size_t i = 0; i < on.size(); ++i)
        if (on[i] == 1 && in[i] == 0) fail("a point on an edge is not inside");
    }
    for (std::size_t s = 2; s < r.outputs.size(); ++s)
      if (r.outputs[s] != nullptr) fail("a result slot past the second was filled");

    // With two results requested the first is the same; a repeated call gives
    // the same bits.
    const standin::CallResult again = standin::call(mexFunction, 2, call.inputs);
    fuzzargs::checkCommon(again, fuzzargs::inzoneMessages());
    if (again.failed) fail("the same inputs failed on a second call", again.message);
    if (flagsOf(again.outputs[0], x) != in) fail("in differs between calls");
    const std::vector<std::uint8_t> on2 = flagsOf(again.outputs[1], x);
    if (!on.empty() && on2 != on) fail("on differs between calls");
    checkAgainstReference(call.inputs, in, on2);
  }
  standin::reset();
  return 0;
}
