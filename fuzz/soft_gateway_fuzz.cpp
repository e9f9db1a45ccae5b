// softdens or softstat (FUZZ_SOFTSTAT selects which) through the stand-in host
// with any argument and output counts, classes, shapes and values. Every call
// must end with one of the module's messages or with its results: a 1 x 1
// double in each offered slot (at most three), a status of 0 or 1, an error
// estimate that is not negative, and the same bits when the call is made again
// after a call with another density.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "fuzz/module_messages.h"
#include "mex/host/standin/standin.h"

namespace {

using fuzzargs::bitsOf;
using fuzzargs::fail;

#ifdef FUZZ_SOFTSTAT
constexpr int kArgCount = 11;
const std::set<std::string>& messages() { return fuzzargs::softstatMessages(); }
#else
constexpr int kArgCount = 8;
const std::set<std::string>& messages() { return fuzzargs::softdensMessages(); }
#endif

constexpr int kResultCount = 3;

// A valid call with another density, which writes every position of the
// tables: a piecewise-linear density on the grid 0, 1, ..., 100.
std::vector<const mxArray*> otherCall() {
  std::vector<double> prob;
  for (int i = 0; i <= 100; ++i) prob.push_back(0.01 * static_cast<double>(i % 7));
  std::vector<const mxArray*> args = {standin::makeScalar(4), standin::makeScalar(101),
                                      standin::makeRow({0, 1, 100}), standin::makeRow(prob),
                                      standin::makeScalar(40), standin::makeScalar(9)};
  if (kArgCount == 11) {
    args.push_back(standin::makeScalar(0.5));
    args.push_back(standin::makeScalar(2));
    args.push_back(standin::makeScalar(1.5));
  }
  args.push_back(standin::makeScalar(1));
  args.push_back(standin::makeScalar(1));
  return args;
}

// The values of the offered slots, after checking each is a 1 x 1 double.
std::vector<double> resultsOf(const standin::CallResult& r, int nlhs) {
  const std::size_t offered = static_cast<std::size_t>(nlhs > 1 ? nlhs : 1);
  if (offered > kResultCount) fail("a call with more than three results requested succeeded");
  if (r.created != std::vector<std::string>(offered, "mxCreateFull"))
    fail("the results made are not one 1 x 1 double per offered slot");
  std::vector<double> values;
  for (std::size_t i = 0; i < offered; ++i) {
    const mxArray* out = r.outputs[i];
    if (out == nullptr) fail("an offered result slot was left empty");
    if (standin::classOf(out) != standin::ClassId::kDouble || mxIsComplex(out))
      fail("a result is not a real double");
    if (mxGetM(out) != 1 || mxGetN(out) != 1) fail("a result is not 1 x 1");
    values.push_back(standin::doubles(out)[0]);
  }
  if (values.size() > 1 && values[1] < 0.0) fail("a negative error estimate");
  if (values.size() > 2 && values[2] != 0.0 && values[2] != 1.0)
    fail("a status other than 0 or 1", std::to_string(values[2]));
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader reader(data, size);
  const fuzzargs::HostCall call = fuzzargs::readCall(reader, kArgCount);
  const standin::CallResult r = standin::call(mexFunction, call.nlhs, call.inputs);
  fuzzargs::checkCommon(r, messages());
  if (!r.failed) {
    const std::vector<double> first = resultsOf(r, call.nlhs);
    const standin::CallResult other = standin::call(mexFunction, kResultCount, otherCall());
    fuzzargs::checkCommon(other, messages());
    if (other.failed) fail("the valid call in between failed", other.message);
    const standin::CallResult again = standin::call(mexFunction, kResultCount, call.inputs);
    fuzzargs::checkCommon(again, messages());
    if (again.failed) fail("the same inputs failed on a second call", again.message);
    const std::vector<double> second = resultsOf(again, kResultCount);
    for (std::size_t i = 0; i < first.size(); ++i)
      if (bitsOf(first[i]) != bitsOf(second[i])) fail("a result depends on the call before");
  }
  standin::reset();
  return 0;
}
