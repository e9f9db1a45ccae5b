// The two soft-data computations: the support each kind integrates over, the
// analytic cases, the status values, degenerate inputs, and softstat with a
// unit power factor equal to softdens bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/softdata/gauss_factor.h"
#include "core/softdens/gauss_soft_integral.h"
#include "core/softstat/gauss_soft_moment.h"
#include "mex/host/standin/standin.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The integral of the Gaussian factor over the whole line. It is about 1.39e-8 below one, since
// the factor is normalised with the stored constant and not with the exact root.
const double kRatio = std::sqrt(2.0 * 3.14159265358979323846) / softdata::kSqrtTwoPi;

// A soft density as the computations take it.
struct Density {
  std::int32_t kind;
  // May be smaller than the number of limits in the list; the entries past it are then not part of
  // the support.
  std::int32_t Nl;
  // Kinds 1 and 2 list each limit. Kinds 3 and 4 give a regular grid as first limit, step and last
  // limit.
  std::vector<double> Limi;
  // Kinds 1 and 3 hold one height for each bin, Nl - 1 in all; kinds 2 and 4 hold one value for
  // each limit, Nl in all.
  std::vector<double> Prob;
};

struct Outcome {
  double result;
  double errEst;
  std::int32_t status;
};

// The computations' record of the density, the Gaussian factor and the
// tolerances.
softdata::SoftInputs inputsOf(const Density& d, double Mean, double C, double AbsTol,
                              double RelTol) {
  softdata::SoftInputs in{};
  in.softPdfType = d.kind;
  in.Nl = d.Nl;
  // The lists must fit the record's own arrays, since std::copy checks no length.
  std::copy(d.Limi.begin(), d.Limi.end(), in.Limi);
  std::copy(d.Prob.begin(), d.Prob.end(), in.Prob);
  in.Mean = Mean;
  in.C = C;
  in.AbsTol = AbsTol;
  in.RelTol = RelTol;
  return in;
}

Outcome integral(const Density& d, double Mean, double C, double AbsTol, double RelTol) {
  // The starting values are markers that no valid computation here produces, so a field that the
  // computation leaves alone can be recognised in the outcome.
  softdata::SoftResult o{-5.0, -6.0, -7};
  softdens::gaussSoftIntegral(inputsOf(d, Mean, C, AbsTol, RelTol), o);
  return {o.result, o.errEst, o.status};
}

Outcome moment(const Density& d, double Mean, double C, double As, double bs, double p,
               double AbsTol, double RelTol) {
  softdata::SoftResult o{-5.0, -6.0, -7};
  // The braces hold the power factor, (As * x + bs) raised to p, which multiplies the integrand of
  // the plain integral.
  softstat::gaussSoftMoment(inputsOf(d, Mean, C, AbsTol, RelTol), {As, bs, p}, o);
  return {o.result, o.errEst, o.status};
}

// Stricter than ==, since 0.0 and -0.0 differ here, yet two NaNs with the same bits count as
// equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const Outcome& x, const Outcome& y) {
  return sameBits(x.result, y.result) && sameBits(x.errEst, y.errEst) && x.status == y.status;
}

// Constant height h over [0, 3] in each of the four kinds.
std::vector<Density> flatDensities(double h) {
  // Only the last two rows have a step that does not fit the grid. A bound computed from the step
  // would be 3 * 0.75 = 2.25 or 3 * 7 = 21, so these rows fail if the last limit is not what ends
  // the integration.
  return {
      {1, 4, {0, 1, 2, 3}, {h, h, h}},   {2, 4, {0, 1, 2, 3}, {h, h, h, h}},
      {3, 4, {0, 1, 3}, {h, h, h}},      {4, 4, {0, 1, 3}, {h, h, h, h}},
      {3, 4, {0, 0.75, 3}, {h, h, h}},  // the step is no bound
      {4, 4, {0, 7.0, 3}, {h, h, h, h}},
  };
}

