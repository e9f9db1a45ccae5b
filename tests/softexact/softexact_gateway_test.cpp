// The softexact engine through the stand-in host: results shaped like the
// two-dimensional broadcast and equal, bit for bit, to the core's calls; every
// broken rule in the fault result (identifier and text) or, when that is not
// asked for, as the error exit with the text and nothing created.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/softexact/soft_exact.h"
#include "mex/host/standin/standin.h"

namespace {

// One double per character: the engine takes its kind as a row of character codes.
std::vector<double> codesOf(const std::string& text) { return std::vector<double>(text.begin(), text.end()); }

// The inverse of codesOf, for reading the fault result.
std::string textOf(const mxArray* a) {
  std::string s;
  for (double c : standin::doubles(a)) s.push_back(static_cast<char>(c));
  return s;
}

// Valid as it stands for operation 1; a test changes fields first and then calls list(). Mean is 3
// x 1 and C is 1 x 2, so the results are 3 x 2. Rows times columns must stay equal to the length
// of the matching vector.
struct Args {
  double op = 1;
  std::string kind = "histogram";
  std::vector<double> limits = {0.0, 0.5, 1.2, 2.0, 3.1, 4.0};
  std::vector<double> values = {0.2, 0.285, 0.375, 0.227, 0.167};
  std::size_t meanRows = 3, meanColumns = 1;
  std::vector<double> mean = {-1.0, 1.7, 6.0};
  std::size_t CRows = 1, CColumns = 2;
  std::vector<double> C = {0.3, 30.0};
  std::vector<double> As = {1.0}, bs = {0.0}, p = {2.0, 3.0};  // p: 1 x 2
  double absTol = 1e-300, relTol = 1e-10;

  // Gives 8 arguments, or 11 for operation 2, whose power factor goes between C and the
  // tolerances. The order is the engine's calling order, and the class test at the end relies on
  // Mean being at index 4.
  std::vector<const mxArray*> list() const {
    std::vector<const mxArray*> a = {standin::makeScalar(op), standin::makeRow(codesOf(kind)),
                                     standin::makeRow(limits), standin::makeRow(values),
                                     standin::makeDouble(meanRows, meanColumns, mean),
                                     standin::makeDouble(CRows, CColumns, C)};
    if (op == 2) {
      a.push_back(standin::makeRow(As));
      a.push_back(standin::makeRow(bs));
      a.push_back(standin::makeRow(p));
    }
    a.push_back(standin::makeScalar(absTol));
    a.push_back(standin::makeScalar(relTol));
    return a;
  }
};

class SoftexactGateway : public ::testing::Test {
 protected:
  void TearDown() override { standin::reset(); }
};

// Runs the three operations through the gateway, then repeats each element with a single call to
// the core on the same numbers.
TEST_F(SoftexactGateway, ResultsAreTheCoresOverTheBroadcast) {
  for (double op : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE("op " + std::to_string(op));
    Args a;
    a.op = op;
    // The capital letter checks that the kind is accepted in this spelling as well as in lower
    // case.
    a.kind = "Linear";
    // A linear density has a value at each limit, so the six limits need a sixth value; a
    // histogram has one fewer.
    a.values.push_back(0.1);
    // Operation 3 returns seven results and the others three; the last output is the fault in both
    // cases.
    const int nlhs = op == 3 ? 8 : 4;
    const standin::CallResult r = standin::call(mexFunction, nlhs, a.list());
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.unreleasedBlocks, 0u);
    softexact::Density d;
    // The reference density must pass the rules itself, otherwise the comparisons below would mean
    // nothing.
    ASSERT_EQ(softexact::checkDensity(softexact::Shape::linear, false, a.limits.data(), a.limits.size(),
                                      a.values.data(), a.values.size(), d),
              softexact::Fault::none);
    for (int k = 0; k + 1 < nlhs; ++k) {
      EXPECT_EQ(mxGetM(r.outputs[k]), 3u);
      EXPECT_EQ(mxGetN(r.outputs[k]), 2u);
    }
    // An empty fault result is how success is reported when the fault is asked for.
    EXPECT_EQ(mxGetNumberOfElements(r.outputs[nlhs - 1]), 0u);
    const softexact::Tolerance tol{a.absTol, a.relTol};
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t row = 0; row < 3; ++row) {
        // Arrays are stored by columns: row 2 of column 1 is element 2 + 3 * 1 = 5.
        const std::size_t k = row + 3 * c;
        const double mean = a.mean[row], C = a.C[c];
        std::vector<double> want;
        if (op == 1) {
          const softexact::Estimate e = softexact::integral(d, mean, C, tol);
          want = {e.value, e.bound, static_cast<double>(e.status)};
        } else if (op == 2) {
          // As and bs are scalars spread over all elements, while p is 1 x 2 and follows the
          // column: 2 in the first, 3 in the second.
          const softexact::Estimate e = softexact::moment(d, mean, C, softexact::Power{1.0, 0.0, a.p[c]}, tol);
          want = {e.value, e.bound, static_cast<double>(e.status)};
        } else {
          const softexact::Posterior q = softexact::posterior(d, mean, C, tol);
          // The gateway gives one status for the three estimates, the largest of them.
          const int s = std::max(q.mass.status, std::max(q.mean.status, q.variance.status));
          want = {q.mean.value, q.variance.value, q.mass.value, static_cast<double>(s),
                  q.mean.bound, q.variance.bound, q.mass.bound};
        }
        for (std::size_t j = 0; j < want.size(); ++j) {
          // Exact equality, with no tolerance: the gateway must pass on the core's numbers
          // unchanged.
          EXPECT_EQ(standin::doubles(r.outputs[j])[k], want[j]) << "result " << j << " element " << k;
        }
      }
    }
  }
}

