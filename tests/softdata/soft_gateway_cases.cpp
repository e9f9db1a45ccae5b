// The argument tests, conversions and results that softdens and softstat
// share, run through the stand-in host against the entry of this program.
#include "tests/softdata/soft_gateway_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace softcase {

// Describes a histogram of three bins over [0, 3] with a Gaussian factor of mean 1.5 and variance
// 1. The power factor has As = 0, bs = 1 and p = 1, hence the value one, so both modules can run
// the same set. Each call makes new arrays, and a test may replace fields without affecting the
// next.
Args validArgs() {
  using standin::makeRow;
  using standin::makeScalar;
  return Args{makeScalar(1),   makeScalar(4),     makeRow({0, 1, 2, 3}), makeRow({0.2, 0.5, 0.3}),
              makeScalar(1.5), makeScalar(1),     makeScalar(0),         makeScalar(1),
              makeScalar(1),   makeScalar(1e-10), makeScalar(1e-10)};
}

// Puts the fields in the order in which the gateway takes them. Args carries As, bs and p in
// either case, but they are passed only to a module with a power factor, and then they stand
// between C and the tolerances. This is what lets one table of cases serve both modules.
std::vector<const mxArray*> argumentList(const Args& a) {
  std::vector<const mxArray*> list{a.softPdfType, a.Nl, a.Limi, a.Prob, a.Mean, a.C};
  if (softModule().hasPower) list.insert(list.end(), {a.As, a.bs, a.p});
  list.insert(list.end(), {a.AbsTol, a.RelTol});
  return list;
}

// Runs a call that is meant to succeed and returns its three outputs. It also demands that each
// output is 1 by 1 and that the call left neither console text nor requests to the host, so the
// tests built on it check this as well.
Results callOk(const Args& args) {
  const standin::CallResult r = standin::call(softModule().entry, 3, argumentList(args));
  // A failed call yields NaNs, which make the exact comparisons of the callers fail too.
  Results out{std::nan(""), std::nan(""), std::nan("")};
  EXPECT_FALSE(r.failed) << r.message;
  // After a failure there are no outputs to rely on, so they must not be read.
  if (r.failed) return out;
  // The order of the pointers is the order of the gateway's outputs.
  double* fields[] = {&out.integral, &out.errEst, &out.status};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mxGetM(r.outputs[static_cast<std::size_t>(i)]), 1u);
    EXPECT_EQ(mxGetN(r.outputs[static_cast<std::size_t>(i)]), 1u);
    *fields[i] = standin::doubles(r.outputs[static_cast<std::size_t>(i)]).at(0);
  }
  EXPECT_TRUE(r.console.empty());
  EXPECT_TRUE(r.requests.empty());
  return out;
}

namespace {

using standin::ClassId;
using standin::makeClass;
using standin::makeDouble;
using standin::makeRow;
using standin::makeScalar;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class SoftGateway : public ::testing::Test {
 protected:
  void TearDown() override { standin::reset(); }
};

// A change to the valid arguments.
using Change = std::function<void(Args&)>;

// A row of n values.
mxArray* row(std::size_t n, double value) { return makeRow(std::vector<double>(n, value)); }

// A row of the limits 0, 1, ..., n - 1.
mxArray* limits(std::size_t n) {
  std::vector<double> values(n);
  // As the limits of a regular grid, a count of 3 gives first 0, step 1 and last 2, which fits Nl
  // = 3 only. Grid cases with another Nl must therefore set Limi themselves, unless they are meant
  // to fail before the grid is tested.
  for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i);
  return makeRow(values);
}

// The density arguments of a kind with Nl limits, with valid shapes.
Change density(double kind, double Nl, std::size_t limitCount, std::size_t valueCount) {
  // Captures by value, since the change runs after this function has returned. The two counts are
  // independent of Nl so that a case can build shapes that do not match it.
  return [=](Args& a) {
    a.softPdfType = makeScalar(kind);
    a.Nl = makeScalar(Nl);
    a.Limi = limits(limitCount);
    a.Prob = row(valueCount, 0.1);
  };
}

