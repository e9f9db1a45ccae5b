// The exact soft-data integrals against 50-digit values and by their
// properties: the table's values within the accuracy goals and never outside
// the error bounds, pieces that add up, the uniform density's cdf difference,
// batches equal to loops, the sums over shared limits against the careful
// path, their exponential, erf and erfcx against the C library's, and the
// argument rules in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/softexact/fast_math.h"
#include "core/softexact/soft_exact.h"
#include "core/softexact/soft_exact_paths.h"

using softexact::Density;
using softexact::Estimate;
using softexact::Fault;
using softexact::Power;
using softexact::Shape;
using softexact::Tolerance;

namespace {

struct TableCase {
  int line = 0;
  Shape shape = Shape::histogram;
  bool grid = false;
  std::vector<double> limits, values;
  double mean = 0, C = 0;
  Power power;
  int what = 0;
  std::vector<double> expected;
};

// The committed table, one case per line (see tools/softexact_table.py).
std::vector<TableCase> readTable() {
  std::ifstream in(SOFTEXACT_TABLE);
  std::vector<TableCase> cases;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream s(text);
    TableCase c;
    c.line = line;
    int shape = 0, grid = 0;
    std::size_t n = 0;
    s >> shape >> grid >> n;
    c.shape = shape ? Shape::linear : Shape::histogram;
    c.grid = grid != 0;
    c.limits.resize(n);
    for (double& x : c.limits) s >> x;
    s >> n;
    c.values.resize(n);
    for (double& x : c.values) s >> x;
    std::string bar;
    s >> c.mean >> c.C >> c.power.As >> c.power.bs >> c.power.p >> c.what >> bar;
    double v = 0;
    while (s >> v) c.expected.push_back(v);
    EXPECT_EQ(c.expected.size(), c.what == 0 ? 2u : 3u) << "reference_table.txt line " << line;
    if (c.expected.size() != (c.what == 0 ? 2u : 3u)) continue;
    cases.push_back(c);
  }
  return cases;
}

Density densityOf(const TableCase& c) {
  Density d;
  EXPECT_EQ(softexact::checkDensity(c.shape, c.grid, c.limits.data(), c.limits.size(),
                                    c.values.data(), c.values.size(), d),
            Fault::none);
  return d;
}

bool isWhole(double p) { return std::floor(p) == p; }

TEST(SoftExactTable, ValuesWithinGoalsAndBounds) {
  const std::vector<TableCase> cases = readTable();
  ASSERT_FALSE(cases.empty());
  Tolerance tol;
  tol.rel = 1e-12;
  for (const TableCase& c : cases) {
    SCOPED_TRACE("reference_table.txt line " + std::to_string(c.line));
    const Density d = densityOf(c);
    if (c.what == 0) {
      const Estimate e = softexact::moment(d, c.mean, c.C, c.power, tol);
      const double ref = c.expected[0];
      const double kappa = c.expected[1];
      const double err = std::fabs(e.value - ref);
      // The reference is rounded to double: half an ulp of it is not the
      // computation's error.
      EXPECT_LE(err, e.bound + 0.5 * std::fabs(ref) * 2.3e-16);
      const bool normalising = c.power.p == 0.0 || c.power.As == 0.0;
      if (std::fabs(ref) < 1e-290) {
        EXPECT_LE(err, 4e-16);
      } else if (normalising) {
        EXPECT_LE(err, 1e-14 * std::fabs(ref));
      } else if (isWhole(c.power.p) && kappa <= 10.0) {
        EXPECT_LE(err, 1e-12 * std::fabs(ref));
      }
      if (e.status == softexact::kMet) {
        EXPECT_LE(err, std::max(tol.abs, tol.rel * std::fabs(ref)) * 1.01);
      }
    } else {
      const softexact::Posterior r = softexact::posterior(d, c.mean, c.C, tol);
      const double m0 = c.expected[0], mu = c.expected[1], var = c.expected[2];
      if (m0 < 1e-290) continue;
      EXPECT_LE(std::fabs(r.mass.value - m0), 1e-14 * m0);
      EXPECT_LE(std::fabs(r.mean.value - mu), r.mean.bound + 2.3e-16 * std::fabs(mu));
      EXPECT_LE(std::fabs(r.mean.value - mu), 1e-12 * (std::fabs(mu) + std::sqrt(var)));
      EXPECT_LE(std::fabs(r.variance.value - var), r.variance.bound + 2.3e-16 * var);
      EXPECT_LE(std::fabs(r.variance.value - var), 1e-12 * var);
      EXPECT_GT(r.variance.value, 0.0);
    }
  }
}

