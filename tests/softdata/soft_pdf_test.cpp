// The soft density: the tables set-up derives, the value of each kind at and
// between limits, the clamped grid index, degenerate limit counts, the cursor
// search agreeing with the plain scan from wherever it starts, and the
// evaluator chosen once per record agreeing with the evaluation by kind.
#include "core/softdata/soft_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mex/host/standin/standin.h"

namespace {

using softdata::SoftPdf;
using softdata::SoftPdfCursor;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A record whose every entry holds a marker, to see what set-up writes.
SoftPdf markedPdf(double marker) {
  SoftPdf pdf{};
  for (int i = 0; i < softdata::kSoftPdfCapacity; ++i) {
    pdf.Limi[i] = marker;
    pdf.Prob[i] = marker;
    pdf.slope[i] = marker;
    pdf.intercept[i] = marker;
  }
  return pdf;
}

SoftPdf setUp(std::int32_t kind, std::int32_t Nl, const std::vector<double>& Limi,
              const std::vector<double>& Prob) {
  SoftPdf pdf = markedPdf(-777.0);
  softdata::softPdfSetup(pdf, kind, Nl, Limi.data(), Prob.data());
  return pdf;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ValueCase {
  const char* name;
  std::int32_t kind;
  std::int32_t Nl;
  std::vector<double> Limi;
  std::vector<double> Prob;
  double x;
  double expected;
};

TEST(SoftPdf, ValuesOfEachKind) {
  const std::vector<double> limits{0, 1, 2, 3};
  const std::vector<double> bins{0.2, 0.5, 0.3};
  const std::vector<double> tent{0, 1, 0};
  const std::vector<ValueCase> cases = {
      {"hist, on interior limit: left bin", 1, 4, limits, bins, 1.0, 0.2},
      {"hist, inside", 1, 4, limits, bins, 1.5, 0.5},
      {"hist, on last limit", 1, 4, limits, bins, 3.0, 0.3},
      {"hist, below first", 1, 4, limits, bins, -5.0, 0.2},
      {"hist, above last", 1, 4, limits, bins, 7.0, 0.3},
      {"hist, NaN: first bin", 1, 4, limits, bins, kNaN, 0.2},
      {"hist, single bin", 1, 2, {0, 1}, {0.7}, 5.0, 0.7},
      {"hist, no bin", 1, 1, {2}, {}, 2.0, 0.0},
      {"linear, inside", 2, 3, {0, 1, 2}, tent, 0.5, 0.5},
      {"linear, on peak", 2, 3, {0, 1, 2}, tent, 1.0, 1.0},
      {"linear, on last", 2, 3, {0, 1, 2}, tent, 2.0, 0.0},
      {"linear, above last continues", 2, 3, {0, 1, 2}, tent, 3.0, -1.0},
      {"linear, below first continues", 2, 3, {0, 1, 2}, tent, -1.0, -1.0},
      {"linear, one interval", 2, 2, {1, 3}, {1, 5}, 10.0, 19.0},
      {"linear, one limit is flat", 2, 1, {1}, {4}, -3.0, 4.0},
      {"grid hist, first limit", 3, 4, {0, 1, 3}, bins, 0.0, 0.2},
      {"grid hist, on interior limit: right bin", 3, 4, {0, 1, 3}, bins, 1.0, 0.5},
      {"grid hist, just below limit", 3, 4, {0, 1, 3}, bins, 1.0 - 5e-11, 0.5},
      {"grid hist, inside", 3, 4, {0, 1, 3}, bins, 2.5, 0.3},
      {"grid hist, last limit: last bin", 3, 4, {0, 1, 3}, bins, 3.0, 0.3},
      {"grid hist, far above: last bin", 3, 4, {0, 1, 3}, bins, 50.0, 0.3},
      {"grid hist, below first: first bin", 3, 4, {0, 1, 3}, bins, -4.0, 0.2},
      {"grid hist, NaN: first bin", 3, 4, {0, 1, 3}, bins, kNaN, 0.2},
      {"grid hist, no bin", 3, 1, {2, 1, 2}, {}, 2.0, 0.0},
      {"grid hist, zero step: clamped", 3, 4, {0, 0, 3}, bins, 1.5, 0.3},
      {"grid hist, negative step: clamped", 3, 4, {0, -1, 3}, bins, 1.5, 0.2},
      {"grid linear, on peak", 4, 3, {0, 1, 2}, tent, 1.0, 1.0},
      {"grid linear, inside", 4, 3, {0, 1, 2}, tent, 1.5, 0.5},
      {"grid linear, last limit", 4, 3, {0, 1, 2}, tent, 2.0, 0.0},
      {"grid linear, far above: last value", 4, 3, {0, 1, 2}, tent, 9.0, 0.0},
      {"grid linear, below first: first line", 4, 3, {0, 1, 2}, tent, -3.0, -3.0},
  };
  for (const ValueCase& c : cases) {
    const SoftPdf pdf = setUp(c.kind, c.Nl, c.Limi, c.Prob);
    EXPECT_EQ(softdata::softPdfEval(pdf, c.x), c.expected) << c.name;
  }
  EXPECT_TRUE(standin::takeConsole().empty());
}

TEST(SoftPdf, LinearTablesPassThroughBothEnds) {
  const SoftPdf grid = setUp(4, 3, {0, 1, 2}, {0, 1, 0});
  const double gridSlopes[] = {1, -1, 0};
  const double gridIntercepts[] = {0, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(grid.slope[i], gridSlopes[i]) << i;
    EXPECT_EQ(grid.intercept[i], gridIntercepts[i]) << i;
  }
  // Explicit limits: each line's value at its ends is the given value.
  const std::vector<double> Limi{-1, 0.5, 2, 6};
  const std::vector<double> Prob{0.1, 0.4, 0.2, 0.0};
  const SoftPdf pdf = setUp(2, 4, Limi, Prob);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(pdf.slope[k] * Limi[k] + pdf.intercept[k], Prob[k]) << k;
    EXPECT_DOUBLE_EQ(pdf.slope[k] * Limi[k + 1] + pdf.intercept[k], Prob[k + 1]) << k;
  }
  EXPECT_EQ(pdf.slope[3], 0.0);
  EXPECT_EQ(pdf.intercept[3], 0.0);
  // The grid's limit i is built as counter * step + first.
  const SoftPdf offGrid = setUp(4, 3, {0.1, 0.7, 1.5}, {1, 2, 4});
  const double slope1 = (4.0 - 2.0) / 0.7;
  EXPECT_EQ(offGrid.slope[1], slope1);
  EXPECT_EQ(offGrid.intercept[1], 2.0 - (1.0 * 0.7 + 0.1) * slope1);
}

TEST(SoftPdf, SetUpWritesOnlyWhatTheKindUses) {
  const double marker = -777.0;
  const SoftPdf hist = setUp(1, 4, {0, 1, 2, 3}, {0.2, 0.5, 0.3});
  EXPECT_EQ(hist.Nl, 4);
  EXPECT_EQ(hist.softPdfType, 1);
  EXPECT_EQ(hist.Limi[3], 3.0);
  EXPECT_EQ(hist.Prob[3], 0.3);  // the value at the last limit
  EXPECT_EQ(hist.Limi[4], marker);
  EXPECT_EQ(hist.Prob[4], marker);
  EXPECT_EQ(hist.slope[0], marker);
  EXPECT_EQ(hist.intercept[0], marker);

  const SoftPdf grid = setUp(4, 3, {0, 1, 2}, {0, 1, 0});
  EXPECT_EQ(grid.Limi[3], marker);
  EXPECT_EQ(grid.Prob[0], marker);
  EXPECT_EQ(grid.slope[3], marker);

  // No limit at all: only the first position is written, and it reads zero.
  for (std::int32_t kind = 1; kind <= 4; ++kind) {
    for (std::int32_t Nl : {0, -5, std::numeric_limits<std::int32_t>::min()}) {
      SoftPdf pdf = markedPdf(marker);
      softdata::softPdfSetup(pdf, kind, Nl, nullptr, nullptr);
      EXPECT_EQ(pdf.Limi[0], marker);
      EXPECT_EQ(pdf.Prob[1], marker);
      for (double x : {-1.0, 0.0, 3.0, 1e300}) {
        EXPECT_EQ(softdata::softPdfEval(pdf, x), 0.0) << "kind " << kind << " Nl " << Nl;
      }
    }
  }
}

TEST(SoftPdf, CapacityIsOneHundredAndOneLimits) {
  std::vector<double> Limi(120);
  std::vector<double> Prob(120);
  for (std::size_t i = 0; i < Limi.size(); ++i) {
    Limi[i] = static_cast<double>(i);
    Prob[i] = 1000.0 + static_cast<double>(i);
  }
  SoftPdf pdf{};
  softdata::softPdfSetup(pdf, 1, 101, Limi.data(), Prob.data());
  EXPECT_TRUE(standin::takeConsole().empty());
  EXPECT_EQ(pdf.Nl, 101);
  EXPECT_EQ(pdf.Limi[100], 100.0);

  for (std::int32_t kind = 1; kind <= 4; ++kind) {
    SoftPdf over{};
    softdata::softPdfSetup(over, kind, 102, Limi.data(), Prob.data());
    EXPECT_EQ(standin::takeConsole(),
              std::vector<std::string>{"Error in softdens: max(Nl) must be less than 101\n"})
        << kind;
    EXPECT_EQ(over.Nl, 101) << kind;  // only the first 101 positions are filled
  }
}

TEST(SoftPdf, SupportOfEachKind) {
  const double Limi[] = {-2, 0.5, 9, 4};
  double a = 11;
  double b = 11;
  EXPECT_TRUE(softdata::softPdfSupport(1, 4, Limi, a, b));
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 4);
  EXPECT_TRUE(softdata::softPdfSupport(2, 2, Limi, a, b));
  EXPECT_EQ(b, 0.5);
  EXPECT_TRUE(softdata::softPdfSupport(3, 40, Limi, a, b));
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 9);  // the last grid value, whatever the step
  EXPECT_TRUE(softdata::softPdfSupport(2, 0, nullptr, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  a = b = 11;
  for (std::int32_t kind : {0, 5, -1}) {
    EXPECT_FALSE(softdata::softPdfSupport(kind, 4, Limi, a, b));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 11);
  }
}

