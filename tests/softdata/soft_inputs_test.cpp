// The soft-data functions' argument rules in the core: the order in which they
// are checked, what the checks establish, and the two message tables.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/softdata/soft_inputs.h"

namespace {

using softdata::SoftFunction;
using softdata::SoftRule;
using softzone::ArgShape;

// A real double array holding values (a row unless rows says otherwise).
struct Arg {
  std::vector<double> values;
  // The columns follow from rows: {{4, 4}} is 1 by 2 and {{4, 4}, 2} is 2 by 1. An empty argument
  // can likewise be 1 by 0, written {{}}, or 0 by 0, written {{}, 0}.
  std::uint64_t rows = 1;
  bool realDouble = true;

  // The shape borrows the address of values, so this Arg must outlive it and its vector must not
  // be resized while the shape is in use.
  ArgShape shape() const {
    ArgShape a;
    a.rows = values.empty() && rows == 1 ? 1 : rows;
    // Zero rows would divide by zero, so such an array is given zero columns.
    a.columns = rows == 0 ? 0 : values.size() / rows;
    a.elements = values.size();
    a.realDouble = realDouble;
    // An array that is not a real double has no data to offer, so a rule that read its value
    // before checking its class would read through null.
    a.data = realDouble ? values.data() : nullptr;
    return a;
  }
};

// A valid softstat call: a histogram on limits 0..3; softdens drops As, bs, p.
std::vector<Arg> validArgs(SoftFunction f) {
  // Positions 0 to 5 are softPdfType, Nl, Limi, Prob, Mean and C. Kind 1 with Nl 4 takes four
  // limits and three bin values.
  std::vector<Arg> a = {{{1}}, {{4}}, {{0, 1, 2, 3}}, {{0.2, 0.5, 0.3}}, {{1.5}}, {{1}}};
  // As, bs and p take positions 6 to 8, which moves the tolerances from 6 and 7 to 9 and 10. Cases
  // that must work for both functions therefore reach the tolerances from the end of the list.
  if (f == SoftFunction::kSoftstat) a.insert(a.end(), {{{0}}, {{1}}, {{1}}});
  a.insert(a.end(), {{{1e-8}}, {{1e-8}}});
  return a;
}

softdata::SoftCheck check(SoftFunction f, const std::vector<Arg>& args, int results = 3) {
  std::vector<ArgShape> shapes;
  // The shapes point into args, which the caller keeps alive for the whole call.
  for (const Arg& a : args) shapes.push_back(a.shape());
  return softdata::checkSoftCall({f, static_cast<int>(args.size()), results, shapes.data()});
}

// Each case spoils a valid call and names the one rule that must be reported. Where a change
// breaks several rules, the expected one shows which is checked first.
TEST(SoftRules, FirstBrokenRuleInOrder) {
  using Change = std::function<void(std::vector<Arg>&)>;
  const struct {
    const char* name;
    Change change;
    SoftRule rule;
  } cases[] = {
      {"valid", [](std::vector<Arg>&) {}, SoftRule::kNone},
      {"one argument too few", [](std::vector<Arg>& a) { a.pop_back(); }, SoftRule::kArgCount},
      {"Nl 1 x 2", [](std::vector<Arg>& a) { a[1] = {{4, 4}}; }, SoftRule::kNlColumns},
      {"Nl 2 x 1", [](std::vector<Arg>& a) { a[1] = {{4, 4}, 2}; }, SoftRule::kNlRows},
      {"kind empty", [](std::vector<Arg>& a) { a[0] = {{}, 0}; }, SoftRule::kKindEmpty},
      {"kind not double", [](std::vector<Arg>& a) { a[0].realDouble = false; }, SoftRule::kKindClass},
      {"Nl 102", [](std::vector<Arg>& a) { a[1] = {{102}}; }, SoftRule::kNlTooLarge},
      {"kind 5 before Nl's shape of Limi", [](std::vector<Arg>& a) { a[0] = {{5}}; },
       SoftRule::kKindValue},
      {"kind 3, Limi of 4", [](std::vector<Arg>& a) { a[0] = {{3}}; }, SoftRule::kLimiGridShape},
      {"kind 2, Prob of 3", [](std::vector<Arg>& a) { a[0] = {{2}}; }, SoftRule::kProbShape},
      {"Limi of 3", [](std::vector<Arg>& a) { a[2] = {{0, 1, 3}}; }, SoftRule::kLimiShape},
      {"Prob of 4", [](std::vector<Arg>& a) { a[3] = {{1, 2, 3, 4}}; }, SoftRule::kProbBinShape},
      {"Mean and C both bad",
       [](std::vector<Arg>& a) {
         // Mean becomes 1 by 2 and C becomes 1 by 0, so both shapes are wrong, and the rule on
         // Mean must win.
         a[4] = {{1, 2}};
         a[5] = {{}};
       },
       SoftRule::kMeanShape},
      {"Limi not double after C's shape",
       [](std::vector<Arg>& a) { a[2].realDouble = false; }, SoftRule::kLimiClass},
      {"AbsTol empty", [](std::vector<Arg>& a) { a[a.size() - 2] = {{}, 0}; }, SoftRule::kAbsTolEmpty},
      {"RelTol not double", [](std::vector<Arg>& a) { a.back().realDouble = false; },
       SoftRule::kRelTolClass},
      {"kind 4 with Nl 0",
       [](std::vector<Arg>& a) {
         // Prob is 1 by 0, which matches Nl values when Nl is 0, so the shape rules pass and the
         // lower bound on Nl is reached. The last limit is wrong too, since 0 + (0 - 1) * 1 is -1
         // and not 0, but that rule comes later.
         a[0] = {{4}};
         a[1] = {{0}};
         a[2] = {{0, 1, 0}};
         a[3] = {{}};
       },
       SoftRule::kNlBelowOne},
      {"a grid with a zero step",
       [](std::vector<Arg>& a) {
         // With step 0 the last limit should be 0 + 3 * 0 = 0 and not 3, so this also shows that
         // the step is checked before the last limit.
         a[0] = {{3}};
         a[2] = {{0, 0, 3}};
       },
       SoftRule::kGridStep},
      {"a grid with an infinite end",
       [](std::vector<Arg>& a) {
         // The infinite end differs from 0 + 3 * 1 = 3 as well, yet the rule on finite ends is the
         // one reported.
         a[0] = {{3}};
         a[2] = {{0, 1, 1.0 / 0.0}};
       },
       SoftRule::kGridEnds},
      {"a grid whose last limit is off",
       [](std::vector<Arg>& a) {
         // Nl is still 4, so the last limit should be 0 + 3 * 1 = 3, and a difference of 0.01 is
         // too much to pass as rounding.
         a[0] = {{3}};
         a[2] = {{0, 1, 3.01}};
       },
       SoftRule::kGridLast},
      {"a grid within rounding", [](std::vector<Arg>& a) {
         // In doubles 3 * 0.1 gives 0.30000000000000004 rather than 0.3, and a last limit carrying
         // that rounding must be accepted.
         a[0] = {{3}};
         a[1] = {{4}};
         a[2] = {{0, 0.1, 0.30000000000000004}};
       },
       SoftRule::kNone},
  };
  for (SoftFunction f : {SoftFunction::kSoftdens, SoftFunction::kSoftstat}) {
    for (const auto& c : cases) {
      // The list is built anew for each case, so one change cannot leak into the next.
      std::vector<Arg> args = validArgs(f);
      c.change(args);
      EXPECT_EQ(check(f, args).rule, c.rule) << c.name;
    }
    // The arguments are valid here, which leaves the fourth requested result as the only thing
    // wrong.
    EXPECT_EQ(check(f, validArgs(f), 4).rule, SoftRule::kResultCount);
  }
}

TEST(SoftRules, PowerFactorRulesAreSoftstatsAlone) {
  std::vector<Arg> args = validArgs(SoftFunction::kSoftstat);
  args[8] = {{1, 2}};  // p
  EXPECT_EQ(check(SoftFunction::kSoftstat, args).rule, SoftRule::kPShape);
  // p is made valid again first. Otherwise its shape rule could be reported in place of the class
  // rule on As.
  args[8] = {{1}};
  args[6].realDouble = false;  // As
  EXPECT_EQ(check(SoftFunction::kSoftstat, args).rule, SoftRule::kAsClass);
  for (SoftRule r : {SoftRule::kAsShape, SoftRule::kBsShape, SoftRule::kPShape, SoftRule::kAsClass,
                     SoftRule::kBsClass, SoftRule::kPClass}) {
    EXPECT_FALSE(softdata::softHasRule(SoftFunction::kSoftdens, r));
    EXPECT_TRUE(softdata::softHasRule(SoftFunction::kSoftstat, r));
  }
}

TEST(SoftRules, ChecksEstablishTheCounts) {
  // Kinds 1 and 2 take Nl limits, while the grid kinds 3 and 4 take three numbers: first limit,
  // step and last limit. The histogram kinds 1 and 3 take Nl - 1 values, and the linear kinds 2
  // and 4 take Nl.
  const struct {
    double kind, Nl;
    std::int32_t limitCount, valueCount;
  } cases[] = {{1, 4, 4, 3}, {2, 4, 4, 4}, {3, 4, 3, 3}, {4, 4, 3, 4}};
  for (const auto& c : cases) {
    std::vector<Arg> args = validArgs(SoftFunction::kSoftdens);
    // For kind 4 the argument is 4.9: truncation gives 4, whereas rounding would give 5, which is
    // not an accepted kind.
    args[0] = {{c.kind + 0.9}};  // truncated
    args[1] = {{c.Nl}};
    // The grid form satisfies the rule on its last limit, as 0 + (4 - 1) * 1 is 3.
    args[2] = c.limitCount == 3 ? Arg{{0, 1, 3}} : Arg{{0, 1, 2, 3}};
    args[3] = {std::vector<double>(static_cast<std::size_t>(c.valueCount), 0.25)};
    const softdata::SoftCheck k = check(SoftFunction::kSoftdens, args);
    // The fields below are compared only after a call that passed, so a broken rule ends the test
    // here.
    ASSERT_EQ(k.rule, SoftRule::kNone) << c.kind;
    EXPECT_EQ(k.softPdfType, static_cast<std::int32_t>(c.kind));
    EXPECT_EQ(k.Nl, 4);
    EXPECT_EQ(k.limitCount, c.limitCount);
    EXPECT_EQ(k.valueCount, c.valueCount);
  }
}

TEST(SoftRules, EachFunctionHasOneTableWithIdentifiers) {
  for (SoftFunction f : {SoftFunction::kSoftdens, SoftFunction::kSoftstat}) {
    const std::string prefix = f == SoftFunction::kSoftdens ? "softzone:softdens:" : "softzone:softstat:";
    std::set<std::string> texts;
    for (int r = 1; r < static_cast<int>(SoftRule::kRuleCount); ++r) {
      const auto rule = static_cast<SoftRule>(r);
      // softdens lacks the six rules on As, bs and p, so its entries for them are neither held to
      // the prefix nor counted.
      if (!softdata::softHasRule(f, rule)) continue;
      const softzone::RuleMessage& m = softdata::softMessage(f, rule);
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // that the identifier begins with the prefix.
      EXPECT_EQ(std::string(m.id).rfind(prefix, 0), 0u) << m.id;
      // The set drops repeated texts. Of the 33 rules softstat has all and softdens 27, and one
      // shared text leaves 32 and 26. Any further pair of equal texts would lower the count.
      texts.insert(m.text);
    }
    // The two rules on Nl's shape share their text.
    EXPECT_EQ(texts.size(), f == SoftFunction::kSoftdens ? 26u : 32u);
  }
}

// The texts callers see, word for word: the one place besides the tables that
// writes them, so that a change to a table cannot pass unnoticed.
TEST(SoftRules, MessagesKeepTheirWords) {
  const struct {
    SoftRule rule;
    const char* softdens;
    const char* softstat;  // null: the same as softdens's
  } golden[] = {
      {SoftRule::kArgCount, "softdens requires 8 input arguments", "softstat requires 11 input arguments"},
      {SoftRule::kResultCount, "softdens requires 3 output argument", "softstat requires 3 output argument"},
      {SoftRule::kNlRows, "Nl must be an integer", nullptr},
      {SoftRule::kNlColumns, "Nl must be an integer", nullptr},
      {SoftRule::kKindEmpty, "softPdfType must not be empty", nullptr},
      {SoftRule::kKindClass, "softPdfType must be a real double array", nullptr},
      {SoftRule::kNlClass, "Nl must be a real double array", nullptr},
      {SoftRule::kNlTooLarge, "Nl must be less than 101", nullptr},
      {SoftRule::kLimiGridShape, "Limi must be a 1 by 3 vector", nullptr},
      {SoftRule::kKindValue, "Unacceptable value for softPdfType", nullptr},
      {SoftRule::kLimiShape, "Limi must be a 1 by Nl vector", nullptr},
      {SoftRule::kProbShape, "Prob must be a 1 by Nl vector", nullptr},
      {SoftRule::kProbBinShape, "Prob must be a 1 by Nl-1 vector", nullptr},
      {SoftRule::kMeanShape, "Mean must be a scalar", nullptr},
      {SoftRule::kCShape, "C must a scalar", nullptr},
      {SoftRule::kAsShape, "", "As must a scalar"},
      {SoftRule::kBsShape, "", "bs must a scalar"},
      {SoftRule::kPShape, "", "p must a scalar"},
      {SoftRule::kLimiClass, "Limi must be a real double array", nullptr},
      {SoftRule::kProbClass, "Prob must be a real double array", nullptr},
      {SoftRule::kMeanClass, "Mean must be a real double array", nullptr},
      {SoftRule::kCClass, "C must be a real double array", nullptr},
      {SoftRule::kAsClass, "", "As must be a real double array"},
      {SoftRule::kBsClass, "", "bs must be a real double array"},
      {SoftRule::kPClass, "", "p must be a real double array"},
      {SoftRule::kAbsTolEmpty, "AbsTol must not be empty", nullptr},
      {SoftRule::kAbsTolClass, "AbsTol must be a real double array", nullptr},
      {SoftRule::kRelTolEmpty, "RelTol must not be empty", nullptr},
      {SoftRule::kRelTolClass, "RelTol must be a real double array", nullptr},
      {SoftRule::kNlBelowOne, "Nl must be at least 1", nullptr},
      {SoftRule::kGridStep, "Limi(2) must be a positive finite step", nullptr},
      {SoftRule::kGridEnds, "Limi(1) and Limi(3) must be finite", nullptr},
      {SoftRule::kGridLast, "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)", nullptr},
  };
  // A rule added to the enumeration without a row here stops the build, so its wording has to be
  // written down as well.
  static_assert(sizeof golden / sizeof golden[0] == static_cast<std::size_t>(SoftRule::kRuleCount) - 1,
                "every rule");
  for (const auto& g : golden) {
    EXPECT_STREQ(softdata::softMessage(SoftFunction::kSoftdens, g.rule).text, g.softdens);
    // A null must be replaced by the softdens text before the comparison, because EXPECT_STREQ
    // treats null as different from any string.
    EXPECT_STREQ(softdata::softMessage(SoftFunction::kSoftstat, g.rule).text,
                 g.softstat != nullptr ? g.softstat : g.softdens);
  }
}

}  // namespace
