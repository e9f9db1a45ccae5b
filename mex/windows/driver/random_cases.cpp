// Random calls of softdens and softstat, for the bit-for-bit comparison of two
// builds: enough of them to meet the arguments where two ways of computing the
// exponential or the power round differently. The numbers come from integer
// arithmetic and exact scalings only, so every build makes the same calls.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mex/windows/driver/cases.h"
#include "mex/windows/driver/driver_calls.h"

namespace driver {

namespace {

// splitmix64: the same sequence on every build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [a, b).
  double between(double a, double b) {
    return a + (b - a) * (static_cast<double>(next() >> 11) * 0x1p-53);
  }
  // Uniform in 0 .. n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool oneIn(int n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

double fromBits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A value a call's number is seldom: a not-a-number of either sign with a
// payload, an infinity, zero or a negative number.
double unusual(Random& r) {
  switch (r.below(6)) {
    case 0: return fromBits(0x7FF8000000000000ull | (r.next() & 0x7FFFFull));
    case 1: return fromBits(0xFFF8000000000000ull | (r.next() & 0x7FFFFull));
    case 2: return fromBits(0x7FF0000000000000ull);
    case 3: return fromBits(0xFFF0000000000000ull);
    case 4: return 0.0;
    default: return -r.between(0.1, 3.0);
  }
}

// The arguments of one random call, in softstat's order (softdens has no As,
// bs and p).
struct RandomArgs {
  int kind = 1;
  int Nl = 2;
  std::vector<double> Limi, Prob;
  double Mean = 0, C = 1, As = 0, bs = 1, p = 1, AbsTol = 1e-10, RelTol = 1e-10;
};

// Valid arguments of every kind: increasing limits (now and then two out of
// order) or a regular grid, densities with zeros among their values, the
// Gaussian anywhere near the support, tolerances from 1e-6 to 1e-12, and for
// softstat mostly a positive factor As x + bs with whole, real and fractional
// powers. One call in sixteen has an unusual Mean, C, As, bs or p.
RandomArgs randomArgs(Random& r, bool power) {
  RandomArgs a;
  a.kind = 1 + r.below(4);
  const bool onGrid = a.kind >= 3;
  const bool linear = a.kind == 2 || a.kind == 4;
  a.Nl = linear && r.oneIn(25) ? 1 : 2 + r.below(11);
  double lo = r.between(-4.0, 4.0);
  double hi = lo;
  if (onGrid) {
    const double step = r.between(0.05, 1.5);
    hi = lo + (a.Nl - 1) * step;
    a.Limi = {lo, step, hi};
  } else {
    a.Limi.push_back(lo);
    for (int i = 1; i < a.Nl; ++i) a.Limi.push_back(a.Limi.back() + r.between(0.05, 1.5));
    hi = a.Limi.back();
    if (a.Nl > 2 && r.oneIn(12)) {
      const std::size_t i = static_cast<std::size_t>(r.below(a.Nl - 1));
      const double held = a.Limi[i];
      a.Limi[i] = a.Limi[i + 1];
      a.Limi[i + 1] = held;
    }
  }
  const int values = linear ? a.Nl : a.Nl - 1;
  for (int i = 0; i < values; ++i) a.Prob.push_back(r.oneIn(10) ? 0.0 : r.between(0.0, 1.0));
  a.Mean = r.between(lo - 1.5, hi + 1.5);
  const double scales[] = {0.01, 0.1, 1.0, 10.0};
  a.C = scales[r.below(4)] * r.between(0.5, 2.0);
  const double absTols[] = {1e-6, 1e-8, 1e-10, 1e-12};
  const double relTols[] = {1e-6, 1e-8, 1e-10};
  a.AbsTol = absTols[r.below(4)];
  a.RelTol = relTols[r.below(3)];
  if (power) {
    a.As = r.oneIn(6) ? 0.0 : r.between(-2.0, 2.0);
    const double reach = (a.As < 0 ? -a.As : a.As) * ((lo < 0 ? -lo : lo) + (hi < 0 ? -hi : hi));
    a.bs = r.oneIn(4) ? r.between(-3.0, 3.0) : reach + r.between(0.1, 3.0);
    switch (r.below(3)) {
      case 0: a.p = r.below(7) - 3; break;
      case 1: a.p = r.between(-3.0, 3.0); break;
      default: a.p = r.between(0.0, 1.0); break;
    }
  }
  if (r.oneIn(16)) {
    const double v = unusual(r);
    switch (r.below(power ? 5 : 2)) {
      case 0: a.Mean = v; break;
      case 1: a.C = v; break;
      case 2: a.As = v; break;
      case 3: a.bs = v; break;
      default: a.p = v; break;
    }
  }
  return a;
}

std::vector<mxArray*> inputsOf(const RandomArgs& a, bool power) {
  std::vector<mxArray*> in = {scalar(a.kind), scalar(a.Nl), row(a.Limi), row(a.Prob),
                              scalar(a.Mean), scalar(a.C)};
  if (power) {
    in.push_back(scalar(a.As));
    in.push_back(scalar(a.bs));
    in.push_back(scalar(a.p));
  }
  in.push_back(scalar(a.AbsTol));
  in.push_back(scalar(a.RelTol));
  return in;
}

// The call's three results; empty why when it returned them as 1 x 1 doubles
// and showed no host fault.
std::vector<double> threeResults(const Outcome& o, std::string& why) {
  if (o.failed) {
    why = "error \"" + o.message + "\"";
    return {};
  }
  why = hostFaults(o);
  if (!why.empty()) return {};
  if (o.slots.size() != 3) {
    why = "offered " + std::to_string(o.slots.size()) + " slots";
    return {};
  }
  std::vector<double> results;
  for (std::size_t i = 0; i < 3; ++i) {
    const mxArray* a = o.slots[i];
    if (a == nullptr || standinDriverIsLogical(a) || standinDriverRows(a) != 1 ||
        standinDriverColumns(a) != 1) {
      why = "result " + std::to_string(i + 1) + " is not a 1 x 1 double";
      return {};
    }
    double v = 0.0;
    standinDriverDoubles(a, &v, 1);
    results.push_back(v);
  }
  return results;
}

}  // namespace

void runRandomSoft(const Module& m, int count, Tally& t) {
  const std::string file = baseName(m.path);
  const bool power = m.function == "softstat";
  Random r(power ? 0x50F7574A7ull : 0x50F7DE45ull);
  for (int i = 1; i <= count; ++i) {
    const RandomArgs a = randomArgs(r, power);
    const std::string name = "random case " + std::to_string(i) + ", kind " + std::to_string(a.kind);
    std::string why;
    const std::vector<double> results = threeResults(run(m.entry, 3, inputsOf(a, power)), why);
    report(t, file, name, why);
    if (why.empty()) recordValues(t, file, name, results);
    standinDriverReset();
  }
}

}  // namespace driver