// Normal densities from 40 standard deviations left of [0, 3] to 40 right,
// narrow and wide.
std::vector<std::pair<double, double>> normals() {
  std::vector<std::pair<double, double>> n;
  for (double C : {1e-6, 0.01, 1.0, 100.0}) {
    const double sd = std::sqrt(C);
    for (double at : {-40.0, -7.0, -0.5, 0.0, 0.3, 1.0, 2.9, 3.5, 30.0}) {
      n.emplace_back(at < 0 ? at * sd : (at > 3 ? 3 + (at - 3) * sd * 10 : at), C);
    }
  }
  return n;
}

TEST(SoftExactProperties, SplittingAPieceChangesNothing) {
  // A histogram bin cut in two with its own value, a linear piece cut at a
  // point with the interpolated value: the same density.
  const std::vector<double> L = {0.0, 1.0, 3.0};
  const std::vector<double> L3 = {0.0, 1.0, 1.75, 3.0};
  const std::vector<double> h = {0.5, 2.0};
  const std::vector<double> h3 = {0.5, 2.0, 2.0};
  const std::vector<double> s = {0.0, 1.0, 0.2};
  const std::vector<double> s3 = {0.0, 1.0, 1.0 + (0.2 - 1.0) * 0.375, 0.2};
  Density dh, dh3, ds, ds3;
  ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L.data(), 3, h.data(), 2, dh), Fault::none);
  ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L3.data(), 4, h3.data(), 3, dh3), Fault::none);
  ASSERT_EQ(softexact::checkDensity(Shape::linear, false, L.data(), 3, s.data(), 3, ds), Fault::none);
  ASSERT_EQ(softexact::checkDensity(Shape::linear, false, L3.data(), 4, s3.data(), 4, ds3), Fault::none);
  const Power powers[] = {{0.0, 1.0, 0.0}, {1.0, -1.2, 1.0}, {1.0, 0.0, 2.0}, {-2.0, 1.0, 3.0}, {1.0, 0.5, 0.5}};
  for (const auto& [mean, C] : normals()) {
    for (const Power& w : powers) {
      SCOPED_TRACE("Mean " + std::to_string(mean) + " C " + std::to_string(C) + " p " + std::to_string(w.p));
      for (auto [a, b] : {std::pair{&dh, &dh3}, std::pair{&ds, &ds3}}) {
        const Estimate x = softexact::moment(*a, mean, C, w, Tolerance{1e-300, 1e-13});
        const Estimate y = softexact::moment(*b, mean, C, w, Tolerance{1e-300, 1e-13});
        const double scale = std::max(std::fabs(x.value), 1e-300);
        EXPECT_LE(std::fabs(x.value - y.value), x.bound + y.bound + 1e-15 * scale);
        EXPECT_LE(std::fabs(x.value - y.value), 2e-14 * scale + 1e-300);
      }
    }
  }
}

