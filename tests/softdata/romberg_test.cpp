// Romberg quadrature: the evaluation counts and order, the stopping rules, the
// flow of non-numbers, the trapezoid stages and Neville's extrapolation.
#include "core/softdata/romberg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mex/host/standin/standin.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// An integrand that books every abscissa it is called with.
struct Recorder {
  // The integrand proper; the wrapper only adds the record and passes the value on unchanged.
  double (*f)(double);
  std::vector<double> xs;
  double operator()(double x) {
    xs.push_back(x);
    return f(x);
  }
};

struct Outcome {
  // The starting values are implausible on purpose, so that an output which the quadrature fails
  // to write shows up in a test.
  double result = -99;
  double errEst = -99;
  std::int32_t status = -99;
  std::size_t evaluations = 0;
  std::vector<double> xs;
};

Outcome integrate(double (*f)(double), double a, double b, double AbsTol, double RelTol) {
  Recorder recorder{f, {}};
  Outcome o;
  // The record is read from this object afterwards, so the quadrature must call the object itself
  // and not a copy.
  softdata::rombergIntegrate(recorder, a, b, AbsTol, RelTol, o.result, o.errEst, o.status);
  o.evaluations = recorder.xs.size();
  o.xs = recorder.xs;
  return o;
}

double one(double) { return 1.0; }
double square(double x) { return x * x; }
double cube(double x) { return x * x * x; }
double bump(double x) { return std::exp(-x * x) * std::cos(3.0 * x); }
double expo(double x) { return std::exp(x); }
double nanAtZero(double x) { return x == 0.0 ? kNaN : x; }

// The first trapezoid estimate is already exact, yet the run goes on to stage five, so no result
// is accepted earlier. The count is 2 for stage one, then 1 + 2 + 4 + 8 for the next four, 17
// together.
TEST(Romberg, ConstantConvergesAtTheFifthStage) {
  const Outcome o = integrate(one, 0.0, 2.0, 0.0, 0.0);
  EXPECT_EQ(o.result, 2.0);
  EXPECT_EQ(o.errEst, 0.0);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.evaluations, 17u);
}

TEST(Romberg, EqualBoundsGiveZeroAfterSeventeenEvaluationsAtA) {
  // The bounds are not treated as a special case: the usual samples are taken and multiplied by a
  // width of zero. The resulting zero error meets the zero tolerances.
  const Outcome o = integrate(square, 0.7, 0.7, 0.0, 0.0);
  EXPECT_EQ(o.result, 0.0);
  EXPECT_EQ(o.errEst, 0.0);
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(o.evaluations, 17u);
  for (double x : o.xs) EXPECT_EQ(x, 0.7);
}

// An error estimate is not below zero, so negative tolerances cannot be met and switch the
// stopping test off. After n stages there are 2^(n-1) + 1 samples; for n = 20 that is 524289. The
// last estimate is still delivered, and it is a good one.
TEST(Romberg, NegativeTolerancesRunAllTwentyStages) {
  const Outcome o = integrate(bump, -1.0, 2.0, -1.0, -1.0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.evaluations, 524289u);
  EXPECT_GE(o.errEst, 0.0);
  const Outcome tight = integrate(bump, -1.0, 2.0, 1e-14, 1e-14);
  EXPECT_NEAR(o.result, tight.result, 1e-12);
}

// The bad sample is the very first, at the lower bound, and stays in every later sum. Comparisons
// with a NaN are false, so even tolerances of 1 stop nothing.
TEST(Romberg, NaNFlowsThroughEveryStage) {
  const Outcome o = integrate(nanAtZero, 0.0, 1.0, 1.0, 1.0);
  EXPECT_TRUE(std::isnan(o.result));
  EXPECT_TRUE(std::isnan(o.errEst));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.evaluations, 524289u);
}