// The form of an evaluator, from its type.
template <softdata::SoftPdfForm Form>
softdata::SoftPdfForm formOf(const softdata::SoftPdfEvaluator<Form>&) {
  return Form;
}

// The interval search as a plain scan over the 1-based limits 2..Nl-1.
std::int32_t scanInterval(const SoftPdf& pdf, double x) {
  std::int32_t k = 1;
  for (std::int32_t i = 2; i <= pdf.Nl - 1; ++i) {
    if (x > pdf.Limi[i - 1]) {
      k = i;
    } else {
      break;
    }
  }
  return k - 1;
}

TEST(SoftPdf, CursorSearchAgreesWithThePlainScan) {
  std::mt19937 random(20240917);
  std::uniform_real_distribution<double> uniform(-10.0, 10.0);
  enum Order { kIncreasing, kWithTies, kShuffled, kWithNaN };
  for (int round = 0; round < 800; ++round) {
    const Order order = static_cast<Order>(round % 4);
    const std::int32_t Nl = 1 + static_cast<std::int32_t>(random() % 101);
    // At least three values: the grid kinds read first limit, step and last.
    std::vector<double> Limi(static_cast<std::size_t>(std::max(Nl, 3)));
    for (double& v : Limi) v = uniform(random);
    if (order != kShuffled) std::sort(Limi.begin(), Limi.end());
    if (order == kWithTies) {
      for (std::size_t i = 1; i < Limi.size(); i += 3) Limi[i] = Limi[i - 1];
    }
    if (order == kWithNaN && Nl > 2) Limi[static_cast<std::size_t>(Nl / 2)] = kNaN;
    std::vector<double> Prob(static_cast<std::size_t>(Nl));
    for (double& v : Prob) v = uniform(random);
    // Every kind; the grid kinds read Limi as first, step and last limit.
    const std::int32_t kind = 1 + (round / 4) % 4;
    SoftPdf pdf{};
    softdata::softPdfSetup(pdf, kind, Nl, Limi.data(), Prob.data());
    const bool explicitLimits = kind <= 2;

    // Abscissae as a quadrature visits them (sweeps from left to right, again
    // and again), then in random order, limits themselves and non-numbers.
    std::vector<double> xs;
    for (int sweep = 1; sweep <= 5; ++sweep) {
      for (int i = 0; i <= 4 * sweep; ++i) xs.push_back(-11.0 + 22.0 * i / (4.0 * sweep));
    }
    for (int i = 0; i < 40; ++i) xs.push_back(uniform(random));
    for (double v : Limi) xs.push_back(v);
    xs.insert(xs.end(), {kNaN, kInf, -kInf, 0.0});

    if (explicitLimits) {
      SoftPdfCursor cursor;
      for (double x : xs) {
        const std::int32_t expected = scanInterval(pdf, x);
        EXPECT_EQ(softdata::explicitInterval(pdf, x), expected);
        ASSERT_EQ(softdata::explicitInterval(pdf, cursor, x), expected)
            << "round " << round << " Nl " << Nl << " x " << x;
      }
      // From every interval the previous evaluation may have left: steps of
      // one either way and the bisection over the rest.
      if (pdf.limitsInOrder) {
        for (double x : xs) {
          const std::int32_t expected = scanInterval(pdf, x);
          for (std::int32_t from = 0; from <= Nl - 2; ++from) {
            ASSERT_EQ(softdata::orderedInterval(pdf.Limi, Nl - 2, from, x), expected)
                << "round " << round << " Nl " << Nl << " from " << from << " x " << x;
          }
        }
      }
      SoftPdfCursor valueCursor;
      for (double x : xs) {
        EXPECT_TRUE(
            sameBits(softdata::softPdfEval(pdf, valueCursor, x), softdata::softPdfEval(pdf, x)));
      }
    }
    // The evaluator chosen once for the record gives the same values in the
    // same order of calls.
    softdata::withSoftPdfEvaluator(pdf, [&](auto density) {
      for (double x : xs) {
        ASSERT_TRUE(sameBits(density(x), softdata::softPdfEval(pdf, x)))
            << "round " << round << " kind " << kind << " Nl " << Nl << " x " << x;
      }
    });
  }
}