TEST(SoftExactProperties, UniformDensityGivesTheCdfDifference) {
  // h over [a, b]: h (Phi(tb) - Phi(ta)), from erfc on the tails' own sides.
  const double h = 0.75;
  for (const auto& [a, b] : {std::pair{-1e3, 1e3}, std::pair{-2.0, 5.0}, std::pair{3.0, 4.0},
                             std::pair{-4.0, -3.5}}) {
    const double L[] = {a, b};
    Density d;
    ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L, 2, &h, 1, d), Fault::none);
    for (double mean : {0.0, 0.25, -1.0}) {
      const double ta = (a - mean), tb = (b - mean);  // C = 1
      double expected;
      if (ta >= 0) expected = 0.5 * (std::erfc(ta / std::sqrt(2.0)) - std::erfc(tb / std::sqrt(2.0)));
      else if (tb <= 0) expected = 0.5 * (std::erfc(-tb / std::sqrt(2.0)) - std::erfc(-ta / std::sqrt(2.0)));
      else expected = 0.5 * (std::erf(tb / std::sqrt(2.0)) - std::erf(ta / std::sqrt(2.0)));
      const Estimate e = softexact::integral(d, mean, 1.0, Tolerance{});
      EXPECT_NEAR(e.value, h * expected, 1e-14 * h * expected) << a << " " << b << " " << mean;
      EXPECT_EQ(e.status, softexact::kMet);
    }
  }
  // A wide support and a unit normal: h itself, not h * sqrt(2 pi) / 2.5066283095076436.
  const double L[] = {-50.0, 50.0};
  Density d;
  ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L, 2, &h, 1, d), Fault::none);
  EXPECT_EQ(softexact::integral(d, 0.0, 1.0, Tolerance{}).value, h);
}

// The bits of a double, so that equal NaNs compare equal.
static std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A batch split among threads gives every pair the bits of the one-thread
// batch: the pieces' own workspaces, their bounds and the failure path of
// the careful quadrature change nothing. The pairs mix the common case, the
// careful path (RelTol 0), real powers by quadrature, a base that changes
// sign and normals far outside the support, over more pieces than threads.
TEST(SoftExactProperties, ThreadedBatchesEqualOneThread) {
  const double L[] = {0.0, 0.5, 1.2, 2.0, 3.1, 4.0};
  const double P[] = {0.2, 0.3, 0.4, 0.2, 0.2, 0.1};
  Density d;
  ASSERT_EQ(softexact::checkDensity(Shape::linear, false, L, 6, P, 6, d), Fault::none);
  const std::size_t count = 7 * softexact::kMinPairsPerThread + 13;
  std::vector<double> mean(count), C(count);
  std::vector<Power> powers(count);
  for (std::size_t k = 0; k < count; ++k) {
    mean[k] = -6.0 + 16.0 * static_cast<double>((k * 7919) % count) / static_cast<double>(count);
    C[k] = std::ldexp(1.0, static_cast<int>(k % 23) - 14);
    const double p = (k % 5 == 0) ? 1.5 : static_cast<double>(k % 4);
    powers[k] = {(k % 3 == 0) ? -1.0 : 1.0, 1.0, p};
  }
  const softexact::Normals n{mean.data(), 1, C.data(), 1, count};
  for (const Tolerance tol : {Tolerance{}, Tolerance{1e-300, 0.0}}) {
    std::vector<Estimate> a1(count), a7(count), m1(count), m7(count);
    std::vector<softexact::Posterior> q1(count), q7(count);
    softexact::integrals(d, n, tol, a1.data());
    softexact::integrals(d, n, tol, a7.data(), 7);
    softexact::moments(d, n, powers.data(), 1, tol, m1.data());
    softexact::moments(d, n, powers.data(), 1, tol, m7.data(), 7);
    softexact::posteriors(d, n, tol, q1.data());
    softexact::posteriors(d, n, tol, q7.data(), 7);
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(bitsOf(a1[k].value), bitsOf(a7[k].value)) << k;
      ASSERT_EQ(bitsOf(a1[k].bound), bitsOf(a7[k].bound)) << k;
      ASSERT_EQ(a1[k].status, a7[k].status) << k;
      ASSERT_EQ(bitsOf(m1[k].value), bitsOf(m7[k].value)) << k;
      ASSERT_EQ(bitsOf(m1[k].bound), bitsOf(m7[k].bound)) << k;
      ASSERT_EQ(m1[k].status, m7[k].status) << k;
      const Estimate* e1[3] = {&q1[k].mass, &q1[k].mean, &q1[k].variance};
      const Estimate* e7[3] = {&q7[k].mass, &q7[k].mean, &q7[k].variance};
      for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(bitsOf(e1[r]->value), bitsOf(e7[r]->value)) << k;
        ASSERT_EQ(bitsOf(e1[r]->bound), bitsOf(e7[r]->bound)) << k;
        ASSERT_EQ(e1[r]->status, e7[r]->status) << k;
      }
    }
  }
}