// Several changes, applied in order.
Change both(Change first, Change second) {
  // The second change sees what the first one left and may overwrite it, so the special array of a
  // case has to come second.
  return [=](Args& a) {
    first(a);
    second(a);
  };
}

struct ErrorCase {
  const char* name;
  Change change;
  // Compared with the whole text of the error, so any change in wording, even of a single letter,
  // has to be made here as well.
  const char* message;
};

TEST_F(SoftGateway, ArgumentCountsComeFirst) {
  const SoftModule& m = softModule();
  const std::string inputs =
      m.name + " requires " + std::to_string(m.argCount) + " input arguments";
  // The singular "argument" is part of the expected text.
  const std::string outputs = m.name + " requires 3 output argument";
  std::vector<const mxArray*> args = argumentList(validArgs());
  // The list loses RelTol here and gains a surplus scalar below, so the count is tested on both
  // sides of the right one.
  std::vector<const mxArray*> fewer(args.begin(), args.end() - 1);
  std::vector<const mxArray*> more(args);
  more.push_back(makeScalar(0));
  // Goes past the three outputs on purpose. With 4 or 5 outputs and a wrong input count both tests
  // would fail, and the expected message shows that the inputs are counted first.
  for (int nlhs = 0; nlhs <= 5; ++nlhs) {
    for (const auto* list : {&fewer, &more}) {
      const standin::CallResult r = standin::call(m.entry, nlhs, *list);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, inputs) << nlhs;
      // A refusal must come before any result array is created.
      EXPECT_EQ(r.created.size(), 0u);
    }
    const standin::CallResult none = standin::call(m.entry, nlhs, {});
    EXPECT_EQ(none.message, inputs);
    const standin::CallResult r = standin::call(m.entry, nlhs, args);
    // Fewer than three outputs are fine, and so is none; only more than three are refused.
    if (nlhs > 3) {
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, outputs);
      EXPECT_EQ(r.created.size(), 0u);
    } else {
      EXPECT_FALSE(r.failed) << r.message;
    }
  }
}

