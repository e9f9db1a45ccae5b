// The arguments of softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol,
// RelTol) and softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p,
// AbsTol, RelTol) as every front takes them: the rules they must meet, in a
// fixed order, the message of each rule, the conversion of softPdfType and Nl
// to integers, and the records the two computations take and give.
//
// Rules a caller relies on:
//  - checkSoftCall reports the first rule that fails, in the order of
//    SoftRule; when it reports none, every argument the computation reads is
//    a real double array holding what is read: limitCount values of Limi,
//    valueCount of Prob, a first element of Mean, C, As, bs, p, AbsTol and
//    RelTol; 1 <= Nl <= kSoftPdfCapacity; and a regular grid is one (a
//    positive finite step, finite ends, a last limit where Nl limits put it).
//  - A value is read only once the rules before have established that it is
//    there; the message texts never change.
#ifndef CORE_SOFTDATA_SOFT_INPUTS_H
#define CORE_SOFTDATA_SOFT_INPUTS_H

#include <cstdint>

#include "core/args.h"
#include "core/softdata/soft_pdf.h"

namespace softdata {

// Argument positions, counted from 0, that both functions share; softdens
// then takes AbsTol and RelTol, softstat As, bs, p, AbsTol and RelTol.
enum SoftArg { kSoftPdfTypeArg = 0, kNlArg, kLimiArg, kProbArg, kMeanArg, kCArg };
constexpr int kSoftdensAbsTolArg = kCArg + 1;
constexpr int kSoftdensRelTolArg = kCArg + 2;
constexpr int kSoftdensArgCount = 8;
constexpr int kAsArg = kCArg + 1;
constexpr int kBsArg = kCArg + 2;
constexpr int kPArg = kCArg + 3;
constexpr int kSoftstatAbsTolArg = kCArg + 4;
constexpr int kSoftstatRelTolArg = kCArg + 5;
constexpr int kSoftstatArgCount = 11;
// Both functions give three results: the integral, its error estimate, the status.
constexpr int kSoftResultCount = 3;

enum class SoftFunction { kSoftdens, kSoftstat };

// The rules, in the order they are checked. The power factor's rules are
// softstat's alone.
enum class SoftRule {
  kNone,          // every rule holds
  kArgCount,      // not exactly 8 (softdens) or 11 (softstat) arguments
  kResultCount,   // more than 3 results requested
  kNlRows,        // Nl has not 1 row
  kNlColumns,     // Nl has not 1 column
  kKindEmpty,     // softPdfType has no element
  kKindClass,     // softPdfType is not a real double array
  kNlClass,       // Nl likewise
  kNlTooLarge,    // Nl above 101 after truncation
  kLimiGridShape, // kind 3 or 4 and Limi not 1 x 3
  kKindValue,     // kind not 1 to 4
  kLimiShape,     // kind 1 or 2 and Limi not 1 x Nl
  kProbShape,     // kind 2 or 4 and Prob not 1 x Nl
  kProbBinShape,  // kind 1 or 3 and Prob not 1 x (Nl - 1)
  kMeanShape,     // Mean not 1 x 1
  kCShape,        // C not 1 x 1
  kAsShape,       // As not 1 x 1
  kBsShape,       // bs not 1 x 1
  kPShape,        // p not 1 x 1
  kLimiClass,     // Limi not a real double array
  kProbClass,
  kMeanClass,
  kCClass,
  kAsClass,
  kBsClass,
  kPClass,
  kAbsTolEmpty,   // AbsTol has no element
  kAbsTolClass,
  kRelTolEmpty,
  kRelTolClass,
  kNlBelowOne,    // kind 2 or 4 with Nl = 0
  kGridStep,      // a step that is not positive and finite
  kGridEnds,      // a first or last limit that is not finite
  kGridLast,      // a last limit off first + (Nl - 1) * step beyond rounding
  kRuleCount
};

// One call: which function, its argument and requested result counts, and
// its arguments (argCount of them).
struct SoftCall {
  SoftFunction function;
  int argCount;
  int resultCount;
  const softzone::ArgShape* args;
};

// The outcome of the checks: the first rule broken, and what the checks
// established about the density (meaningful when rule is kNone).
struct SoftCheck {
  SoftRule rule = SoftRule::kNone;
  std::int32_t softPdfType = 0;
  std::int32_t Nl = 0;
  std::int32_t limitCount = 0;  // values of Limi the computation reads: 3 or Nl
  std::int32_t valueCount = 0;  // values of Prob: Nl or Nl - 1
};

SoftCheck checkSoftCall(const SoftCall& call);

// The message of a rule for the given function (kNone has an empty text; the
// power factor's rules have none for softdens).
const softzone::RuleMessage& softMessage(SoftFunction function, SoftRule rule);

// True when the function can report the rule.
bool softHasRule(SoftFunction function, SoftRule rule);

// Truncation toward zero; a non-number or a value outside the 32-bit range
// gives -2147483648.
std::int32_t toInt32(double value);

// The soft density, the Gaussian factor and the tolerances, as both
// computations take them.
struct SoftInputs {
  std::int32_t softPdfType;
  std::int32_t Nl;
  double Limi[kSoftPdfCapacity];
  double Prob[kSoftPdfCapacity];
  double Mean;
  double C;
  double AbsTol;
  double RelTol;
};

// What both computations give: the integral, the magnitude of the last
// extrapolation correction (never negative), and the status: 0 converged, 1
// not converged after 20 stages, 2 softPdfType outside 1..4 (nothing computed).
struct SoftResult {
  double result;
  double errEst;
  std::int32_t status;
};

}  // namespace softdata

#endif  // CORE_SOFTDATA_SOFT_INPUTS_H