// The evaluator that set-up's record selects, by kind and by the order of the
// limits: the cursor search needs an interior limit and limits in order.
TEST(SoftPdf, EvaluatorFollowsKindAndOrder) {
  using softdata::SoftPdfForm;
  struct FormCase {
    const char* name;
    std::int32_t kind;
    std::int32_t Nl;
    std::vector<double> Limi;
    SoftPdfForm expected;
  };
  const std::vector<FormCase> cases = {
      {"hist in order", 1, 4, {0, 1, 2, 3}, SoftPdfForm::kExplicitStep},
      {"hist with ties", 1, 4, {0, 1, 1, 3}, SoftPdfForm::kExplicitStep},
      {"hist out of order", 1, 4, {0, 2, 1, 3}, SoftPdfForm::kExplicitStepScan},
      {"hist, NaN limit", 1, 4, {0, kNaN, 1, 3}, SoftPdfForm::kExplicitStepScan},
      {"hist, ends out of order only", 1, 4, {9, 1, 2, -9}, SoftPdfForm::kExplicitStep},
      {"hist, no interior limit", 1, 2, {0, 1}, SoftPdfForm::kExplicitStepScan},
      {"linear in order", 2, 3, {0, 1, 2}, SoftPdfForm::kExplicitLine},
      {"linear out of order", 2, 4, {0, 2, 1, 3}, SoftPdfForm::kExplicitLineScan},
      {"linear, one limit", 2, 1, {0}, SoftPdfForm::kExplicitLineScan},
      {"grid hist", 3, 4, {0, 1, 3}, SoftPdfForm::kGridStep},
      {"grid linear", 4, 4, {0, 1, 3}, SoftPdfForm::kGridLine},
      {"other kind", 7, 4, {0, 1, 3}, SoftPdfForm::kZero},
  };
  const std::vector<double> Prob{0.1, 0.2, 0.3, 0.4};
  for (const FormCase& c : cases) {
    const SoftPdf pdf = setUp(c.kind, c.Nl, c.Limi, Prob);
    SoftPdfForm chosen = SoftPdfForm::kZero;
    int calls = 0;
    softdata::withSoftPdfEvaluator(pdf, [&](auto density) {
      chosen = formOf(density);
      ++calls;
    });
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(chosen, c.expected) << c.name;
  }
}

}  // namespace