TEST(Romberg, ToleranceBoundsAreInclusive) {
  // The estimate after the fifth stage, whatever it is.
  const Outcome five = integrate(bump, 0.0, 1.5, std::numeric_limits<double>::infinity(), -1.0);
  ASSERT_EQ(five.evaluations, 17u);
  ASSERT_GT(five.errEst, 0.0);

  const Outcome atAbs = integrate(bump, 0.0, 1.5, five.errEst, -1.0);
  EXPECT_EQ(atAbs.evaluations, 17u);
  EXPECT_EQ(atAbs.status, 0);
  // The next smaller double is the tightest tolerance that must fail, so this pair of runs tells
  // "at most" from "less than".
  const Outcome belowAbs = integrate(bump, 0.0, 1.5, std::nextafter(five.errEst, 0.0), -1.0);
  EXPECT_GT(belowAbs.evaluations, 17u);

  // A relative tolerance whose product with |result| is errEst exactly.
  double RelTol = five.errEst / std::fabs(five.result);
  // The quotient is rounded, so its product with the result can miss the error estimate by a last
  // digit. The loop moves the tolerance by one double at a time, up when the product is too small
  // and down otherwise, until the product matches; the assertion after it covers the case that no
  // such double is found.
  for (int i = 0; i < 64 && RelTol * std::fabs(five.result) != five.errEst; ++i) {
    RelTol = std::nextafter(RelTol, RelTol * std::fabs(five.result) < five.errEst ? 1.0 : 0.0);
  }
  ASSERT_EQ(RelTol * std::fabs(five.result), five.errEst);
  const Outcome atRel = integrate(bump, 0.0, 1.5, -1.0, RelTol);
  EXPECT_EQ(atRel.evaluations, 17u);
  EXPECT_EQ(atRel.status, 0);
  EXPECT_EQ(atRel.result, five.result);
}

TEST(Romberg, ConvergesAtSomeStageWithPowerOfTwoEvaluations) {
  const Outcome o = integrate(expo, 0.0, 1.0, 1e-13, 1e-13);
  EXPECT_EQ(o.status, 0);
  const std::size_t panels = o.evaluations - 1;
  EXPECT_GE(panels, 16u);
  // A power of two has a single bit set, so clearing its lowest bit gives zero: 16 & 15 = 0, but
  // 24 & 23 = 16.
  EXPECT_EQ(panels & (panels - 1), 0u);
  EXPECT_NEAR(o.result, std::exp(1.0) - 1.0, 1e-13);
}

TEST(Romberg, PolynomialsAndReversedBounds) {
  const Outcome forward = integrate(cube, 0.0, 1.0, 1e-14, 1e-14);
  EXPECT_EQ(forward.status, 0);
  EXPECT_NEAR(forward.result, 0.25, 1e-15);
  // The width b - a is negative here, which turns the sign of the integral; the bounds are not
  // swapped.
  const Outcome reversed = integrate(square, 1.0, 0.0, 1e-14, 1e-14);
  EXPECT_EQ(reversed.status, 0);
  EXPECT_NEAR(reversed.result, -1.0 / 3.0, 1e-15);
}

// The expected abscissas are built with the same operations in the same order as in the
// quadrature, because they are compared exactly. The negative tolerances keep the run going past
// the stages looked at.
TEST(Romberg, FirstEvaluationsComeInStageOrder) {
  const double a = 0.1;
  const double b = 0.7;
  const Outcome o = integrate(square, a, b, -1.0, -1.0);
  ASSERT_GE(o.xs.size(), 9u);
  EXPECT_EQ(o.xs[0], a);
  EXPECT_EQ(o.xs[1], b);
  EXPECT_EQ(o.xs[2], a + 0.5 * (b - a));
  // Stage 3: del = (b - a) / 2, from a + del / 2 by repeated addition of del.
  const double del3 = (b - a) / 2.0;
  EXPECT_EQ(o.xs[3], a + 0.5 * del3);
  EXPECT_EQ(o.xs[4], (a + 0.5 * del3) + del3);
  const double del4 = (b - a) / 4.0;
  double x = a + 0.5 * del4;
  // Stage four adds four points, close to 0.175, 0.325, 0.475 and 0.625. Computing each as a
  // multiple of the step could differ in the last digit.
  for (std::size_t i = 5; i < 9; ++i, x += del4) EXPECT_EQ(o.xs[i], x) << i;
}