// The table fixes the order of the tests as well as their messages. Where a case breaks two rules
// at once, the expected message names the rule tested first, so moving a check in the gateway can
// fail a case even though each rule is still enforced.
TEST_F(SoftGateway, EachFailingTestGivesItsMessageAndNoResult) {
  // One more than the largest 32-bit integer, so it converts to -2147483648. That passes the upper
  // limit on Nl and is caught by the sizes: for kinds 1 and 2 by Limi, and for kinds 3 and 4,
  // whose Limi has a fixed length of 3, by Prob.
  const double big = 2147483648.0;
  const std::vector<ErrorCase> cases = {
      // Nl's shape.
      {"Nl 1 x 2",
       [](Args& a) {
         // Both elements would be a valid count; it is the shape alone that is refused.
         a.Nl = makeRow({4, 4});
       },
       "Nl must be an integer"},
      {"Nl 2 x 1",
       [](Args& a) {
         a.Nl = makeDouble(2, 1, {4, 4});
       },
       "Nl must be an integer"},
      {"Nl empty", [](Args& a) { a.Nl = makeDouble(0, 0); }, "Nl must be an integer"},
      {"Nl shape before a bad kind",
       both(density(9, 4, 4, 3),
            [](Args& a) {
              // The kind 9 is unacceptable too, but the shape of Nl is tested before it.
              a.Nl = makeRow({4, 4});
            }),
       "Nl must be an integer"},
      // Nl's limit, whatever the kind.
      {"Nl 102 kind 1", density(1, 102, 102, 101), "Nl must be less than 101"},
      {"Nl 102 kind 2", density(2, 102, 102, 102), "Nl must be less than 101"},
      {"Nl 102 kind 3", density(3, 102, 3, 101), "Nl must be less than 101"},
      {"Nl 102 kind 4", density(4, 102, 3, 102), "Nl must be less than 101"},
      {"Nl 102 before a bad kind", density(5, 102, 3, 3), "Nl must be less than 101"},
      // Nl that is no number or out of range becomes -2147483648.
      {"Nl NaN kind 1", density(1, kNaN, 4, 3), "Limi must be a 1 by Nl vector"},
      {"Nl NaN kind 2", density(2, kNaN, 4, 4), "Limi must be a 1 by Nl vector"},
      {"Nl NaN kind 3", density(3, kNaN, 3, 3), "Prob must be a 1 by Nl-1 vector"},
      {"Nl NaN kind 4", density(4, kNaN, 3, 4), "Prob must be a 1 by Nl vector"},
      {"Nl 2^31 kind 1", density(1, big, 4, 3), "Limi must be a 1 by Nl vector"},
      {"Nl 2^31 kind 4", density(4, big, 3, 4), "Prob must be a 1 by Nl vector"},
      {"Nl -3 kind 2", density(2, -3, 0, 0), "Limi must be a 1 by Nl vector"},
      {"Nl -3 kind 3", density(3, -3, 3, 0), "Prob must be a 1 by Nl-1 vector"},
      // The kind.
      {"kind 0", density(0, 4, 4, 3), "Unacceptable value for softPdfType"},
      {"kind 5", density(5, 4, 3, 4), "Unacceptable value for softPdfType"},
      {"kind 0.5", density(0.5, 4, 4, 3), "Unacceptable value for softPdfType"},
      {"kind -0.5", density(-0.5, 4, 4, 3), "Unacceptable value for softPdfType"},
      {"kind NaN", density(kNaN, 4, 4, 3), "Unacceptable value for softPdfType"},
      // Limi.
      {"kind 3, Limi 3 x 1",
       both(density(3, 4, 3, 3),
            [](Args& a) {
              // Has the right three values in a column; the test looks at rows and columns, not at
              // the number of elements.
              a.Limi = makeDouble(3, 1, {0, 1, 3});
            }),
       "Limi must be a 1 by 3 vector"},
      {"kind 4, Limi 1 x 4", density(4, 4, 4, 4), "Limi must be a 1 by 3 vector"},
      {"kind 1, Limi 1 x 3", density(1, 4, 3, 3), "Limi must be a 1 by Nl vector"},
      {"kind 2, Limi 4 x 1", both(density(2, 4, 4, 4), [](Args& a) { a.Limi = makeDouble(4, 1); }),
       "Limi must be a 1 by Nl vector"},
      // Prob.
      {"kind 1, Prob 1 x Nl", density(1, 5, 5, 5), "Prob must be a 1 by Nl-1 vector"},
      {"kind 3, Prob 1 x Nl", density(3, 5, 3, 5), "Prob must be a 1 by Nl-1 vector"},
      {"kind 2, Prob 1 x Nl-1", density(2, 5, 5, 4), "Prob must be a 1 by Nl vector"},
      {"kind 4, Prob 1 x Nl-1", density(4, 5, 3, 4), "Prob must be a 1 by Nl vector"},
      {"kind 2, Prob a column",
       both(density(2, 2, 2, 2), [](Args& a) { a.Prob = makeDouble(2, 1); }),
       "Prob must be a 1 by Nl vector"},
      // The Gaussian factor.
      {"Mean 1 x 2",
       [](Args& a) {
         a.Mean = makeRow({1, 2});
       },
       "Mean must be a scalar"},
      {"Mean empty", [](Args& a) { a.Mean = makeDouble(0, 0); }, "Mean must be a scalar"},
      {"C empty", [](Args& a) { a.C = makeDouble(0, 0); }, "C must a scalar"},
      {"C 2 x 1", [](Args& a) { a.C = makeDouble(2, 1); }, "C must a scalar"},
      {"Mean and C both bad",
       [](Args& a) {
         // Both arguments have a bad shape, and Mean is reported because it is tested before C.
         a.Mean = makeRow({1, 2});
         a.C = makeDouble(0, 0);
       },
       "Mean must be a scalar"},
      // What the checks that keep reads inside the data add, after the tests
      // that come before the read they protect.
      {"kind empty", [](Args& a) { a.softPdfType = makeDouble(0, 0); },
       "softPdfType must not be empty"},
      {"kind empty, Nl bad",
       [](Args& a) {
         // Although the kind is the first argument, its emptiness is reported only after the shape
         // of Nl, just before the kind is read.
         a.softPdfType = makeDouble(1, 0);
         a.Nl = makeRow({1, 2});
       },
       "Nl must be an integer"},
      {"kind int32", [](Args& a) { a.softPdfType = makeClass(ClassId::kInt32, 1, 1); },
       "softPdfType must be a real double array"},
      {"kind complex", [](Args& a) { a.softPdfType = standin::makeComplex(1, 1, {1}); },
       "softPdfType must be a real double array"},
      {"kind sparse", [](Args& a) { a.softPdfType = standin::makeSparse(1, 1); },
       "softPdfType must be a real double array"},
      {"Nl char", [](Args& a) { a.Nl = makeClass(ClassId::kChar, 1, 1); },
       "Nl must be a real double array"},
      {"Nl logical", [](Args& a) { a.Nl = makeClass(ClassId::kLogical, 1, 1); },
       "Nl must be a real double array"},
      {"Nl sparse", [](Args& a) { a.Nl = standin::makeSparse(1, 1); },
       "Nl must be a real double array"},
      {"Limi logical", [](Args& a) { a.Limi = makeClass(ClassId::kLogical, 1, 4); },
       "Limi must be a real double array"},
      {"Limi sparse", [](Args& a) { a.Limi = standin::makeSparse(1, 4); },
       "Limi must be a real double array"},
      {"Prob single", [](Args& a) { a.Prob = makeClass(ClassId::kSingle, 1, 3); },
       "Prob must be a real double array"},
      {"Mean int32", [](Args& a) { a.Mean = makeClass(ClassId::kInt32, 1, 1); },
       "Mean must be a real double array"},
      {"C complex", [](Args& a) { a.C = standin::makeComplex(1, 1, {1}); },
       "C must be a real double array"},
      {"Limi logical and C empty",
       [](Args& a) {
         // The shape of Limi is right and only its class is wrong. The shape of C is still
         // reported first, so the class of Limi is tested after the shape tests.
         a.Limi = makeClass(ClassId::kLogical, 1, 4);
         a.C = makeDouble(0, 0);
       },
       "C must a scalar"},
      {"AbsTol empty", [](Args& a) { a.AbsTol = makeDouble(0, 0); }, "AbsTol must not be empty"},
      {"AbsTol char", [](Args& a) { a.AbsTol = makeClass(ClassId::kChar, 1, 2); },
       "AbsTol must be a real double array"},
      {"RelTol empty", [](Args& a) { a.RelTol = makeDouble(1, 0); }, "RelTol must not be empty"},
      {"RelTol sparse", [](Args& a) { a.RelTol = standin::makeSparse(1, 1); },
       "RelTol must be a real double array"},
      {"kind 2 without limits", density(2, 0, 0, 0), "Nl must be at least 1"},
      {"kind 4 without limits",
       both(density(4, 0, 3, 0),
            [](Args& a) {
              // With Nl = 0 the rule for the last limit is broken as well, since 0 + (0 - 1) * 1 =
              // -1 is not 2. The message shows that the lower bound of Nl is tested before it.
              a.Limi = makeRow({0, 1, 2});
            }),
       "Nl must be at least 1"},
      // Regular grids that are none.
      {"grid step 0",
       [](Args& a) {
         // The density has to be set first, because it writes its own limits, which the next line
         // replaces.
         density(3, 4, 3, 3)(a);
         a.Limi = makeRow({0, 0, 3});
       },
       "Limi(2) must be a positive finite step"},
      {"grid step negative",
       [](Args& a) {
         density(4, 4, 3, 4)(a);
         // The grid agrees with itself, 3 + 3 * (-1) = 0, so it is refused for the sign of the
         // step alone.
         a.Limi = makeRow({3, -1, 0});
       },
       "Limi(2) must be a positive finite step"},
      {"grid step NaN",
       [](Args& a) {
         density(3, 4, 3, 3)(a);
         a.Limi = makeRow({0, kNaN, 3});
       },
       "Limi(2) must be a positive finite step"},
      {"grid step infinite",
       [](Args& a) {
         density(3, 4, 3, 3)(a);
         // An infinite step is greater than zero, so a test for a positive step would not be
         // enough.
         a.Limi = makeRow({0, HUGE_VAL, 3});
       },
       "Limi(2) must be a positive finite step"},
      {"grid first infinite",
       [](Args& a) {
         density(3, 4, 3, 3)(a);
         // The sum -infinity + 3 * 1 does not equal 3 either; the message shows that finiteness is
         // tested before the sum.
         a.Limi = makeRow({-HUGE_VAL, 1, 3});
       },
       "Limi(1) and Limi(3) must be finite"},
      {"grid last NaN",
       [](Args& a) {
         density(4, 4, 3, 4)(a);
         a.Limi = makeRow({0, 1, kNaN});
       },
       "Limi(1) and Limi(3) must be finite"},
      {"grid last short",
       [](Args& a) {
         density(3, 4, 3, 3)(a);
         // The last limit should be 0 + 3 * 1 = 3.
         a.Limi = makeRow({0, 1, 2.5});
       },
       "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"},
      {"grid last long",
       [](Args& a) {
         density(4, 4, 3, 4)(a);
         // Off by 0.001 only, which bounds from above the rounding slack that the gateway may
         // allow.
         a.Limi = makeRow({0, 1, 3.001});
       },
       "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"},
      {"grid of one limit, last differs",
       [](Args& a) {
         density(4, 1, 3, 1)(a);
         // With one limit the step drops out, 2 + 0 * 1 = 2, so the last limit must repeat the
         // first.
         a.Limi = makeRow({2, 1, 3});
       },
       "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"},
  };
  for (const ErrorCase& c : cases) {
    // Fresh arguments for each case, so that no change carries over to the next one.
    Args args = validArgs();
    c.change(args);
    // The message must not depend on how many outputs were asked for.
    for (int nlhs : {0, 3}) {
      const standin::CallResult r = standin::call(softModule().entry, nlhs, argumentList(args));
      EXPECT_TRUE(r.failed) << c.name;
      EXPECT_EQ(r.message, c.message) << c.name;
      EXPECT_EQ(r.created.size(), 0u) << c.name;
      EXPECT_FALSE(r.storedOutsideSlots) << c.name;
    }
  }
}

