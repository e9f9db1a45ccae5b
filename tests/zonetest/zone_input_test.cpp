// zonetest's argument rules in the core: the order in which they are checked,
// the edge ends, the message table and the default ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/zonetest/zone_input.h"

namespace {

using softzone::ArgShape;
using zonetest::ZoneRule;

// Describes an argument without building one. Data stays null unless the case is meant to reach
// the edge ends, so rows such as the 2 x 2^30 edge also need the column check to settle the matter
// before any end is read. The element count is taken in 64 bits: 2 x 2^31 gives 2^32.
ArgShape doubles(std::uint64_t rows, std::uint64_t columns, const double* data = nullptr) {
  ArgShape a;
  a.rows = rows;
  a.columns = columns;
  a.elements = rows * columns;
  a.realDouble = true;
  a.data = data;
  return a;
}

// Differs from doubles() in the class flag alone, so a row that swaps one for the other isolates a
// class rule.
ArgShape other(std::uint64_t rows, std::uint64_t columns) {
  ArgShape a = doubles(rows, columns);
  a.realDouble = false;
  return a;
}

TEST(ZoneRules, FirstBrokenRuleInOrder) {
  // Read as pairs, these are the edges (1,2) and (2,3), which fit the 3 vertices of node. In
  // badEnds the last end is 4, the first number past them.
  const double goodEnds[] = {1, 2, 2, 3};
  const double badEnds[] = {1, 2, 2, 4};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with everything, so a test written as "below 1 or past the end" would let
  // it through; the range has to be confirmed, not its opposite.
  const double nanEnds[] = {1, nan};
  const ArgShape X = doubles(2, 5), node = doubles(2, 3);
  // One more than the largest signed 32-bit value. The rows with 2^30 columns reach the same
  // number by doubling, since 2^30 edges have 2^31 ends.
  const std::uint64_t big = 1ull << 31;
  // Each call is the input count followed by X, node and edge. Rows with two faults fix the order:
  // X with 3 rows is reported even when node is absent, and a wrong node shape comes before a
  // wrong class of X. Swapping two checks in the core breaks these rows although each rule still
  // works alone.
  const struct {
    const char* name;
    zonetest::ZoneCall call;
    ZoneRule rule;
  } cases[] = {
      {"no input", {0, {}, {}, {}}, ZoneRule::kTooFewInputs},
      {"X alone with 3 rows", {1, doubles(3, 5), {}, {}}, ZoneRule::kXRows},
      {"X alone", {1, X, {}, {}}, ZoneRule::kTooFewInputs},
      {"X and node both of the wrong shape", {2, doubles(3, 5), doubles(1, 4), {}}, ZoneRule::kXRows},
      {"node 1 x 4", {2, X, doubles(1, 4), {}}, ZoneRule::kNodeRows},
      {"X not double, node of the wrong shape", {2, other(2, 5), doubles(1, 3), {}},
       ZoneRule::kNodeRows},
      {"X not double", {2, other(2, 5), other(2, 3), {}}, ZoneRule::kXClass},
      {"node not double", {2, X, other(2, 3), {}}, ZoneRule::kNodeClass},
      {"edge not double", {3, X, node, other(2, 2)}, ZoneRule::kEdgeClass},
      {"edge 1 x 4", {3, X, node, doubles(1, 4, goodEnds)}, ZoneRule::kEdgeRows},
      {"edge 1 x 0 is no edge", {3, X, node, doubles(1, 0)}, ZoneRule::kNone},
      {"X too wide", {2, doubles(2, big), node, {}}, ZoneRule::kXColumns},
      {"node too wide", {2, X, doubles(2, big), {}}, ZoneRule::kNodeColumns},
      {"ring too long", {2, X, doubles(2, 1ull << 30), {}}, ZoneRule::kNodeColumns},
      {"edge too wide", {3, X, node, doubles(2, 1ull << 30)}, ZoneRule::kEdgeColumns},
      {"an end past Nnode", {3, X, node, doubles(2, 2, badEnds)}, ZoneRule::kEdgeEnds},
      {"a NaN end", {3, X, node, doubles(2, 1, nanEnds)}, ZoneRule::kEdgeEnds},
      {"any end without vertices", {3, X, doubles(2, 0), doubles(2, 1, goodEnds)},
       ZoneRule::kEdgeEnds},
      {"good edges", {3, X, node, doubles(2, 2, goodEnds)}, ZoneRule::kNone},
      {"a fourth input is ignored", {4, X, node, doubles(2, 2, goodEnds)}, ZoneRule::kNone},
      {"the default ring", {2, X, node, {}}, ZoneRule::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(zonetest::checkZoneCall(c.call), c.rule) << c.name;
}

// Ends are numbers counted from 1, truncated: [1, Nnode + 1) names a vertex.
TEST(ZoneRules, EdgeEndsTruncateToVertexNumbers) {
  // With 3 vertices the upper limit is 4: 3.999 truncates to 3 and passes, 4.0 is refused, and
  // 0.999 would truncate to 0. Infinity has no integer value, so it must be refused before a
  // conversion.
  const ArgShape X = doubles(2, 1), node = doubles(2, 3);
  const struct {
    double end;
    bool good;
  } cases[] = {{1.0, true}, {3.999, true}, {2.9, true}, {0.999, false}, {4.0, false},
               {-1.0, false}, {std::numeric_limits<double>::infinity(), false}};
  for (const auto& c : cases) {
    // The first end is good in each case, so the verdict rests on the second.
    const double ends[] = {1.0, c.end};
    const zonetest::ZoneCall call{3, X, node, doubles(2, 1, ends)};
    EXPECT_EQ(zonetest::checkZoneCall(call) == ZoneRule::kNone, c.good) << c.end;
  }
}

TEST(ZoneRules, EveryRuleHasItsOwnMessageAndIdentifier) {
  std::set<std::string> texts, ids;
  // Starts at 1 because kNone is no broken rule and has an empty text, checked below.
  for (int r = 1; r < static_cast<int>(ZoneRule::kRuleCount); ++r) {
    const softzone::RuleMessage& m = zonetest::zoneMessage(static_cast<ZoneRule>(r));
    EXPECT_TRUE(texts.insert(m.text).second) << m.text;
    EXPECT_TRUE(ids.insert(m.id).second) << m.id;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    EXPECT_EQ(std::string(m.id).rfind("softzone:zonetest:", 0), 0u) << m.id;
  }
  EXPECT_STREQ(zonetest::zoneMessage(ZoneRule::kNone).text, "");
}

// The texts callers see, word for word: the one place besides the table that
// writes them, so that a change to the table cannot pass unnoticed.
TEST(ZoneRules, MessagesKeepTheirWords) {
  const struct {
    ZoneRule rule;
    const char* text;
  } golden[] = {
      {ZoneRule::kTooFewInputs, "zonetest requires at least 2 input arguments"},
      {ZoneRule::kXRows, "X must be (2 x N)"},
      {ZoneRule::kNodeRows, "node must be (2 x Nnode)"},
      {ZoneRule::kXClass, "X must be a real double array"},
      {ZoneRule::kNodeClass, "node must be a real double array"},
      {ZoneRule::kEdgeClass, "edge must be a real double array"},
      {ZoneRule::kEdgeRows, "edge must be (2 x Nedge)"},
      {ZoneRule::kXColumns, "X has too many columns"},
      {ZoneRule::kNodeColumns, "node has too many columns"},
      {ZoneRule::kEdgeColumns, "edge has too many columns"},
      {ZoneRule::kEdgeEnds, "edge must hold vertex numbers from 1 to Nnode"},
  };
  // One row per rule apart from kNone, 11 in all; a new rule stops the build until its text is
  // added here.
  static_assert(sizeof golden / sizeof golden[0] == static_cast<std::size_t>(ZoneRule::kRuleCount) - 1,
                "every rule");
  for (const auto& g : golden) EXPECT_STREQ(zonetest::zoneMessage(g.rule).text, g.text);
}

TEST(ZoneRules, DefaultRingClosesOnTheFirstVertex) {
  const struct {
    std::int32_t Nnode;
    std::vector<double> edges;
  } cases[] = {{0, {}}, {1, {1, 1}}, {2, {1, 2, 2, 1}}, {4, {1, 2, 2, 3, 3, 4, 4, 1}}};
  for (const auto& c : cases) {
    // One element more than the ring needs, holding a value no vertex number can take. A write
    // past 2 * Nnode would change it, and with no vertices there is still an element to look at.
    std::vector<double> edges(2 * static_cast<std::size_t>(c.Nnode) + 1, -7.0);
    zonetest::fillDefaultRing(edges.data(), c.Nnode);
    EXPECT_EQ(edges.back(), -7.0) << c.Nnode;  // nothing past the ring
    edges.pop_back();
    EXPECT_EQ(edges, c.edges) << c.Nnode;
  }
}

}  // namespace
