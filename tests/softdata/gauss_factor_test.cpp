// The Gaussian factor: the stored constant, the derived parameters, and the
// integral of the factor, which follows the stored constant.
#include "core/softdata/gauss_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/softdata/romberg.h"

namespace {

using softdata::GaussFactor;
using softdata::kSqrtTwoPi;

// The square root of 2 pi as the library computes it, about 2.50662827. The stored constant is
// larger by about 3.5e-8, and the tests below rely on that difference being visible.
const double kExactSqrtTwoPi = std::sqrt(2.0 * 3.14159265358979323846);

TEST(GaussFactor, ConstantHasItsBitPattern) {
  std::uint64_t bits = 0;
  // Copying the bytes reads the double's representation without breaking the aliasing rules.
  std::memcpy(&bits, &kSqrtTwoPi, sizeof bits);
  EXPECT_EQ(bits, 0x40040D9324A48138u);
  EXPECT_EQ(kSqrtTwoPi, 2.5066283095076436);
  EXPECT_NE(kSqrtTwoPi, kExactSqrtTwoPi);
}

TEST(GaussFactor, DerivedParameters) {
  GaussFactor g{};
  softdata::gaussFactorSetup(g, 0.0, 1.0);
  EXPECT_EQ(softdata::gaussFactorEval(g, 0.0), 1.0 / kSqrtTwoPi);
  EXPECT_NE(softdata::gaussFactorEval(g, 0.0), 1.0 / kExactSqrtTwoPi);

  softdata::gaussFactorSetup(g, 1.5, 4.0);
  EXPECT_EQ(g.Mean, 1.5);
  EXPECT_EQ(g.invC, 0.25);
  EXPECT_EQ(g.gaussNorm, 1.0 / (2.0 * kSqrtTwoPi));
  const double d = 3.25 - 1.5;
  // The expected value repeats the grouping of the multiplications, because the comparison is
  // exact and another order could round differently. Here d is 1.75, so the exponent is -(1.75 *
  // 0.4375 * 0.5) = -0.3828125.
  EXPECT_EQ(softdata::gaussFactorEval(g, 3.25), std::exp(-((d * (d * 0.25)) * 0.5)) * g.gaussNorm);

  softdata::gaussFactorSetup(g, 0.0, 3.0);
  EXPECT_EQ(g.invC, 1.0 / 3.0);
  EXPECT_EQ(g.gaussNorm, 1.0 / (std::sqrt(3.0) * kSqrtTwoPi));
}

// The setup neither refuses nor repairs a variance: zero divides to infinity, and a negative one
// gives a NaN through its square root.
TEST(GaussFactor, VarianceIsTakenAsItIs) {
  GaussFactor g{};
  softdata::gaussFactorSetup(g, 0.0, 0.0);
  EXPECT_TRUE(std::isinf(g.invC));
  EXPECT_TRUE(std::isinf(g.gaussNorm));
  softdata::gaussFactorSetup(g, 0.0, -1.0);
  EXPECT_TRUE(std::isnan(g.gaussNorm));
  softdata::gaussFactorSetup(g, 0.0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(g.gaussNorm));
}

TEST(GaussFactor, IntegralFollowsTheStoredConstant) {
  GaussFactor g{};
  softdata::gaussFactorSetup(g, 0.4, 2.0);
  double result = 0;
  double errEst = 0;
  std::int32_t status = -1;
  softdata::rombergIntegrate([&](double x) { return softdata::gaussFactorEval(g, x); }, -20.0, 20.0,
                             1e-15, 1e-15, result, errEst, status);
  EXPECT_EQ(status, 0);
  // The bounds lie almost 14 standard deviations from the mean, so the missing tails do not count
  // and the ratio of the two constants remains.
  EXPECT_NEAR(result, kExactSqrtTwoPi / kSqrtTwoPi, 1e-14);
  EXPECT_NEAR(1.0 - result, 1.39e-8, 0.01e-8);
}

}  // namespace