struct PassCase {
  const char* name;
  Change change;
};

// The counterpart of the error table: values just inside the limits, fractions that are cut off,
// and arrays of which only the first element is read.
TEST_F(SoftGateway, InputsTheTestsLetThrough) {
  const std::vector<PassCase> cases = {
      {"Nl 2.7 is 2", density(1, 2.7, 2, 1)},
      {"Nl 101", density(1, 101, 101, 100)},
      {"Nl 101.9 is 101", density(2, 101.9, 101, 101)},
      {"kind 4.9 is 4",
       [](Args& a) {
         // Both numbers are cut to whole ones, so 4.9 selects kind 4. Five limits with step 1 end
         // at 0 + 4 * 1 = 4, which is why the default limits 0, 1, 2 are replaced.
         density(4.9, 5, 3, 5)(a);
         a.Limi = makeRow({0, 1, 4});
       }},
      {"kind [3 9 9] is 3",
       [](Args& a) {
         density(3, 5, 3, 4)(a);
         // The later elements would be unacceptable kinds, so the case passes only if the first
         // one alone is read.
         a.softPdfType = makeRow({3, 9, 9});
         a.Limi = makeRow({0, 1, 4});
       }},
      {"kind 1 with one limit", density(1, 1, 1, 0)},
      {"grid 0:0.1:0.3",
       [](Args& a) {
         density(3, 4, 3, 3)(a);
         // In doubles 3 * 0.1 is 0.30000000000000004 and not 0.3, so an exact comparison would
         // refuse this ordinary grid. The check needs a small slack, but less than the 0.001
         // refused in the error table.
         a.Limi = makeRow({0, 0.1, 0.3});
       }},
      {"grid of one limit",
       [](Args& a) {
         density(4, 1, 3, 1)(a);
         // A step is still required although one limit does not use it; the support has no width.
         a.Limi = makeRow({2, 1, 2});
       }},
      {"AbsTol 2 x 2", [](Args& a) { a.AbsTol = makeDouble(2, 2, {1e-9}); }},
      {"Nl 4.0000001 is 4", [](Args& a) { a.Nl = makeScalar(4.0000001); }},
  };
  for (const PassCase& c : cases) {
    Args args = validArgs();
    c.change(args);
    const Results r = callOk(args);
    // Convergence is not the point here, so both statuses are accepted. The next check also fails
    // for a NaN, since no comparison with one holds.
    EXPECT_TRUE(r.status == 0.0 || r.status == 1.0) << c.name;
    EXPECT_GE(r.errEst, 0.0) << c.name;
  }
}