// Each broken rule is tried twice, with four outputs, where the call succeeds and the fourth holds
// the fault, and with three, where it fails with the same text.
TEST_F(SoftexactGateway, BrokenRulesInTheFaultResultOrAsTheError) {
  // Each change breaks one rule of otherwise valid arguments. For the broadcast, C becomes 2 x 1
  // against a Mean of 3 x 1, whose rows do not match.
  struct Case {
    const char* id;
    void (*change)(Args&);
  } cases[] = {
      {"softzone:kind", [](Args& a) { a.kind = "hist"; }},
      {"softzone:valuesCount", [](Args& a) { a.values.pop_back(); }},
      {"softzone:limitsOrder", [](Args& a) { a.limits[2] = a.limits[1]; }},
      {"softzone:valuesNegative", [](Args& a) { a.values[1] = -1.0; }},
      {"softzone:broadcast", [](Args& a) { a.CColumns = 1; a.CRows = 2; }},
      {"softzone:meanNotFinite", [](Args& a) { a.mean[2] = HUGE_VAL; }},
      {"softzone:varianceNotPositive", [](Args& a) { a.C[1] = 0.0; }},
      {"softzone:powerNotFinite", [](Args& a) { a.op = 2; a.bs[0] = std::nan(""); }},
      {"softzone:tolerance", [](Args& a) { a.relTol = -1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Args a;
    c.change(a);
    const int nlhs = 4;
    standin::CallResult r = standin::call(mexFunction, nlhs, a.list());
    ASSERT_FALSE(r.failed) << r.message;
    const std::string fault = textOf(r.outputs[3]);
    // The fault reads as identifier, space, text. Comparing one character past the identifier
    // includes the space, so a longer identifier with the same beginning does not pass:
    // "softzone:kind" has 13 characters, 14 are compared and the text starts at 14.
    ASSERT_EQ(fault.compare(0, std::strlen(c.id) + 1, std::string(c.id) + " "), 0) << fault;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mxGetNumberOfElements(r.outputs[k]), 0u);
    const std::string text = fault.substr(std::strlen(c.id) + 1);
    // The fault and its text are already copied into strings, and list() makes new arrays for the
    // second call.
    standin::reset();
    // Three outputs leave no place for the fault, so it must come as the error, without the
    // identifier.
    r = standin::call(mexFunction, 3, a.list());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, text);
    EXPECT_TRUE(r.created.empty());
    standin::reset();
  }
  // The calls the engine cannot take at all.
  for (const auto& [inputs, message] :
       std::vector<std::pair<std::vector<const mxArray*>, std::string>>{
           {{}, "the first argument must be the operation, 1, 2 or 3"},
           {{standin::makeScalar(4)}, "the first argument must be the operation, 1, 2 or 3"},
           {{standin::makeScalar(1)}, "softexact(1 or 3, ...) takes 8 arguments"},
           {{standin::makeScalar(2)}, "softexact(2, ...) takes 11 arguments"}}) {
    // These fail even though the fault output is asked for. The operation is checked before the
    // number of arguments, since a lone 4 gets the message about the operation.
    const standin::CallResult r = standin::call(mexFunction, 4, inputs);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, message);
  }
  // Another class, or a complex array, in the fault result.
  Args a;
  std::vector<const mxArray*> list = a.list();
  // Replaces Mean by an array of the same 3 x 1 size, so that only its class is wrong.
  list[4] = standin::makeClass(standin::ClassId::kSingle, 3, 1);
  standin::CallResult r = standin::call(mexFunction, 4, list);
  // Only the 14 characters of the identifier and its space are compared; the text after them is
  // left open.
  EXPECT_EQ(textOf(r.outputs[3]).compare(0, 14, "softzone:type "), 0);
}

}  // namespace
