// softstat through the stand-in host: the entry and the computation that the
// shared gateway cases run against, and the tests on the power factor.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/softstat/gauss_soft_moment.h"
#include "tests/softdata/soft_gateway_cases.h"
#include "mex/host/standin/standin.h"

namespace softcase {

namespace {

// Calls the core with no gateway in between, giving the shared cases a result to hold the
// gateway's against. The caller's three values go into SoftResult before the call and are written
// back after it.
void computeDirectly(const Values& v, double& integral, double& errEst, std::int32_t& status) {
  softdata::SoftResult out{integral, errEst, status};
  softstat::gaussSoftMoment(inputsOf(v), {v.As, v.bs, v.p}, out);
  integral = out.result;
  errEst = out.errEst;
  status = out.status;
}

}  // namespace

// The module is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const SoftModule& softModule() {
  static const SoftModule module{mexFunction, "softstat", 11, true, computeDirectly};
  return module;
}

}  // namespace softcase

namespace {

using standin::makeDouble;
using standin::makeRow;
using standin::makeScalar;

class Softstat : public ::testing::Test {
 protected:
  void TearDown() override { standin::reset(); }
};

// The rows with two bad arguments pin the order of the checks: Mean and C are reported before As
// and p, while the size of p is reported before the class of Limi.
TEST_F(Softstat, PowerFactorMustBeScalarsOfRealDoubles) {
  const struct {
    const char* name;
    std::function<void(softcase::Args&)> change;
    // Compared whole, so the wording here must match the gateway's letter for letter.
    const char* message;
  } cases[] = {
      {"As 2 x 1", [](softcase::Args& a) { a.As = makeDouble(2, 1); }, "As must a scalar"},
      {"bs empty", [](softcase::Args& a) { a.bs = makeDouble(0, 0); }, "bs must a scalar"},
      {"p [1 2]",
       [](softcase::Args& a) {
         a.p = makeRow({1, 2});
       },
       "p must a scalar"},
      {"Mean and p both bad",
       [](softcase::Args& a) {
         a.Mean = makeRow({1, 2});
         a.p = makeRow({1, 2});
       },
       "Mean must be a scalar"},
      {"C and As both bad",
       [](softcase::Args& a) {
         a.C = makeDouble(0, 0);
         a.As = makeDouble(2, 1);
       },
       "C must a scalar"},
      {"Limi logical and p bad",
       [](softcase::Args& a) {
         a.Limi = standin::makeClass(standin::ClassId::kLogical, 1, 4);
         a.p = makeRow({1, 2});
       },
       "p must a scalar"},
      {"As int32",
       [](softcase::Args& a) { a.As = standin::makeClass(standin::ClassId::kInt32, 1, 1); },
       "As must be a real double array"},
      {"bs complex", [](softcase::Args& a) { a.bs = standin::makeComplex(1, 1, {1}); },
       "bs must be a real double array"},
      {"p logical",
       [](softcase::Args& a) { a.p = standin::makeClass(standin::ClassId::kLogical, 1, 1); },
       "p must be a real double array"},
  };
  for (const auto& c : cases) {
    // Fresh valid arguments for each case, so one case's change cannot cause the next one's
    // message.
    softcase::Args args = softcase::validArgs();
    c.change(args);
    const standin::CallResult r = standin::call(mexFunction, 3, softcase::argumentList(args));
    EXPECT_TRUE(r.failed) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    // The arguments must be refused before the gateway creates a result array.
    EXPECT_EQ(r.created.size(), 0u) << c.name;
  }
}

}  // namespace