TEST_F(SoftGateway, OnlyTheFirstToleranceValuesCount) {
  const Results scalars = callOk(validArgs());
  Args rows = validArgs();
  // If the 5 were used, the first estimate tested would be accepted; the -1 and 7 in the next row
  // would shift the stopping point too. Exact equality with the scalar call excludes both.
  rows.AbsTol = makeRow({1e-10, 5, 5});
  rows.RelTol = makeRow({1e-10, -1, 7});
  const Results fromRows = callOk(rows);
  EXPECT_EQ(fromRows.integral, scalars.integral);
  EXPECT_EQ(fromRows.errEst, scalars.errEst);
  EXPECT_EQ(fromRows.status, scalars.status);
}

TEST_F(SoftGateway, NonConvergenceIsNoError) {
  Args args = validArgs();
  // Negative tolerances cannot be met, so all stages run. The gateway hands that on as status 1
  // with ordinary outputs and raises no error.
  args.AbsTol = makeScalar(-1);
  args.RelTol = makeScalar(-1);
  const Results r = callOk(args);
  EXPECT_EQ(r.status, 1.0);
  EXPECT_TRUE(std::isfinite(r.integral));
}

TEST_F(SoftGateway, ResultsFillOnlyTheOfferedSlots) {
  const Results full = callOk(validArgs());
  const double expected[] = {full.integral, full.errEst, full.status};
  for (int nlhs = 0; nlhs <= 3; ++nlhs) {
    const standin::CallResult r =
        standin::call(softModule().entry, nlhs, argumentList(validArgs()));
    ASSERT_FALSE(r.failed) << r.message;
    // With no output asked for, the gateway still stores one result, as MATLAB does to set ans. So
    // nlhs 0 and 1 both give a single array, and 2 and 3 give as many as asked.
    const std::size_t offered = nlhs > 1 ? static_cast<std::size_t>(nlhs) : 1u;
    EXPECT_FALSE(r.storedOutsideSlots) << nlhs;
    // One creation call for each slot, by this very function: arrays made and then dropped would
    // show here.
    EXPECT_EQ(r.created, std::vector<std::string>(offered, "mxCreateFull")) << nlhs;
    ASSERT_EQ(r.outputs.size(), offered);
    for (std::size_t i = 0; i < offered; ++i) {
      ASSERT_NE(r.outputs[i], nullptr);
      EXPECT_EQ(standin::classOf(r.outputs[i]), ClassId::kDouble);
      // The values do not depend on the number of outputs, so they must equal those of the full
      // call exactly.
      EXPECT_EQ(standin::doubles(r.outputs[i]), std::vector<double>{expected[i]})
          << nlhs << " " << i;
    }
    // Any working memory taken during the call has to be given back before it returns.
    EXPECT_EQ(r.unreleasedBlocks, 0u);
    EXPECT_TRUE(r.requests.empty());
  }
}