TEST(GaussSoftIntegral, EveryKindIntegratesOverItsSupport) {
  const std::vector<Density> flat = flatDensities(0.25);
  const Outcome reference = integral(flat[0], 1.2, 0.8, 1e-12, 1e-12);
  EXPECT_EQ(reference.status, 0);
  for (const Density& d : flat) {
    // Equality to the bit is a fair demand: the same bounds give the same abscissas, and the
    // height is 0.25 at each of them, so the quadrature repeats the same arithmetic.
    EXPECT_TRUE(same(integral(d, 1.2, 0.8, 1e-12, 1e-12), reference)) << "kind " << d.kind;
  }
  // Kinds 1 and 2 end at Limi(Nl), not at the last value given.
  const Density shorter{1, 3, {0, 1, 2, 3}, {0.25, 0.25}};
  // With Nl = 3 the support ends at 2. The integrand is positive, so losing the stretch from 2 to
  // 3 must make the result smaller.
  EXPECT_LT(integral(shorter, 1.2, 0.8, 1e-12, 1e-12).result, reference.result);
}

TEST(GaussSoftIntegral, GridHistogramAgreesWithExplicitLimits) {
  // The quadrature's points never meet an interior limit here, and at the
  // upper bound the grid histogram gives the last bin as the explicit one does.
  const Density hist{1, 4, {0, 1, 2, 3}, {0.2, 0.5, 0.3}};
  const Density grid{3, 4, {0, 1, 3}, {0.2, 0.5, 0.3}};
  // The peak of the factor lies below the support, inside it, on its upper bound and above it.
  for (double Mean : {-1.0, 1.5, 3.0, 4.0}) {
    EXPECT_TRUE(
        same(integral(hist, Mean, 1.0, 1e-11, 1e-11), integral(grid, Mean, 1.0, 1e-11, 1e-11)))
        << Mean;
  }
}

TEST(GaussSoftIntegral, UniformDensityFollowsTheStoredConstant) {
  const double h = 0.5;
  const Density uniform{1, 2, {-10, 12}, {h}};
  // The bounds are 10.3 and 11.7 standard deviations from the mean, so the result is the height
  // times the integral over the whole line.
  const Outcome o = integral(uniform, 0.3, 1.0, 1e-14, 1e-14);
  EXPECT_EQ(o.status, 0);
  EXPECT_NEAR(o.result, h * kRatio, 1e-13);
  // The expected gap is 0.5 * 1.39e-8, about 7e-9. It is far above the tolerance of 1e-13 used
  // before, so the two checks together tell the constants apart.
  EXPECT_GT(std::fabs(o.result - h), 5e-9);  // not the exact normal's integral
  EXPECT_GE(o.errEst, 0.0);
}

TEST(GaussSoftIntegral, KindsOutsideOneToFourComputeNothing) {
  const Density d{1, 4, {0, 1, 2, 3}, {0.2, 0.5, 0.3}};
  for (std::int32_t kind : {0, 5, -1, std::numeric_limits<std::int32_t>::min()}) {
    Density bad = d;
    bad.kind = kind;
    const Outcome o = integral(bad, 1.0, 1.0, 1e-8, 1e-8);
    EXPECT_EQ(o.status, 2);
    // Status 2 is the only thing written: the result and the error estimate still hold the markers
    // set by the helper.
    EXPECT_EQ(o.result, -5.0);
    EXPECT_EQ(o.errEst, -6.0);
    const Outcome m = moment(bad, 1.0, 1.0, 1, 0, 1, 1e-8, 1e-8);
    EXPECT_EQ(m.status, 2);
    EXPECT_EQ(m.result, -5.0);
    EXPECT_EQ(m.errEst, -6.0);
  }
}

