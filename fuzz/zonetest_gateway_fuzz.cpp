// zonetest through the stand-in host with any argument and output counts,
// classes, shapes and values. Every call must end with one of the module's
// messages or with its results: 1 x N logical arrays of 0 and 1 in the offered
// slots only, on implying in, the same bits when called again, and, where the
// vertices have no non-number, the classification the plain rules give.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "fuzz/module_messages.h"
#include "mex/host/standin/standin.h"
#include "tests/zonetest/zone_fixtures.h"

namespace {

using fuzzargs::fail;

constexpr int kArgCount = 3;

// The flags of one result slot, after checking it is a 1 x N logical of 0/1.
std::vector<std::uint8_t> flagsOf(const mxArray* out, std::size_t N) {
  if (out == nullptr) fail("an offered result slot was left empty");
  if (standin::classOf(out) != standin::ClassId::kLogical) fail("a result is not logical");
  if (mxGetM(out) != 1 || mxGetN(out) != N) fail("a result is not 1 x N");
  std::vector<std::uint8_t> flags = standin::logicals(out);
  for (std::uint8_t f : flags)
    if (f > 1) fail("a logical result element is neither 0 nor 1");
  return flags;
}

bool anyNaN(const std::vector<double>& v) {
  for (double d : v)
    if (std::isnan(d)) return true;
  return false;
}

// The edge list the gateway classifies with: the first 2·Nedge values of the
// third input, or the default ring.
std::vector<double> edgeList(const std::vector<const mxArray*>& inputs, std::size_t Nnode) {
  if (inputs.size() < 3) return zonefix::ring(Nnode);
  std::vector<double> all = standin::doubles(inputs[2]);
  all.resize(2 * mxGetN(inputs[2]));
  return all;
}

// Compares a successful call with the plain rules applied to every edge.
void checkAgainstReference(const std::vector<const mxArray*>& inputs,
                           const std::vector<std::uint8_t>& in, const std::vector<std::uint8_t>& on) {
  const std::vector<double> vertices = standin::doubles(inputs[1]);
  if (anyNaN(vertices)) return;  // no defined classification
  const std::vector<double> edges = edgeList(inputs, mxGetN(inputs[1]));
  const std::vector<double> xy = standin::doubles(inputs[0]);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const zonefix::Flags want = zonefix::reference(vertices, edges, {xy[2 * i], xy[2 * i + 1]});
    if (want.in != in[i] || want.on != on[i])
      fail("the classification differs from the plain rules",
           fuzzargs::describePoint(xy[2 * i], xy[2 * i + 1], want.in, want.on, in[i], on[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader reader(data, size);
  const fuzzargs::HostCall call = fuzzargs::readCall(reader, kArgCount);
  const standin::CallResult r = standin::call(mexFunction, call.nlhs, call.inputs);
  fuzzargs::checkCommon(r, fuzzargs::zonetestMessages());
  if (!r.failed) {
    const std::size_t N = mxGetN(call.inputs[0]);
    const std::vector<std::uint8_t> in = flagsOf(r.outputs[0], N);
    std::vector<std::uint8_t> on;
    if (call.nlhs >= 2) {
      on = flagsOf(r.outputs[1], N);
      for (std::size_t i = 0; i < N; ++i)
        if (on[i] == 1 && in[i] == 0) fail("a point on the boundary is not inside");
    }
    for (std::size_t s = 2; s < r.outputs.size(); ++s)
      if (r.outputs[s] != nullptr) fail("a result slot past the second was filled");

    // With two results requested the first is the same; a repeated call gives
    // the same bits.
    const standin::CallResult again = standin::call(mexFunction, 2, call.inputs);
    fuzzargs::checkCommon(again, fuzzargs::zonetestMessages());
    if (again.failed) fail("the same inputs failed on a second call", again.message);
    if (flagsOf(again.outputs[0], N) != in) fail("in differs between calls");
    const std::vector<std::uint8_t> on2 = flagsOf(again.outputs[1], N);
    if (!on.empty() && on2 != on) fail("on differs between calls");
    checkAgainstReference(call.inputs, in, on2);
  }
  standin::reset();
  return 0;
}
