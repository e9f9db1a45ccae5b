// What the gateway tests that softdens and softstat share know of the entry
// under test. Each test program defines softModule() for its entry.
#ifndef TESTS_SOFTDATA_SOFT_GATEWAY_CASES_H
#define TESTS_SOFTDATA_SOFT_GATEWAY_CASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/softdata/soft_inputs.h"
#include "mex/host/standin/standin.h"

namespace softcase {

// Plain values of every argument, for the computation called directly.
struct Values {
  std::int32_t softPdfType;
  std::int32_t Nl;
  std::vector<double> Limi;
  std::vector<double> Prob;
  double Mean, C, As, bs, p, AbsTol, RelTol;
};

// The soft density, the Gaussian factor and the tolerances of v as the
// computations take them.
inline softdata::SoftInputs inputsOf(const Values& v) {
  softdata::SoftInputs in{};
  in.softPdfType = v.softPdfType;
  in.Nl = v.Nl;
  for (std::size_t i = 0; i < v.Limi.size() && i < softdata::kSoftPdfCapacity; ++i) in.Limi[i] = v.Limi[i];
  for (std::size_t i = 0; i < v.Prob.size() && i < softdata::kSoftPdfCapacity; ++i) in.Prob[i] = v.Prob[i];
  in.Mean = v.Mean;
  in.C = v.C;
  in.AbsTol = v.AbsTol;
  in.RelTol = v.RelTol;
  return in;
}

// The entry under test.
struct SoftModule {
  standin::Entry entry;
  std::string name;  // as the messages name it
  int argCount;      // 8 or 11
  bool hasPower;     // As, bs, p stand between C and the tolerances
  // The entry's computation called directly (ignoring As, bs, p without them).
  void (*compute)(const Values& v, double& integral, double& errEst, std::int32_t& status);
};

const SoftModule& softModule();

// Every argument either entry may take; an entry without the power factor
// leaves As, bs and p out.
struct Args {
  const mxArray* softPdfType;
  const mxArray* Nl;
  const mxArray* Limi;
  const mxArray* Prob;
  const mxArray* Mean;
  const mxArray* C;
  const mxArray* As;
  const mxArray* bs;
  const mxArray* p;
  const mxArray* AbsTol;
  const mxArray* RelTol;
};

// A valid call: a histogram on limits 0..3, Mean 1.5, C 1, unit power factor.
Args validArgs();

// The argument list of the entry under test.
std::vector<const mxArray*> argumentList(const Args& args);

// The three results of a successful call with three requested.
struct Results {
  double integral;
  double errEst;
  double status;
};

// Calls the entry with three results requested; fails the test unless the call
// succeeds with three 1 x 1 doubles.
Results callOk(const Args& args);

}  // namespace softcase

#endif  // TESTS_SOFTDATA_SOFT_GATEWAY_CASES_H