TEST(SoftExactProperties, BatchesEqualLoops) {
  const double L[] = {0.0, 0.5, 1.2, 2.0, 3.1, 4.0};
  const double P[] = {0.2, 0.3, 0.4, 0.2, 0.2, 0.1};
  Density d;
  ASSERT_EQ(softexact::checkDensity(Shape::linear, false, L, 6, P, 6, d), Fault::none);
  const std::vector<double> mean = {-3.0, 0.0, 1.7, 2.5, 9.0};
  const double C = 0.3;
  const std::vector<Power> powers = {{1.0, 0.0, 2.0}, {1.0, 1.0, 0.5}, {0.0, 1.0, 0.0}, {2.0, 1.0, 3.0}, {1.0, 0.0, 1.0}};
  const softexact::Normals n{mean.data(), 1, &C, 0, mean.size()};
  std::vector<Estimate> a(mean.size()), b(mean.size());
  std::vector<softexact::Posterior> q(mean.size());
  softexact::integrals(d, n, Tolerance{}, a.data());
  softexact::moments(d, n, powers.data(), 1, Tolerance{}, b.data());
  softexact::posteriors(d, n, Tolerance{}, q.data());
  for (std::size_t k = 0; k < mean.size(); ++k) {
    const Estimate x = softexact::integral(d, mean[k], C, Tolerance{});
    const Estimate y = softexact::moment(d, mean[k], C, powers[k], Tolerance{});
    const softexact::Posterior z = softexact::posterior(d, mean[k], C, Tolerance{});
    EXPECT_EQ(a[k].value, x.value);
    EXPECT_EQ(a[k].bound, x.bound);
    EXPECT_EQ(b[k].value, y.value);
    EXPECT_EQ(b[k].status, y.status);
    EXPECT_EQ(q[k].variance.value, z.variance.value);
  }
}

TEST(SoftExactProperties, PowersThatAreNotRealOrDiverge) {
  const double L[] = {-1.0, 1.0};
  const double h = 1.0;
  Density d;
  ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L, 2, &h, 1, d), Fault::none);
  // sqrt(x) over [-1, 1]: not real on the left half.
  Estimate e = softexact::moment(d, 0.0, 1.0, Power{1.0, 0.0, 0.5}, Tolerance{});
  EXPECT_TRUE(std::isnan(e.value));
  EXPECT_EQ(e.status, softexact::kUndefined);
  // 1/x^2 over [-1, 1]: diverges.
  e = softexact::moment(d, 0.0, 1.0, Power{1.0, 0.0, -2.0}, Tolerance{});
  EXPECT_EQ(e.status, softexact::kUndefined);
  // x^3, a whole power: the signed power, odd, so 0 by symmetry. A zero
  // meets only an absolute tolerance.
  e = softexact::moment(d, 0.0, 1.0, Power{1.0, 0.0, 3.0}, Tolerance{1e-300, 1e-10});
  EXPECT_LE(std::fabs(e.value), 1e-16);
  EXPECT_EQ(e.status, softexact::kUnmet);
  e = softexact::moment(d, 0.0, 1.0, Power{1.0, 0.0, 3.0}, Tolerance{1e-14, 1e-10});
  EXPECT_EQ(e.status, softexact::kMet);
  // 1/sqrt(x + 1): a singular end, integrable; its bound holds.
  e = softexact::moment(d, 0.0, 1e6, Power{1.0, 1.0, -0.5}, Tolerance{1e-300, 1e-9});
  // phi is flat to 1e-6 over the support: the integral of (x + 1)^-1/2 times phi(0).
  const double expected = 2.0 * std::sqrt(2.0) / std::sqrt(2.0 * 3.14159265358979323846 * 1e6);
  EXPECT_NEAR(e.value, expected, 1e-6 * expected);
  EXPECT_EQ(e.status, softexact::kMet);
}

