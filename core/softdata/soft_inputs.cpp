/*
 * Checks one softdens or softstat call and names the first rule it breaks, then maps a rule to its
 * identifier and text. checkSoftCall tests the counts, and argumentRule then runs the shape, class
 * and value tests in a fixed order, so a call with several faults reports the earliest. That order
 * also protects the reads: an element is read only after the tests that establish it exists and is
 * a real double. densityRule leaves the kind, Nl and the value counts in SoftCheck, where the
 * later tests pick them up. The message lookup depends only on the function and the rule.
 */
#include "core/softdata/soft_inputs.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

namespace softdata {

namespace {

using softzone::ArgShape;
using softzone::RuleMessage;

// One row and the given number of columns.
bool isRow(const ArgShape& a, std::int64_t columns) {
  // Compared in signed 64 bits, so a negative count, such as Nl - 1 = -1 for Nl = 0, matches no
  // array's column count.
  return a.rows == 1 && static_cast<std::int64_t>(a.columns) == columns;
}

bool isScalar(const ArgShape& a) { return a.rows == 1 && a.columns == 1; }

// A regular grid (first, step, last) must have a positive finite step, finite
// ends, and a last limit where Nl limits put it, up to rounding.
SoftRule gridRule(const double* Limi, std::int32_t Nl) {
  const double first = Limi[0];
  const double step = Limi[1];
  const double last = Limi[2];
  // Written as a negated test so that a not-a-number step, for which every comparison is false, is
  // refused too.
  if (!(step > 0.0 && std::isfinite(step))) return SoftRule::kGridStep;
  if (!std::isfinite(first) || !std::isfinite(last)) return SoftRule::kGridEnds;
  // Nl limits span Nl - 1 steps: first 0, step 0.5 and Nl = 5 put the last limit at 2. With Nl = 1
  // the last limit must equal the first, up to the slack.
  const double expected = first + static_cast<double>(Nl - 1) * step;
  // A millionth of a step, plus a few rounding units of the larger end. The second part matters
  // when the ends are large against the step: at 1e12 with step 1 it is about 1.8e-3, while the
  // first is only 1e-6.
  const double slack =
      1e-6 * step + 8.0 * DBL_EPSILON * std::fmax(std::fabs(first), std::fabs(last));
  // If the expected limit overflows to infinity, the difference is infinite and exceeds the finite
  // slack, so the grid is refused here.
  if (!(std::fabs(last - expected) <= slack)) return SoftRule::kGridLast;
  return SoftRule::kNone;
}

// The rules on the soft density and the Gaussian factor that both functions
// share, up to the shape of C; fills the kind, Nl and the value counts.
SoftRule densityRule(const ArgShape* args, SoftCheck& check) {
  // Nl must be 1 by 1 and the kind non-empty before their first elements are read below.
  const ArgShape& nl = args[kNlArg];
  if (nl.rows != 1) return SoftRule::kNlRows;
  if (nl.columns != 1) return SoftRule::kNlColumns;

  const ArgShape& kind = args[kSoftPdfTypeArg];
  // Only emptiness is tested, so a kind with several elements passes and its first element
  // decides.
  if (kind.elements == 0) return SoftRule::kKindEmpty;
  if (!kind.realDouble) return SoftRule::kKindClass;
  if (!nl.realDouble) return SoftRule::kNlClass;
  // The conversion drops fractions, so 3.9 counts as kind 3. A not-a-number becomes the smallest
  // integer and ends at kKindValue.
  check.softPdfType = toInt32(kind.data[0]);
  check.Nl = toInt32(nl.data[0]);
  // Only the upper bound is tested here. An Nl below 1 goes on to the shape tests, which refuse it
  // except for Nl = 0 with kind 2 or 4; argumentRule catches that case.
  if (check.Nl > kSoftPdfCapacity) return SoftRule::kNlTooLarge;

  // Widened so that Nl - 1 below cannot overflow when toInt32 has returned the smallest 32-bit
  // integer.
  const std::int64_t Nl = check.Nl;
  const ArgShape& limi = args[kLimiArg];
  // Kinds 3 and 4 give the limits as first, step and last, whatever Nl is; kinds 1 and 2 list all
  // Nl of them.
  switch (check.softPdfType) {
    case 3:
    case 4:
      if (!isRow(limi, 3)) return SoftRule::kLimiGridShape;
      check.limitCount = 3;
      break;
    case 1:
    case 2:
      if (!isRow(limi, Nl)) return SoftRule::kLimiShape;
      check.limitCount = check.Nl;
      break;
    default:
      return SoftRule::kKindValue;
  }

  const ArgShape& prob = args[kProbArg];
  // Kinds 2 and 4 take one value per limit, kinds 1 and 3 one per interval between neighbouring
  // limits: for Nl = 5 that is 5 values or 4.
  if (check.softPdfType == 2 || check.softPdfType == 4) {
    if (!isRow(prob, Nl)) return SoftRule::kProbShape;
    check.valueCount = check.Nl;
  } else {
    if (!isRow(prob, Nl - 1)) return SoftRule::kProbBinShape;
    check.valueCount = check.Nl - 1;
  }

  if (!isScalar(args[kMeanArg])) return SoftRule::kMeanShape;
  if (!isScalar(args[kCArg])) return SoftRule::kCShape;
  return SoftRule::kNone;
}

// An argument whose values are read: the rule when it is empty (for one whose
// shape no rule tests) and the rule when it is not a real double array.
struct Readable {
  int position;
  SoftRule empty;  // kNone: no emptiness rule
  SoftRule notRealDouble;
};

// Read by both functions, then (softstat) the power factor, then the
// tolerances, which follow the last of them.
constexpr Readable kDensityReads[] = {
    {kLimiArg, SoftRule::kNone, SoftRule::kLimiClass},
    {kProbArg, SoftRule::kNone, SoftRule::kProbClass},
    {kMeanArg, SoftRule::kNone, SoftRule::kMeanClass},
    {kCArg, SoftRule::kNone, SoftRule::kCClass},
};
constexpr Readable kPowerReads[] = {
    {kAsArg, SoftRule::kNone, SoftRule::kAsClass},
    {kBsArg, SoftRule::kNone, SoftRule::kBsClass},
    {kPArg, SoftRule::kNone, SoftRule::kPClass},
};

template <std::size_t N>
SoftRule readableRule(const ArgShape* args, const Readable (&reads)[N]) {
  for (const Readable& r : reads) {
    const ArgShape& a = args[r.position];
    // Emptiness is tested before class, so an empty argument of the wrong class is reported as
    // empty.
    if (r.empty != SoftRule::kNone && a.elements == 0) return r.empty;
    if (!a.realDouble) return r.notRealDouble;
  }
  return SoftRule::kNone;
}

// The tolerances' rules, AbsTol at absTol and RelTol after it.
SoftRule toleranceRule(const ArgShape* args, int absTol) {
  // Relies on RelTol directly following AbsTol in the argument lists of both functions.
  const Readable reads[] = {{absTol, SoftRule::kAbsTolEmpty, SoftRule::kAbsTolClass},
                            {absTol + 1, SoftRule::kRelTolEmpty, SoftRule::kRelTolClass}};
  return readableRule(args, reads);
}

// Every rule after the counts, in order.
SoftRule argumentRule(const SoftCall& call, SoftCheck& check) {
  const ArgShape* args = call.args;
  const bool moment = call.function == SoftFunction::kSoftstat;
  SoftRule rule = densityRule(args, check);
  if (rule != SoftRule::kNone) return rule;
  // The power factor's shapes come before any class test on the density's arguments: a softstat
  // call with a non-scalar As and a non-double Limi reports As.
  if (moment) {
    if (!isScalar(args[kAsArg])) return SoftRule::kAsShape;
    if (!isScalar(args[kBsArg])) return SoftRule::kBsShape;
    if (!isScalar(args[kPArg])) return SoftRule::kPShape;
  }
  rule = readableRule(args, kDensityReads);
  if (rule == SoftRule::kNone && moment) rule = readableRule(args, kPowerReads);
  if (rule == SoftRule::kNone)
    rule = toleranceRule(args, moment ? kSoftstatAbsTolArg : kSoftdensAbsTolArg);
  if (rule != SoftRule::kNone) return rule;
  // Reached only by Nl = 0 with kind 2 or 4, where a 1 by 0 Prob has passed the shape test. It
  // must precede gridRule, whose expected last limit assumes at least one limit.
  if (check.Nl < 1) return SoftRule::kNlBelowOne;
  // gridRule reads three elements of Limi, which the 1 by 3 shape test and the class test above
  // have established.
  if (check.softPdfType == 3 || check.softPdfType == 4) return gridRule(args[kLimiArg].data, check.Nl);
  return SoftRule::kNone;
}

// The empty text marks a rule that does not apply; softHasRule tests for it.
constexpr RuleMessage kNoMessage = {"", ""};

// The power factor's rules, which softdens does not have.
bool isPowerRule(SoftRule rule) {
  switch (rule) {
    case SoftRule::kAsShape:
    case SoftRule::kBsShape:
    case SoftRule::kPShape:
    case SoftRule::kAsClass:
    case SoftRule::kBsClass:
    case SoftRule::kPClass:
      return true;
    default:
      return false;
  }
}

}  // namespace

SoftCheck checkSoftCall(const SoftCall& call) {
  SoftCheck check;
  const bool moment = call.function == SoftFunction::kSoftstat;
  // The input count must match exactly before argumentRule indexes the arguments by position.
  // Fewer results than kSoftResultCount are accepted, more are not.
  if (call.argCount != (moment ? kSoftstatArgCount : kSoftdensArgCount)) {
    check.rule = SoftRule::kArgCount;
  } else if (call.resultCount > kSoftResultCount) {
    check.rule = SoftRule::kResultCount;
  } else {
    check.rule = argumentRule(call, check);
  }
  return check;
}

// Each rule's text once, with the last part of its identifier: the
// identifier is "softzone:softdens:<name>" or "softzone:softstat:<name>".
#define SOFT_MESSAGE(name, text)                                         \
  {                                                                      \
    static constexpr RuleMessage softdens{"softzone:softdens:" name, text}; \
    static constexpr RuleMessage softstat{"softzone:softstat:" name, text}; \
    return function == SoftFunction::kSoftdens ? softdens : softstat;    \
  }

// The reference is to a static constant, so it stays valid after the call and the caller has
// nothing to release.
const RuleMessage& softMessage(SoftFunction function, SoftRule rule) {
  if (function == SoftFunction::kSoftdens && isPowerRule(rule)) return kNoMessage;
  const bool dens = function == SoftFunction::kSoftdens;
  switch (rule) {
    case SoftRule::kArgCount:
      // The two count rules are spelled out because their texts differ between the functions,
      // while SOFT_MESSAGE gives both the same text.
      if (dens) {
        static constexpr RuleMessage m{"softzone:softdens:inputCount", "softdens requires 8 input arguments"};
        return m;
      } else {
        static constexpr RuleMessage m{"softzone:softstat:inputCount", "softstat requires 11 input arguments"};
        return m;
      }
    case SoftRule::kResultCount:
      if (dens) {
        static constexpr RuleMessage m{"softzone:softdens:outputCount", "softdens requires 3 output argument"};
        return m;
      } else {
        static constexpr RuleMessage m{"softzone:softstat:outputCount", "softstat requires 3 output argument"};
        return m;
      }
    // SOFT_MESSAGE returns on both branches, so no case falls into the next. It reads the
    // parameter by the name function, which must therefore keep that name.
    case SoftRule::kNlRows: SOFT_MESSAGE("NlShape", "Nl must be an integer")
    case SoftRule::kNlColumns: SOFT_MESSAGE("NlShape", "Nl must be an integer")
    case SoftRule::kKindEmpty: SOFT_MESSAGE("softPdfTypeEmpty", "softPdfType must not be empty")
    case SoftRule::kKindClass: SOFT_MESSAGE("softPdfTypeClass", "softPdfType must be a real double array")
    case SoftRule::kNlClass: SOFT_MESSAGE("NlClass", "Nl must be a real double array")
    case SoftRule::kNlTooLarge: SOFT_MESSAGE("NlTooLarge", "Nl must be less than 101")
    case SoftRule::kLimiGridShape: SOFT_MESSAGE("LimiShape", "Limi must be a 1 by 3 vector")
    case SoftRule::kKindValue: SOFT_MESSAGE("softPdfTypeValue", "Unacceptable value for softPdfType")
    case SoftRule::kLimiShape: SOFT_MESSAGE("LimiShape", "Limi must be a 1 by Nl vector")
    case SoftRule::kProbShape: SOFT_MESSAGE("ProbShape", "Prob must be a 1 by Nl vector")
    case SoftRule::kProbBinShape: SOFT_MESSAGE("ProbShape", "Prob must be a 1 by Nl-1 vector")
    case SoftRule::kMeanShape: SOFT_MESSAGE("MeanShape", "Mean must be a scalar")
    case SoftRule::kCShape: SOFT_MESSAGE("CShape", "C must a scalar")
    case SoftRule::kAsShape: SOFT_MESSAGE("AsShape", "As must a scalar")
    case SoftRule::kBsShape: SOFT_MESSAGE("bsShape", "bs must a scalar")
    case SoftRule::kPShape: SOFT_MESSAGE("pShape", "p must a scalar")
    case SoftRule::kLimiClass: SOFT_MESSAGE("LimiClass", "Limi must be a real double array")
    case SoftRule::kProbClass: SOFT_MESSAGE("ProbClass", "Prob must be a real double array")
    case SoftRule::kMeanClass: SOFT_MESSAGE("MeanClass", "Mean must be a real double array")
    case SoftRule::kCClass: SOFT_MESSAGE("CClass", "C must be a real double array")
    case SoftRule::kAsClass: SOFT_MESSAGE("AsClass", "As must be a real double array")
    case SoftRule::kBsClass: SOFT_MESSAGE("bsClass", "bs must be a real double array")
    case SoftRule::kPClass: SOFT_MESSAGE("pClass", "p must be a real double array")
    case SoftRule::kAbsTolEmpty: SOFT_MESSAGE("AbsTolEmpty", "AbsTol must not be empty")
    case SoftRule::kAbsTolClass: SOFT_MESSAGE("AbsTolClass", "AbsTol must be a real double array")
    case SoftRule::kRelTolEmpty: SOFT_MESSAGE("RelTolEmpty", "RelTol must not be empty")
    case SoftRule::kRelTolClass: SOFT_MESSAGE("RelTolClass", "RelTol must be a real double array")
    case SoftRule::kNlBelowOne: SOFT_MESSAGE("NlBelowOne", "Nl must be at least 1")
    case SoftRule::kGridStep: SOFT_MESSAGE("gridStep", "Limi(2) must be a positive finite step")
    case SoftRule::kGridEnds: SOFT_MESSAGE("gridEnds", "Limi(1) and Limi(3) must be finite")
    case SoftRule::kGridLast: SOFT_MESSAGE("gridLast", "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)")
    case SoftRule::kNone:
    case SoftRule::kRuleCount:
      break;
  }
  return kNoMessage;
}

#undef SOFT_MESSAGE

bool softHasRule(SoftFunction function, SoftRule rule) {
  // For example, kAsShape gives true for softstat and false for softdens, whose lookup returns the
  // empty message.
  return rule != SoftRule::kNone && softMessage(function, rule).text[0] != '\0';
}

std::int32_t toInt32(double value) {
  // The bounds are exclusive because the cast truncates: 2147483647.9 and -2147483648.5 still fit.
  // The negated test also catches a not-a-number, and without it an out-of-range cast would be
  // undefined behaviour.
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace softdata