// The estimate s is both input and output: each stage after the first halves it and adds the new
// midpoints, so stages must run in order on the same s. For the square, stage two gives (0.5 +
// 0.25) / 2 = 0.375 and stage three (0.375 + 0.5 * (0.0625 + 0.5625)) / 2 = 0.34375.
TEST(Romberg, TrapezoidStagesRefineTheSameEstimate) {
  Recorder recorder{square, {}};
  double s = 123.0;  // not read by stage 1
  softdata::trapezoidStage(recorder, 0.0, 1.0, s, 1);
  EXPECT_EQ(s, 0.5);
  softdata::trapezoidStage(recorder, 0.0, 1.0, s, 2);
  EXPECT_EQ(s, 0.375);
  softdata::trapezoidStage(recorder, 0.0, 1.0, s, 3);
  EXPECT_EQ(s, 0.34375);
  EXPECT_EQ(recorder.xs, (std::vector<double>{0.0, 1.0, 0.5, 0.25, 0.75}));
  // Stage n evaluates 2^(n-2) new points.
  recorder.xs.clear();
  // Jumping from stage 3 to 20 leaves s without meaning; only the count of 2^18 points matters
  // here.
  softdata::trapezoidStage(recorder, 0.0, 1.0, s, 20);
  EXPECT_EQ(recorder.xs.size(), 262144u);
}

TEST(Polint, TwoPointsAreRichardsonsStep) {
  const double nodes[] = {1.0, 0.25};
  const double values[] = {3.0, 2.25};
  double value = 0;
  double correction = 0;
  // The nodes stand in the ratio 4 to 1, as squared step widths do when the step is halved. The
  // value at zero is (9 - 3) / 3 = 2, and the correction last added is -0.25.
  softdata::polint(nodes, values, 2, 0.0, value, correction);
  EXPECT_DOUBLE_EQ(value, (4.0 * 2.25 - 3.0) / 3.0);
  EXPECT_DOUBLE_EQ(correction, (2.25 - 3.0) / 3.0);
}

// Both nodes lie at distance 1 from zero. The interpolated value is 2 whichever one is the start,
// so only the sign of the correction shows the choice.
TEST(Polint, EquallyNearNodesStartFromTheFirst) {
  const double nodes[] = {-1.0, 1.0};
  const double values[] = {1.0, 3.0};
  double value = 0;
  double correction = 0;
  softdata::polint(nodes, values, 2, 0.0, value, correction);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(correction, 1.0);  // from the first node's value upward; from the second it is -1
}

// Five points fix a polynomial of degree four, so the extrapolation to h = 0 must return its
// constant term, 2, up to rounding.
TEST(Polint, ReproducesAPolynomialOfDegreeFour) {
  const double nodes[] = {1.0, 0.25, 0.0625, 0.015625, 0.00390625};
  double values[5];
  for (int i = 0; i < 5; ++i) {
    const double h = nodes[i];
    values[i] = 2.0 - h + 3.0 * h * h - h * h * h + 0.5 * h * h * h * h;
  }
  double value = 0;
  double correction = 0;
  softdata::polint(nodes, values, 5, 0.0, value, correction);
  EXPECT_NEAR(value, 2.0, 1e-14);
  EXPECT_TRUE(standin::takeConsole().empty());
}

TEST(Polint, EqualNodesPauseAndGoOn) {
  // The first two nodes differ by zero, and that difference becomes a denominator. The pause
  // reports it but does not end the call, so a caller has to expect an output that is not finite.
  const double nodes[] = {0.5, 0.5, 0.25};
  const double values[] = {1.0, 2.0, 3.0};
  double value = 0;
  double correction = 0;
  softdata::polint(nodes, values, 3, 0.0, value, correction);
  const std::vector<std::string> console = standin::takeConsole();
  ASSERT_GE(console.size(), 2u);
  EXPECT_EQ(console[0], "failure in polint\n");
  EXPECT_EQ(console[1], "<pause>");
  EXPECT_FALSE(std::isfinite(value));  // the step went on with the zero denominator
}

}  // namespace