TEST(GaussSoftIntegral, DegenerateSupportsGiveZero) {
  const std::vector<Density> cases = {
      {1, 1, {2.0}, {}},
      {2, 1, {2.0}, {0.7}},
      {3, 1, {2.0, 1.0, 2.0}, {}},
      {4, 1, {2.0, 1.0, 2.0}, {0.7}},
      {2, 0, {}, {}},  // no limit at all
  };
  // With one limit the lower and upper bounds coincide. The error estimate is then exactly zero,
  // which meets even the zero tolerances, hence status 0.
  for (const Density& d : cases) {
    const Outcome o = integral(d, 2.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(o.result, 0.0) << "kind " << d.kind << " Nl " << d.Nl;
    EXPECT_EQ(o.errEst, 0.0);
    EXPECT_EQ(o.status, 0);
  }
}

TEST(GaussSoftIntegral, FactorZeroAtEveryPointOfTheFirstStages) {
  const Density d{1, 2, {0, 16}, {1.0}};
  // At x = 16, the nearest point to the mean, the exponent is -(984 * 984) / 2 = -484128, and the
  // exponential underflows to zero. The samples are all zero, so the quadrature sees a zero error
  // and stops as converged.
  const Outcome o = integral(d, 1000.0, 1.0, 0.0, 0.0);
  EXPECT_EQ(o.result, 0.0);
  EXPECT_EQ(o.errEst, 0.0);
  EXPECT_EQ(o.status, 0);
}

TEST(GaussSoftIntegral, ZeroTolerancesDoNotConverge) {
  const Density d{2, 3, {-1, 0.5, 2}, {0.1, 0.6, 0.3}};
  // Zero tolerances accept only an error estimate of exactly zero, which this bent density does
  // not reach. Status 1 still comes with a usable, finite estimate.
  const Outcome o = integral(d, 0.2, 0.7, 0.0, 0.0);
  EXPECT_EQ(o.status, 1);
  EXPECT_GT(o.errEst, 0.0);
  EXPECT_TRUE(std::isfinite(o.result));
}

TEST(GaussSoftIntegral, VarianceNotPositiveGivesNaN) {
  const Density d{1, 2, {0, 1}, {1.0}};
  // A zero variance makes the norm infinite, and infinity times an exponential of zero is a NaN; a
  // negative one has a NaN as its root. No comparison with a NaN holds, so the stopping test fails
  // to the end and the status is 1.
  for (double C : {0.0, -1.0, kNaN}) {
    const Outcome o = integral(d, 0.5, C, 1e-6, 1e-6);
    EXPECT_EQ(o.status, 1) << C;
    EXPECT_TRUE(std::isnan(o.result)) << C;
    const Outcome m = moment(d, 0.5, C, 1, 1, 2, 1e-6, 1e-6);
    EXPECT_EQ(m.status, 1) << C;
    EXPECT_TRUE(std::isnan(m.result)) << C;
  }
}

TEST(GaussSoftMoment, UnitPowerFactorEqualsTheIntegral) {
  std::vector<Density> densities = flatDensities(0.4);
  densities.push_back({1, 5, {-2, -0.5, 0, 1.5, 4}, {0.1, 0.3, 0.4, 0.2}});
  densities.push_back({2, 5, {-2, -0.5, 0, 1.5, 4}, {0.0, 0.3, 0.4, 0.2, 0.0}});
  densities.push_back({3, 5, {-1, 0.5, 1}, {0.1, 0.3, 0.4, 0.2}});
  densities.push_back({4, 5, {-1, 0.5, 1}, {0.0, 0.3, 0.4, 0.2, 0.1}});
  const struct {
    // The second setting leaves the decision to the relative tolerance alone. The third, with
    // negative tolerances, cannot converge, so the equality is also tested after the last stage.
    double Mean, C, AbsTol, RelTol;
  } settings[] = {{0.3, 1.0, 1e-10, 1e-10}, {2.0, 0.05, 0.0, 1e-6}, {-0.5, 3.0, -1.0, -1.0}};
  for (const Density& d : densities) {
    for (const auto& s : settings) {
      const Outcome expected = integral(d, s.Mean, s.C, s.AbsTol, s.RelTol);
      for (double p : {0.0, 1.0, 2.5, -3.0, 1e6}) {
        // The base is 0 * x + 1 = 1, and one raised to any p is exactly one. Multiplying by it
        // changes no bit of the integrand, so even the evaluation count and the stopping stage
        // must agree.
        EXPECT_TRUE(same(moment(d, s.Mean, s.C, 0.0, 1.0, p, s.AbsTol, s.RelTol), expected))
            << "kind " << d.kind << " Mean " << s.Mean << " p " << p;
      }
    }
  }
}

TEST(GaussSoftMoment, MomentsOfAUniformDensity) {
  const double h = 0.25;
  const double Mean = 16.0;
  const double C = 4.0;
  const Density uniform{1, 2, {0.5, 40}, {h}};
  const Outcome first = moment(uniform, Mean, C, 1.0, 0.0, 1.0, 0.0, 1e-14);
  EXPECT_EQ(first.status, 0);
  // The support reaches at least 7.75 standard deviations to each side, so the moments are those
  // of the full normal: 0.25 * 16 = 4 here, and 0.25 * (256 + 4) = 65 for the second, each times
  // kRatio.
  EXPECT_NEAR(first.result / (h * Mean * kRatio), 1.0, 1e-13);
  const Outcome second = moment(uniform, Mean, C, 1.0, 0.0, 2.0, 0.0, 1e-14);
  EXPECT_EQ(second.status, 0);
  EXPECT_NEAR(second.result / (h * (Mean * Mean + C) * kRatio), 1.0, 1e-13);
  // The power factor is not divided by the normalising integral.
  const Outcome norm = integral(uniform, Mean, C, 0.0, 1e-14);
  // The quotient cancels both the height and kRatio, which leaves the mean.
  EXPECT_NEAR(first.result / norm.result, Mean, 1e-10);
}

// Composite Simpson's rule on n (even) panels, as an independent reference.
template <class F>
double simpson(F f, double a, double b, int n) {
  const double step = (b - a) / n;
  double sum = f(a) + f(b);
  // Interior points weigh 4 and 2 in turn, starting and ending with 4; an odd n would break that
  // pattern.
  for (int i = 1; i < n; ++i) sum += f(a + i * step) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * step / 3.0;
}

TEST(GaussSoftMoment, RealExponentIsNotRounded) {
  const Density d{2, 3, {1, 3, 6}, {0.1, 0.3, 0.05}};
  const double Mean = 3.5;
  const double C = 1.5;
  const double As = 2.0;
  const double bs = 0.5;
  softdata::GaussFactor g{};
  softdata::gaussFactorSetup(g, Mean, C);
  softdata::SoftPdf pdf{};
  softdata::softPdfSetup(pdf, d.kind, d.Nl, d.Limi.data(), d.Prob.data());
  const auto weighted = [&](double p) {
    // The inner lambda takes p by value because it outlives the call that p belongs to; the other
    // names live in the test itself.
    return [&, p](double x) {
      return std::pow(As * x + bs, p) * softdata::softPdfEval(pdf, x) *
             softdata::gaussFactorEval(g, x);
    };
  };
  // The base 2 * x + 0.5 is at least 2.5 on the support, so fractional and negative exponents stay
  // finite.
  for (double p : {0.5, -1.5, 2.25}) {
    // The density has a kink at 3; integrate each piece on its own.
    const double reference =
        simpson(weighted(p), 1.0, 3.0, 20000) + simpson(weighted(p), 3.0, 6.0, 20000);
    const Outcome o = moment(d, Mean, C, As, bs, p, 1e-12, 1e-12);
    EXPECT_NEAR(o.result, reference, 1e-9) << p;
  }
  const Outcome half = moment(d, Mean, C, As, bs, 0.5, 1e-12, 1e-12);
  const Outcome zero = moment(d, Mean, C, As, bs, 0.0, 1e-12, 1e-12);
  // An exponent cut to a whole number would turn 0.5 into 0 and make these two results equal.
  EXPECT_GT(std::fabs(half.result - zero.result), 0.1);
}

TEST(GaussSoftMoment, PowerOfANegativeBaseFollowsThePowerFunction) {
  // (x - 10) is negative on the whole support: a whole exponent gives the
  // signed power, a fractional one a non-number.
  const Density d{1, 2, {0, 1}, {1.0}};
  // The base runs from -10 to -9, so its cube is negative throughout and the integral keeps that
  // sign.
  const Outcome cube = moment(d, 0.5, 1.0, 1.0, -10.0, 3.0, 1e-10, 1e-10);
  EXPECT_EQ(cube.status, 0);
  EXPECT_LT(cube.result, 0.0);
  const Outcome root = moment(d, 0.5, 1.0, 1.0, -10.0, 0.5, 1e-10, 1e-10);
  EXPECT_EQ(root.status, 1);
  EXPECT_TRUE(std::isnan(root.result));
}

TEST(GaussSoftIntegral, NormalOperationPrintsNothing) {
  // Both densities are valid and the tolerances within reach, so any text would come from a normal
  // run. The second is a triangle on the grid 0, 1, 2.
  integral({1, 4, {0, 1, 2, 3}, {0.2, 0.5, 0.3}}, 1.0, 1.0, 1e-9, 1e-9);
  moment({4, 3, {0, 1, 2}, {0, 1, 0}}, 1.0, 1.0, 1.0, 1.0, 1.0, 1e-9, 1e-9);
  EXPECT_TRUE(standin::takeConsole().empty());
}

}  // namespace