// The densities the two paths are held to each other on: a histogram and a
// linear density with zero pieces, on explicit limits and on grids, one of
// 400 pieces (most of them beyond a narrow normal), one of a single piece.
struct PathCase {
  const char* name;
  Shape shape;
  bool grid;
  std::vector<double> limits, values;
};

std::vector<PathCase> pathCases() {
  std::vector<PathCase> cases = {
      {"histogram", Shape::histogram, false, {0.0, 0.5, 1.2, 2.0, 3.1, 4.0}, {0.2, 0.0, 0.375, 0.227, 0.167}},
      {"linear", Shape::linear, false, {0.0, 1.0, 2.5, 3.0, 3.2}, {0.0, 0.8, 0.3, 0.0, 0.0}},
      {"histogram grid", Shape::histogram, true, {-1.0, 0.25, 2.0}, {1, 2, 0, 0, 3, 1, 1, 2, 1, 1, 0.5, 0.25}},
      {"linear grid", Shape::linear, true, {-1.0, 0.5, 2.0}, {1, 2, 3, 2, 1, 0.5, 0.25}},
      {"one piece", Shape::linear, false, {2.0, 2.0001}, {1.0, 3.0}},
  };
  PathCase many{"400 pieces", Shape::histogram, false, {}, {}};
  for (int i = 0; i <= 400; ++i) many.limits.push_back(0.01 * i + 1e-4 * std::sin(i));
  for (int i = 0; i < 400; ++i) many.values.push_back(i % 7 == 0 ? 0.0 : 0.1 * (1 + i % 5));
  cases.push_back(many);
  return cases;
}

TEST(SoftExactPaths, SharedSumsAgreeWithTheCarefulPath) {
  // Means from 40 standard deviations left of the support to 40 right,
  // variances from 1e-10 to 1e6; powers 0 to 4 of bases whose root lies
  // left of, inside and at a limit of the support.
  const Power powers[] = {{0.0, 1.0, 0.0}, {1.0, 0.0, 1.0}, {1.0, -1.3, 1.0}, {-2.0, 1.0, 2.0},
                          {1.0, -2.0, 3.0}, {0.5, 0.25, 4.0}};
  int shared = 0;
  int total = 0;
  for (const PathCase& c : pathCases()) {
    Density d;
    ASSERT_EQ(softexact::checkDensity(c.shape, c.grid, c.limits.data(), c.limits.size(),
                                      c.values.data(), c.values.size(), d),
              Fault::none);
    const double a = softexact::limitOf(d, 0);
    const double b = softexact::limitOf(d, d.pieces);
    for (double C : {1e-10, 1e-4, 0.3, 10.0, 1e6}) {
      const double sd = std::sqrt(C);
      for (double at : {-40.0, -3.0, -0.2, 0.0, 0.37, 0.5, 1.0, 1.2, 3.0, 40.0}) {
        const double mean = at < 0.0 ? a + at * sd : (at > 1.0 ? b + (at - 1.0) * sd : a + at * (b - a));
        for (const Power& w : powers) {
          SCOPED_TRACE(std::string(c.name) + " Mean " + std::to_string(mean) + " C " +
                       std::to_string(C) + " p " + std::to_string(w.p) + " bs " + std::to_string(w.bs));
          ++total;
          Estimate fast;
          if (!softexact::sharedLimitSums(d, softexact::densityTop(d), mean, C, w, fast)) continue;
          ++shared;
          const Estimate careful = softexact::carefulMoment(d, mean, C, w, Tolerance{0.0, 0.0});
          EXPECT_LE(std::fabs(fast.value - careful.value), fast.bound + careful.bound);
          EXPECT_GE(fast.bound, 0.0);
          // What moment returns is one of the two at its tolerance, and its
          // status is the bound's.
          const Tolerance tol{1e-300, 1e-12};
          const Estimate e = softexact::moment(d, mean, C, w, tol);
          const Estimate other = softexact::carefulMoment(d, mean, C, w, tol);
          EXPECT_TRUE((e.value == fast.value && e.bound == fast.bound) ||
                      (e.value == other.value && e.bound == other.bound));
          EXPECT_EQ(e.status, e.bound <= std::max(1e-300, 1e-12 * std::fabs(e.value)) ? softexact::kMet
                                                                                      : softexact::kUnmet);
        }
      }
    }
  }
  // Every case here lies in the sums' range.
  EXPECT_EQ(shared, total);
}

