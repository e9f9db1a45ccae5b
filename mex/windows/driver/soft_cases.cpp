// softdens's and softstat's cases: densities of each kind with the closed form
// of their integrals where there is one, zero and one requested results,
// softstat's powers, and the defined error messages.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/softdata/soft_inputs.h"
#include "mex/windows/driver/cases.h"
#include "mex/windows/driver/driver_calls.h"
#include "mex/windows/driver/normal_moments.h"

namespace driver {

namespace {

using softdata::SoftFunction;
using softdata::SoftRule;

// The text of one of the function's messages.
const char* message(SoftFunction function, SoftRule rule) {
  return softdata::softMessage(function, rule).text;
}

enum SoftArg { kKindArg, kNlArg, kLimiArg, kProbArg, kMeanArg, kCArg, kAsArg, kBsArg, kPArg };

// "0 results requested", "1 result requested".
std::string requested(int nlhs) {
  return std::to_string(nlhs) + (nlhs == 1 ? " result requested" : " results requested");
}

// The soft-data functions' arguments that the cases vary.
struct SoftArgs {
  int kind;
  int Nl;
  std::vector<double> Limi, Prob;
  double Mean, C;
};

// Builds the argument list of softdens (As, bs, p absent) or softstat.
std::vector<mxArray*> softInputs(const SoftArgs& s, bool power, double As, double bs, double p) {
  std::vector<mxArray*> in = {scalar(s.kind), scalar(s.Nl), row(s.Limi), row(s.Prob),
                              scalar(s.Mean), scalar(s.C)};
  if (power) {
    in.push_back(scalar(As));
    in.push_back(scalar(bs));
    in.push_back(scalar(p));
  }
  in.push_back(scalar(1e-12));  // AbsTol
  in.push_back(scalar(1e-10));  // RelTol
  return in;
}

// Reads the 1 x 1 double in slot i.
double softResult(const Outcome& o, std::size_t i, std::string& why) {
  if (i >= o.slots.size() || o.slots[i] == nullptr) {
    why = "result " + std::to_string(i + 1) + " missing";
    return 0.0;
  }
  const mxArray* a = o.slots[i];
  if (standinDriverIsLogical(a) || standinDriverRows(a) != 1 || standinDriverColumns(a) != 1) {
    why = "result " + std::to_string(i + 1) + " is not a 1 x 1 double";
    return 0.0;
  }
  double v = 0.0;
  standinDriverDoubles(a, &v, 1);
  return v;
}

// One call with three results: the integral must lie within 1e-7 (relative)
// of the expected value, the error estimate be finite and not negative, and
// the quadrature have converged. Without an expected value (NaN) the integral
// need only be finite, and the status may be 1 as well. The three values come
// back in results.
std::string checkSoft(const Module& m, const std::vector<mxArray*>& inputs, double expected,
                      std::vector<double>& results) {
  const Outcome o = run(m.entry, 3, inputs);
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  if (o.slots.size() != 3) return "offered " + std::to_string(o.slots.size()) + " slots";
  results.clear();
  for (std::size_t i = 0; i < 3; ++i) {
    results.push_back(softResult(o, i, why));
    if (!why.empty()) return why;
  }
  for (const std::string& made : o.created)
    if (made != "mxCreateFull") return "created a result through " + made;
  if (!(results[1] >= 0.0 && std::isfinite(results[1]))) return "error estimate " + show(results[1]);
  if (std::isnan(expected)) {
    if (!std::isfinite(results[0])) return "integral " + show(results[0]);
    if (results[2] != 0.0 && results[2] != 1.0) return "status " + show(results[2]);
    return "";
  }
  if (!(std::fabs(results[0] - expected) <= 1e-7 * std::fmax(1.0, std::fabs(expected))))
    return "integral " + show(results[0]) + ", expected about " + show(expected);
  if (results[2] != 0.0) return "status " + show(results[2]) + ", expected 0";
  return "";
}

// With zero and with one result requested only the first slot is offered; it
// must hold the same integral, bit for bit, as the call with three results.
std::string checkFewResults(const Module& m, const std::vector<mxArray*>& inputs, int nlhs,
                            double integral) {
  const Outcome o = run(m.entry, nlhs, inputs);
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  if (o.slots.size() != 1) return "offered " + std::to_string(o.slots.size()) + " slots";
  const double v = softResult(o, 0, why);
  if (!why.empty()) return why;
  if (bitsOf(v) != bitsOf(integral))
    return "integral " + show(v) + ", with three results " + show(integral);
  return "";
}

// The densities of the cases, with the exact integral of each times the
// normal density (order 0) or times x (order 1) or x^2 (order 2). A density
// with jumps inside its support has none: Romberg's extrapolation does not
// fit it, so only the reference build's bits say what the result must be.
struct SoftCase {
  const char* name;
  SoftArgs args;
  double (*exact)(int order);
};

double expectedOf(const SoftCase& c, int order) {
  return c.exact != nullptr ? c.exact(order) : std::nan("");
}

const std::vector<SoftCase>& softCases() {
  static const std::vector<SoftCase> cases = {
      {"one-bin histogram on explicit limits",
       {1, 2, {-1, 2}, {0.5}, 0.3, 0.8},
       [](int k) { return 0.5 * normalMoment(k, -1, 2, 0.3, 0.8); }},
      {"triangle on explicit limits",
       {2, 3, {0, 1, 2}, {0, 1, 0}, 1.2, 0.25},
       [](int k) {
         return linearPiece(k, 1, 0, 0, 1, 1.2, 0.25) + linearPiece(k, -1, 2, 1, 2, 1.2, 0.25);
       }},
      {"one-bin histogram on a grid",
       {3, 2, {0, 2, 2}, {0.7}, -0.4, 1.5},
       [](int k) { return 0.7 * normalMoment(k, 0, 2, -0.4, 1.5); }},
      {"triangle on a grid",
       {4, 3, {-1, 1, 1}, {0, 2, 0}, 0.25, 0.5},
       [](int k) {
         return linearPiece(k, 2, 2, -1, 0, 0.25, 0.5) + linearPiece(k, -2, 2, 0, 1, 0.25, 0.5);
       }},
      {"five-bin histogram on irregular limits",
       {1, 6, {-2.5, -1.1, -0.2, 0.35, 1.7, 3.05}, {0.05, 0.2, 0.4, 0.25, 0.1}, 0.1, 0.9},
       nullptr},
      {"four-bin histogram on a grid",
       {3, 5, {-1, 0.75, 2}, {0.1, 0.4, 0.3, 0.2}, 0.6, 0.3}, nullptr},
      {"piecewise linear on irregular limits",
       {2, 5, {-1.3, -0.4, 0.15, 0.9, 2.2}, {0, 0.3, 0.8, 0.4, 0}, -0.2, 2.1}, nullptr},
  };
  return cases;
}

}  // namespace

void runSoftdens(const Module& m, Tally& t) {
  const std::string file = baseName(m.path);
  for (const SoftCase& c : softCases()) {
    std::vector<double> results;
    const std::vector<mxArray*> inputs = softInputs(c.args, false, 0, 0, 0);
    const std::string why = checkSoft(m, inputs, expectedOf(c, 0), results);
    report(t, file, c.name, why);
    if (why.empty()) {
      recordValues(t, file, c.name, results);
      for (int nlhs : {0, 1})
        report(t, file, std::string(c.name) + ", " + requested(nlhs),
               checkFewResults(m, inputs, nlhs, results[0]));
    }
    standinDriverReset();
  }
  const SoftArgs good = softCases().front().args;
  std::vector<mxArray*> seven = softInputs(good, false, 0, 0, 0);
  seven.pop_back();
  report(t, file, "error: seven arguments",
         expectError(run(m.entry, 3, seven), message(SoftFunction::kSoftdens, SoftRule::kArgCount)));
  std::vector<mxArray*> badC = softInputs(good, false, 0, 0, 0);
  badC[kCArg] = matrix(0, 0);
  report(t, file, "error: empty C", expectError(run(m.entry, 3, badC), message(SoftFunction::kSoftdens, SoftRule::kCShape)));
  standinDriverReset();
}

void runSoftstat(const Module& m, const Module* softdens, Tally& t) {
  const std::string file = baseName(m.path);
  struct Power {
    const char* name;
    double As, bs, p;
    int order;  // the moment it gives, -1 for none
  };
  // The last power has no closed form here: a fractional power of a factor
  // that stays positive over every support of the cases.
  const Power powers[] = {{"(0x+1)^1", 0, 1, 1, 0},
                          {"x^1", 1, 0, 1, 1},
                          {"x^2", 1, 0, 2, 2},
                          {"(0.5x+2)^0.7", 0.5, 2, 0.7, -1}};
  for (const SoftCase& c : softCases()) {
    for (const Power& pw : powers) {
      const std::string name = std::string(c.name) + ", power " + pw.name;
      std::vector<double> results;
      const std::vector<mxArray*> inputs = softInputs(c.args, true, pw.As, pw.bs, pw.p);
      const double expected = pw.order >= 0 ? expectedOf(c, pw.order) : std::nan("");
      const std::string why = checkSoft(m, inputs, expected, results);
      report(t, file, name, why);
      if (why.empty()) recordValues(t, file, name, results);
      standinDriverReset();
    }
  }

  // With the power factor 1 softstat gives exactly softdens's three results.
  if (softdens != nullptr) {
    for (const SoftCase& c : softCases()) {
      const Outcome dens = run(softdens->entry, 3, softInputs(c.args, false, 0, 0, 0));
      std::vector<std::uint64_t> expected;
      std::string why;
      for (std::size_t i = 0; i < 3 && why.empty(); ++i) expected.push_back(bitsOf(softResult(dens, i, why)));
      const Outcome stat = run(m.entry, 3, softInputs(c.args, true, 0, 1, 1));
      for (std::size_t i = 0; i < 3 && why.empty(); ++i)
        if (bitsOf(softResult(stat, i, why)) != expected[i] && why.empty())
          why = "result " + std::to_string(i + 1) + " differs from softdens";
      report(t, file, std::string(c.name) + ", power 1 same as softdens", why);
      standinDriverReset();
    }
  }

  const SoftCase& first = softCases().front();
  const std::vector<mxArray*> inputs = softInputs(first.args, true, 1, 0, 1);
  std::vector<double> results;
  if (checkSoft(m, inputs, first.exact(1), results).empty()) {
    for (int nlhs : {0, 1})
      report(t, file, std::string(first.name) + ", " + requested(nlhs),
             checkFewResults(m, inputs, nlhs, results[0]));
  }
  std::vector<mxArray*> badP = softInputs(first.args, true, 1, 0, 1);
  badP[kPArg] = row({1, 2});
  report(t, file, "error: p of two elements", expectError(run(m.entry, 3, badP), message(SoftFunction::kSoftstat, SoftRule::kPShape)));
  std::vector<mxArray*> twelve = softInputs(first.args, true, 1, 0, 1);
  twelve.push_back(scalar(0));
  report(t, file, "error: twelve arguments",
         expectError(run(m.entry, 3, twelve), message(SoftFunction::kSoftstat, SoftRule::kArgCount)));
  standinDriverReset();
}

}  // namespace driver