TEST_F(SoftGateway, ResultsAreThoseOfTheComputation) {
  // The base As * x + bs is positive on each support; in the fourth row it falls from 4 to 2. That
  // keeps fractional exponents from giving a NaN, which would not compare equal even to itself.
  // The last row has negative tolerances, so status 1 is compared as well.
  const Values cases[] = {
      {1, 4, {1, 2, 2.5, 4}, {0.3, 0.9, 0.1}, 2.2, 0.6, 1.0, 0.0, 1.0, 1e-9, 1e-7},
      {2, 4, {1, 2, 2.5, 4}, {0.0, 0.9, 0.4, 0.0}, 2.2, 0.6, 2.0, -0.5, 2.0, 1e-9, 1e-7},
      {3, 5, {1, 0.5, 3}, {0.3, 0.9, 0.1, 0.2}, 2.2, 0.6, 1.0, 1.0, 0.5, 1e-9, 1e-7},
      {4, 5, {1, 0.5, 3}, {0.0, 0.3, 0.9, 0.1, 0.2}, 2.2, 0.6, -1.0, 5.0, -1.5, 1e-9, 1e-7},
      {2, 3, {-1, 0, 2}, {0.2, 0.6, 0.1}, 0.1, 2.0, 0.5, 1.0, 3.0, -1.0, -1.0},
  };
  for (const Values& v : cases) {
    const Args args{makeScalar(v.softPdfType), makeScalar(v.Nl),    makeRow(v.Limi),
                    makeRow(v.Prob),           makeScalar(v.Mean),  makeScalar(v.C),
                    makeScalar(v.As),          makeScalar(v.bs),    makeScalar(v.p),
                    makeScalar(v.AbsTol),      makeScalar(v.RelTol)};
    const Results r = callOk(args);
    double integral = 0;
    double errEst = 0;
    std::int32_t status = -1;
    // Runs the computation directly on the same numbers, without the gateway. Exact equality then
    // shows that the gateway neither mixes up nor alters an argument or a result.
    softModule().compute(v, integral, errEst, status);
    EXPECT_EQ(r.integral, integral) << v.softPdfType;
    EXPECT_EQ(r.errEst, errEst) << v.softPdfType;
    // The computation has an integer status, but the gateway returns it as a double like the other
    // two.
    EXPECT_EQ(r.status, static_cast<double>(status)) << v.softPdfType;
  }
}

// Puts a call with another kind, Nl and set of limits between two equal ones. Anything kept from
// it, such as old limits or heights, would make the third call differ from the first.
TEST_F(SoftGateway, CallsDoNotDependOnEarlierCalls) {
  Args other = validArgs();
  density(4, 3, 3, 3)(other);
  other.Limi = makeRow({0, 1, 2});
  other.Prob = makeRow({0, 1, 0});
  const Results first = callOk(validArgs());
  // The results are not needed, but the call is still checked for success.
  callOk(other);
  const Results again = callOk(validArgs());
  EXPECT_EQ(again.integral, first.integral);
  EXPECT_EQ(again.errEst, first.errEst);
  EXPECT_EQ(again.status, first.status);
}

}  // namespace

}  // namespace softcase