TEST(SoftExactPaths, SharedSumsDeclineWhatTheyCannotBound) {
  const double L[] = {0.0, 1.0, 3.0};
  const double h[] = {0.5, 2.0};
  Density d;
  ASSERT_EQ(softexact::checkDensity(Shape::histogram, false, L, 3, h, 2, d), Fault::none);
  Estimate e;
  // Variances outside their range, a power above 4 or not whole, As = 0
  // with p > 0: the careful path answers.
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, 1.0, 1e-300, Power{0.0, 1.0, 0.0}, e));
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, 1.0, 1e300, Power{0.0, 1.0, 0.0}, e));
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, 1.0, 1.0, Power{1.0, 0.0, 5.0}, e));
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, 1.0, 1.0, Power{1.0, 0.0, 1.5}, e));
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, 1.0, 1.0, Power{0.0, 2.0, 1.0}, e));
  // An offset that overflows.
  EXPECT_FALSE(softexact::sharedLimitSums(d, 2.0, -1.7e308, 1.0, Power{0.0, 1.0, 0.0}, e));
  for (double C : {1e-300, 1e300}) {
    const Estimate m = softexact::integral(d, 1.0, C, Tolerance{});
    const Estimate c = softexact::carefulMoment(d, 1.0, C, Power{0.0, 1.0, 0.0}, Tolerance{});
    EXPECT_EQ(m.value, c.value);
    EXPECT_EQ(m.bound, c.bound);
  }
}

TEST(SoftExactPaths, FastFunctionsAgainstTheLibrary) {
  // The C library's erf, erfc and exp are within a few units of 2^-53 (their
  // own measured errors) of the true values, so the two agree to the sum of
  // both errors; a wrong table entry or index would be off by far more.
  const double u = 1.1102230246251565e-16;
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    const double x = -745.0 * unit(rng) * unit(rng);
    const double e = std::exp(x);
    if (e >= 2.2250738585072014e-308) {
      EXPECT_LE(std::fabs(softexact::expNegative(x) - e), (softexact::kExpNegativeError + 2.0 * u) * e) << x;
    } else {
      EXPECT_LE(std::fabs(softexact::expNegative(x) - e), 1e-323) << x;
    }
    const double z = 0.84375 * unit(rng);
    EXPECT_LE(std::fabs(softexact::erfCentral(z) - std::erf(z)),
              (softexact::kErfCentralError + 3.0 * u) * std::erf(z)) << z;
    // erfc(t) = exp(-t^2) erfcx(t) for a t whose square is exact.
    const double t = std::ldexp(std::round(std::ldexp(0.8125 + 26.0 * unit(rng) * unit(rng), 20)), -20);
    const double c = std::erfc(t);
    const double fromTable = softexact::erfcxTable(t) * softexact::expNegative(-t * t);
    EXPECT_LE(std::fabs(fromTable - c), (softexact::kErfcxError + softexact::kExpNegativeError + 8.0 * u) * c) << t;
  }
  EXPECT_EQ(softexact::expNegative(0.0), 1.0);
  EXPECT_EQ(softexact::erfCentral(0.0), 0.0);
}

