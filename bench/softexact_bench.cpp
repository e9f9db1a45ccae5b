// The cost of the exact soft-data integrals per normal density: a 10-bin
// histogram and 10^6 (Mean, C) pairs (means over the support and a little
// beyond, standard deviations from a tenth of a bin to the whole support),
// the normalising integral alone and moments with p = 1 and p = 2, and the
// same for a 10-piece linear density; at the default tolerance (RelTol
// 1e-10) and at RelTol 0, where every result must reach 1e-14 (p = 0) or
// 2^-44 (p > 0) of itself or be integrated again piece by piece; the
// posterior's mass, mean and variance; a power that is not whole on the
// first 10^4 pairs (adaptive quadrature). items_per_second gives the
// integrals per second (time per integral = 1 / items_per_second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/softexact/soft_exact.h"

namespace {

constexpr std::size_t kPairs = 1000000;

struct Fixture {
  std::vector<double> limits, heights, nodes, mean, C;
  softexact::Density histogram, linear;
  Fixture() {
    for (int i = 0; i <= 10; ++i) limits.push_back(0.4 * i + 0.05 * std::sin(i));
    for (int i = 0; i < 10; ++i) heights.push_back(0.2 + 0.1 * (i % 4));
    for (int i = 0; i <= 10; ++i) nodes.push_back(0.1 + 0.1 * (i % 3));
    softexact::checkDensity(softexact::Shape::histogram, false, limits.data(), limits.size(),
                            heights.data(), heights.size(), histogram);
    softexact::checkDensity(softexact::Shape::linear, false, limits.data(), limits.size(),
                            nodes.data(), nodes.size(), linear);
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (std::size_t k = 0; k < kPairs; ++k) {
      mean.push_back(-1.0 + 6.0 * u(rng));
      const double sd = 0.04 * std::pow(100.0, u(rng));
      C.push_back(sd * sd);
    }
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void run(benchmark::State& state, const softexact::Density& d, double p,
         const softexact::Tolerance& tol = softexact::Tolerance{}, std::size_t pairs = kPairs) {
  const Fixture& f = fixture();
  std::vector<softexact::Estimate> out(pairs);
  const softexact::Normals n{f.mean.data(), 1, f.C.data(), 1, pairs};
  const softexact::Power w{1.0, 0.0, p};
  for (auto _ : state) {
    if (p == 0.0) {
      softexact::integrals(d, n, tol, out.data());
    } else {
      softexact::moments(d, n, &w, 0, tol, out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs));
}

const softexact::Tolerance kStrict{1e-300, 0.0};

void BM_HistogramIntegral(benchmark::State& s) { run(s, fixture().histogram, 0.0); }
void BM_HistogramMoment1(benchmark::State& s) { run(s, fixture().histogram, 1.0); }
void BM_HistogramMoment2(benchmark::State& s) { run(s, fixture().histogram, 2.0); }
void BM_LinearIntegral(benchmark::State& s) { run(s, fixture().linear, 0.0); }
void BM_LinearMoment1(benchmark::State& s) { run(s, fixture().linear, 1.0); }
void BM_LinearMoment2(benchmark::State& s) { run(s, fixture().linear, 2.0); }
void BM_HistogramIntegralStrict(benchmark::State& s) { run(s, fixture().histogram, 0.0, kStrict); }
void BM_HistogramMoment2Strict(benchmark::State& s) { run(s, fixture().histogram, 2.0, kStrict); }
void BM_LinearIntegralStrict(benchmark::State& s) { run(s, fixture().linear, 0.0, kStrict); }
void BM_HistogramRealPower(benchmark::State& s) {
  run(s, fixture().histogram, 1.5, softexact::Tolerance{}, 10000);
}

void BM_HistogramPosterior(benchmark::State& state) {
  const Fixture& f = fixture();
  constexpr std::size_t pairs = 100000;
  std::vector<softexact::Posterior> out(pairs);
  const softexact::Normals n{f.mean.data(), 1, f.C.data(), 1, pairs};
  for (auto _ : state) {
    softexact::posteriors(f.histogram, n, softexact::Tolerance{}, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs));
}

}  // namespace

BENCHMARK(BM_HistogramIntegral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramMoment1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramMoment2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearIntegral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearMoment1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearMoment2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramIntegralStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramMoment2Strict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearIntegralStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramPosterior)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRealPower)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
