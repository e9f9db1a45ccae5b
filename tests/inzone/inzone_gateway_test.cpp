// The inzone module through the stand-in host: the argument rules and their
// messages before anything is obtained, results of x's rows and columns as
// logical arrays, zero to two requested outputs, and every host block given
// back.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mex/host/standin/standin.h"
#include "tests/inzone/inpolygon_reference.h"

namespace {

struct Call {
  standin::CallResult r;
  // Both stay empty when the call failed, and `on` also when there is no second output, so check
  // `r` before indexing them.
  std::vector<std::uint8_t> in, on;
};

class InzoneGateway : public ::testing::Test {
 protected:
  // The tests never free the arrays they make. This also runs when an ASSERT leaves a test early.
  void TearDown() override { standin::reset(); }

  static Call run(const std::vector<const mxArray*>& inputs, int nlhs = 2) {
    Call c{standin::call(mexFunction, nlhs, inputs), {}, {}};
    if (!c.r.failed) {
      // Reads slot 0 without a size check, so the host must provide one output slot even when nlhs
      // is 0.
      if (c.r.outputs[0] != nullptr) c.in = standin::logicals(c.r.outputs[0]);
      if (c.r.outputs.size() > 1 && c.r.outputs[1] != nullptr) c.on = standin::logicals(c.r.outputs[1]);
    }
    return c;
  }
};

TEST_F(InzoneGateway, RejectsBadInputsBeforeObtainingAnything) {
  mxArray* p = standin::makeDouble(2, 3);
  mxArray* v = standin::makeRow({0, 1, 1, 0});
  // Same 2 x 3 shape as p, so only the class can be what is refused.
  mxArray* i32 = standin::makeClass(standin::ClassId::kInt32, 2, 3);
  struct Case {
    const char* name;
    std::vector<const mxArray*> inputs;
    int nlhs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no inputs", {}, 1, "inzone_mex requires 4 input arguments"},
      {"three inputs", {p, p, v}, 1, "inzone_mex requires 4 input arguments"},
      {"five inputs", {p, p, v, v, v}, 1, "inzone_mex requires 4 input arguments"},
      {"three outputs", {p, p, v, v}, 3, "inzone_mex gives at most 2 outputs"},
      {"x int32", {i32, p, v, v}, 2, "x and y must be real double arrays"},
      {"y complex", {p, standin::makeComplex(2, 3), v, v}, 2, "x and y must be real double arrays"},
      {"y sparse", {p, standin::makeSparse(2, 3), v, v}, 2, "x and y must be real double arrays"},
      {"x 2 x 3, y 3 x 3", {p, standin::makeDouble(3, 3), v, v}, 2,
       "x and y must have the same number of elements"},
      {"xv char", {p, p, standin::makeClass(standin::ClassId::kChar, 1, 4), v}, 2,
       "xv and yv must be real double arrays"},
      {"yv single", {p, p, v, standin::makeClass(standin::ClassId::kSingle, 1, 4)}, 2,
       "xv and yv must be real double arrays"},
      {"xv 4, yv 3", {p, p, v, standin::makeRow({0, 1, 1})}, 2,
       "xv and yv must have the same number of elements"},
  };
  for (const Case& c : cases) {
    const Call call = run(c.inputs, c.nlhs);
    EXPECT_TRUE(call.r.failed) << c.name;
    EXPECT_EQ(call.r.message, c.message) << c.name;
    // The message alone would not show that the checks come first; the empty request and creation
    // lists do.
    EXPECT_TRUE(call.r.requests.empty()) << c.name;
    EXPECT_TRUE(call.r.created.empty()) << c.name;
  }
}

// The results have x's rows and columns, hold the reference's flags, and
// the call gives back every block it took.
TEST_F(InzoneGateway, ClassifiesIntoResultsOfTheShapeOfX) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::size_t rows, columns;
    std::vector<double> x, y, xv, yv;
  };
  // x and y are listed column by column. In the holed square, (2, 2) lies in the hole, (0.5, 2)
  // between the rings, (1, 2) on the hole's edge and (5, 2) outside; the NaN pair separates the
  // rings.
  const std::vector<Case> cases = {
      {"3 x 2 points, square", 3, 2, {0.5, 1, 2, 0, 0.5, -1}, {0.5, 0.5, 0.5, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}},
      {"a column of points, square with a hole", 4, 1, {2, 0.5, 1, 5}, {2, 2, 2, 2},
       {0, 4, 4, 0, nan, 1, 3, 3, 1}, {0, 0, 4, 4, nan, 1, 1, 3, 3}},
      {"no points", 0, 3, {}, {}, {0, 1, 1}, {0, 0, 1}},
      {"no vertices", 1, 2, {0, 1}, {0, 1}, {}, {}},
      {"only separators", 1, 1, {0}, {0}, {nan, nan}, {nan, nan}},
  };
  for (const Case& c : cases) {
    for (int nlhs : {0, 1, 2}) {
      // xv goes in as a row and yv as a column, so the vertex arrays need equal counts, not equal
      // shapes.
      const Call call = run({standin::makeDouble(c.rows, c.columns, c.x),
                             standin::makeDouble(c.rows, c.columns, c.y), standin::makeRow(c.xv),
                             standin::makeDouble(c.yv.size(), 1, c.yv)},
                            nlhs);
      // Must stop here on failure, since the flags indexed below would be empty.
      ASSERT_FALSE(call.r.failed) << c.name << ": " << call.r.message;
      EXPECT_FALSE(call.r.storedOutsideSlots) << c.name;
      EXPECT_EQ(call.r.unreleasedBlocks, 0u) << c.name;
      EXPECT_FALSE(call.r.badFree) << c.name;
      // With nlhs 0 one result is still made, as MEX allows for `ans`; the second only on request.
      EXPECT_EQ(call.r.created.size(), nlhs == 2 ? 2u : 1u) << c.name;
      for (mxArray* out : call.r.outputs) {
        EXPECT_EQ(standin::classOf(out), standin::ClassId::kLogical) << c.name;
        EXPECT_EQ(mxGetM(out), c.rows) << c.name;
        EXPECT_EQ(mxGetN(out), c.columns) << c.name;
      }
      // Without points this loop checks nothing, leaving class, shape and block counts as the test
      // of the 0 x 3 case.
      for (std::size_t i = 0; i < c.x.size(); ++i) {
        const inzonefix::Flags want = inzonefix::inpolygonPoint(c.xv, c.yv, c.x[i], c.y[i]);
        EXPECT_EQ(call.in[i], want.in) << c.name << ": point " << i;
        if (nlhs == 2) {
          EXPECT_EQ(call.on[i], want.on) << c.name << ": point " << i;
        }
      }
    }
  }
}

}  // namespace