TEST(SoftExactRules, FaultsInTheirOrder) {
  const double inf = HUGE_VAL;
  const double nan = NAN;
  struct Case {
    Shape shape;
    bool grid;
    std::vector<double> limits, values;
    Fault fault;
  } cases[] = {
      {Shape::histogram, false, {0.0}, {}, Fault::limitsCount},
      {Shape::histogram, false, {0.0, 1.0}, {1.0, 2.0}, Fault::valuesCount},
      {Shape::linear, false, {0.0, 1.0}, {1.0}, Fault::valuesCount},
      {Shape::histogram, true, {0.0, 1.0}, {1.0}, Fault::limitsCount},
      {Shape::linear, true, {0.0, 1.0, 1.0}, {1.0}, Fault::valuesCount},
      {Shape::histogram, false, {0.0, inf}, {1.0}, Fault::limitsNotFinite},
      {Shape::histogram, false, {0.0, nan, 2.0}, {1.0, 1.0}, Fault::limitsNotFinite},
      {Shape::histogram, false, {0.0, 1.0, 1.0}, {1.0, 1.0}, Fault::limitsOrder},
      {Shape::linear, false, {1.0, 0.0}, {1.0, 1.0}, Fault::limitsOrder},
      {Shape::histogram, true, {0.0, 0.0, 1.0}, {1.0}, Fault::gridStep},
      {Shape::histogram, true, {0.0, -1.0, -1.0}, {1.0}, Fault::gridStep},
      {Shape::histogram, true, {0.0, 0.3, 1.0}, {1.0, 1.0, 1.0}, Fault::gridLast},
      {Shape::linear, true, {0.0, 0.5, 1.0 + 1e-6}, {1.0, 1.0, 1.0}, Fault::gridLast},
      {Shape::histogram, false, {0.0, 1.0}, {nan}, Fault::valuesNotFinite},
      {Shape::linear, false, {0.0, 1.0}, {-1.0, inf}, Fault::valuesNotFinite},
      {Shape::linear, false, {0.0, 1.0}, {1.0, -0.5}, Fault::valuesNegative},
      {Shape::linear, true, {0.0, 0.5, 1.0 + 1e-10}, {1.0, 1.0, 1.0}, Fault::none},
  };
  for (const Case& c : cases) {
    Density d;
    EXPECT_EQ(softexact::checkDensity(c.shape, c.grid, c.limits.data(), c.limits.size(),
                                      c.values.data(), c.values.size(), d),
              c.fault)
        << softexact::faultIdentifier(c.fault);
  }
  EXPECT_EQ(softexact::checkNormal(nan, 1.0), Fault::meanNotFinite);
  EXPECT_EQ(softexact::checkNormal(0.0, 0.0), Fault::varianceBad);
  EXPECT_EQ(softexact::checkNormal(0.0, -1.0), Fault::varianceBad);
  EXPECT_EQ(softexact::checkNormal(0.0, inf), Fault::varianceBad);
  EXPECT_EQ(softexact::checkNormal(0.0, nan), Fault::varianceBad);
  EXPECT_EQ(softexact::checkPower(Power{1.0, nan, 1.0}), Fault::powerNotFinite);
  EXPECT_EQ(softexact::checkTolerance(Tolerance{-1.0, 0.0}), Fault::toleranceBad);
  EXPECT_STREQ(softexact::faultIdentifier(Fault::limitsOrder), "softzone:limitsOrder");
}

}  // namespace
