// The soft-data figures, printed as Markdown table rows: the integrand's cost
// per evaluation against its floor, and a whole call through the stand-in host
// against an empty module's call. Built once for softdens and once, with
// SOFT_TABLE_MOMENT, for softstat, since each links its module's entry.
//
// The floor is the Gaussian factor alone (its exp, with the argument and the
// normalisation), and for softstat the power as well, evaluated at the same
// abscissae: those of the 20 trapezoid stages, in the quadrature's order.
// Every figure is the least of several repetitions, taken in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "core/softdata/gauss_factor.h"
#include "core/softdata/romberg.h"
#include "core/softdata/soft_gauss_setup.h"
#include "core/softdata/soft_pdf.h"
#include "mex/host/standin/standin.h"
#ifdef SOFT_TABLE_MOMENT
#include "core/softstat/gauss_soft_moment.h"
#else
#include "core/softdens/gauss_soft_integral.h"
#endif

namespace {

using bench::leastOfTurns;

#ifdef SOFT_TABLE_MOMENT
const char* const kModule = "softstat";
#else
const char* const kModule = "softdens";
#endif

// The power factor's arguments of the softstat cases.
constexpr double kAs = 1.0, kBs = 0.5, kP = 1.5;

// A soft density as the host passes it.
struct Density {
  const char* name;
  std::int32_t softPdfType;
  std::vector<double> Limi, Prob;
};

// Densities on [0, 10] with 101 limits or grid values.
std::vector<Density> densities() {
  std::vector<double> limits, values, bins;
  for (int i = 0; i <= 100; ++i) {
    limits.push_back(0.1 * i);
    values.push_back(1.0 + 0.5 * std::sin(0.3 * i));
  }
  bins.assign(values.begin(), values.end() - 1);
  std::vector<double> shuffled = limits;
  std::swap(shuffled[40], shuffled[60]);  // out of order: the plain scan
  return {
      {"kind 1, 101 explicit limits", 1, limits, bins},
      {"kind 2, 101 explicit limits", 2, limits, values},
      {"kind 3, grid of 101", 3, {0.0, 0.1, 10.0}, bins},
      {"kind 4, grid of 101", 4, {0.0, 0.1, 10.0}, values},
      {"kind 1, 101 limits out of order", 1, shuffled, bins},
  };
}

constexpr double kMean = 5.0, kC = 4.0;

// The Nl argument that goes with the density.
std::int32_t nlOf(const Density& d) {
  if (d.softPdfType == 3) return static_cast<std::int32_t>(d.Prob.size() + 1);
  if (d.softPdfType == 4) return static_cast<std::int32_t>(d.Prob.size());
  return static_cast<std::int32_t>(d.Limi.size());
}

// The computations' record of the density with the benchmark's Gaussian factor.
softdata::SoftInputs inputsOf(const Density& d) {
  softdata::SoftInputs in{};
  in.softPdfType = d.softPdfType;
  in.Nl = nlOf(d);
  std::copy(d.Limi.begin(), d.Limi.end(), in.Limi);
  std::copy(d.Prob.begin(), d.Prob.end(), in.Prob);
  in.Mean = kMean;
  in.C = kC;
  return in;
}

// Sum of f over the abscissae of stages 1 to 20 on [a, b], in the order the
// quadrature visits them.
template <class F>
double overStages(F& f, double a, double b) {
  double acc = f(a) + f(b);
  for (int n = 2; n <= softdata::kRombergStages; ++n) {
    const std::int32_t count = std::int32_t{1} << (n - 2);
    const double del = (b - a) / static_cast<double>(count);
    double x = a + 0.5 * del;
    for (std::int32_t i = 0; i < count; ++i) {
      acc += f(x);
      x += del;
    }
  }
  return acc;
}

constexpr double kEvaluations = 524289.0;  // 2^19 + 1

// The integrand's and the floor's time per evaluation, alone and inside the
// quadrature (all 20 stages: both tolerances negative).
void perEvaluation(const Density& d, int reps) {
  double a = 0, b = 0;
  softdata::SoftPdf pdf{};
  softdata::GaussFactor gauss{};
  softdata::setUpSoftGauss(inputsOf(d), pdf, gauss, a, b);
  // The integrand of the density's kind, chosen once as the computation does.
#ifdef SOFT_TABLE_MOMENT
  const softstat::PowerFactor power{kAs, kBs, kP};
  auto withIntegrand = [&](auto&& f) {
    softstat::withGaussSoftMomentIntegrand(pdf, gauss, power, f);
  };
  auto floorOf = [&](double x) {
    return softdata::gaussFactorEval(gauss, x) * std::pow(power.As * x + power.bs, power.p);
  };
#else
  auto withIntegrand = [&](auto&& f) { softdens::withGaussSoftIntegrand(pdf, gauss, f); };
  auto floorOf = [&](double x) { return softdata::gaussFactorEval(gauss, x); };
#endif
  double sink = 0, r = 0, e = 0;
  std::int32_t status = 0;
  const std::vector<double> t = leastOfTurns(
      reps, {[&] { withIntegrand([&](auto f) { sink += overStages(f, a, b); }); },
             [&] { sink += overStages(floorOf, a, b); },
             [&] {
               withIntegrand([&](auto f) {
                 softdata::rombergIntegrate(f, a, b, -1.0, -1.0, r, e, status);
               });
             },
             [&] { softdata::rombergIntegrate(floorOf, a, b, -1.0, -1.0, r, e, status); }});
  benchmark::DoNotOptimize(sink);
  benchmark::DoNotOptimize(r);
  const double ns = 1e9 / kEvaluations;
  std::printf("| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n", kModule, d.name, t[0] * ns,
              t[1] * ns, t[0] / t[1], t[2] * ns, t[3] * ns, t[2] / t[3]);
}

// The least a module with three 1 x 1 results does: create and store them.
void emptyEntry(int nlhs, mxArray* plhs[], int, const mxArray*[]) {
  const int slots = std::min(std::max(nlhs, 1), 3);
  for (int k = 0; k < slots; ++k) plhs[k] = mxCreateFull(1, 1, 0);
}

// The host arguments of one call on density d with the given tolerances.
std::vector<const mxArray*> callInputs(const Density& d, double AbsTol, double RelTol) {
  std::vector<const mxArray*> in = {standin::makeScalar(d.softPdfType), standin::makeScalar(nlOf(d)),
                                    standin::makeRow(d.Limi), standin::makeRow(d.Prob),
                                    standin::makeScalar(kMean), standin::makeScalar(kC)};
#ifdef SOFT_TABLE_MOMENT
  in.push_back(standin::makeScalar(kAs));
  in.push_back(standin::makeScalar(kBs));
  in.push_back(standin::makeScalar(kP));
#endif
  in.push_back(standin::makeScalar(AbsTol));
  in.push_back(standin::makeScalar(RelTol));
  return in;
}

// Evaluations the quadrature makes for density d, counted on the core.
long evaluationsOf(const Density& d, double AbsTol, double RelTol) {
  double a = 0, b = 0;
  softdata::SoftPdf pdf{};
  softdata::GaussFactor gauss{};
  softdata::setUpSoftGauss(inputsOf(d), pdf, gauss, a, b);
  long count = 0;
  auto counted = [&](auto integrand) {
    double r = 0, e = 0;
    std::int32_t status = 0;
    softdata::rombergIntegrate(
        [&](double x) {
          ++count;
          return integrand(x);
        },
        a, b, AbsTol, RelTol, r, e, status);
  };
#ifdef SOFT_TABLE_MOMENT
  const softstat::PowerFactor power{kAs, kBs, kP};
  softstat::withGaussSoftMomentIntegrand(pdf, gauss, power, counted);
#else
  softdens::withGaussSoftIntegrand(pdf, gauss, counted);
#endif
  return count;
}

// A whole call through the stand-in host against the empty module's, both
// with the same arguments; the time of one call is the least mean over
// batches of calls.
void perCall(const Density& d, const char* label, double AbsTol, double RelTol, int reps) {
  const std::vector<const mxArray*> in = callInputs(d, AbsTol, RelTol);
  constexpr int kBatch = 2000;
  bool failed = false;
  auto batch = [&](standin::Entry entry) {
    for (int i = 0; i < kBatch; ++i) {
      const standin::CallResult r = standin::call(entry, 3, in);
      failed = failed || r.failed || !r.requests.empty();
    }
  };
  // The computation alone, on the same values.
  softdata::SoftInputs inputs = inputsOf(d);
  inputs.AbsTol = AbsTol;
  inputs.RelTol = RelTol;
  softdata::SoftResult out{0.0, 0.0, 0};
  double sink = 0;
  auto compute = [&] {
    for (int i = 0; i < kBatch; ++i) {
#ifdef SOFT_TABLE_MOMENT
      softstat::gaussSoftMoment(inputs, {kAs, kBs, kP}, out);
#else
      softdens::gaussSoftIntegral(inputs, out);
#endif
      sink += out.result;
    }
  };
  const std::vector<double> t =
      leastOfTurns(reps, {[&] { batch(mexFunction); }, [&] { batch(emptyEntry); }, compute});
  benchmark::DoNotOptimize(sink);
  std::printf("| %s | %s, %s | %ld | %.2f | %.2f | %.2f | %.2f |%s\n", kModule, d.name, label,
              evaluationsOf(d, AbsTol, RelTol), 1e6 * t[0] / kBatch, 1e6 * t[1] / kBatch, t[0] / t[1],
              1e6 * t[2] / kBatch, failed ? " (a call failed or asked the host for memory)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string part = "all";  // or "evaluations", "calls"
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quick") {
      quick = true;
    } else {
      part = argv[i];
    }
  }
  const int reps = quick ? 2 : 7;
  const std::vector<Density> ds = densities();
  if (part == "all" || part == "evaluations") {
    for (const Density& d : ds) perEvaluation(d, reps);
  }
  if (part == "all" || part == "calls") {
    perCall(ds[0], "AbsTol 1e300 (stops at stage 5)", 1e300, 0.0, reps);
    perCall(ds[2], "AbsTol 1e300 (stops at stage 5)", 1e300, 0.0, reps);
  }
  if (part == "all" || part == "tight") perCall(ds[0], "AbsTol 1e-10, RelTol 1e-8", 1e-10, 1e-8, reps);
  standin::reset();
  return 0;
}
