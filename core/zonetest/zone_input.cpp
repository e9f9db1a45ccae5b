/*
 * Decides whether a zonetest call may go on, names what is wrong when it may not, and supplies the
 * edges when the caller gives none. checkZoneCall returns one rule number and zoneMessage uses
 * that number as a table index, so the enum and the table must keep the same order.
 * fillDefaultRing stands apart from both and writes into the caller's buffer.
 */
#include "core/zonetest/zone_input.h"

#include <cstdint>

#include "core/zonetest/zone_index.h"

namespace zonetest {

namespace {

using softzone::ArgShape;
using softzone::RuleMessage;

constexpr std::uint64_t kMaxCount = INT32_MAX;
// The most bytes per edge of any one block of the index: its entry arrays at
// their fullest. A count past this cannot be asked of the host at all.
constexpr std::uint64_t kMaxBytesPerEdge = 32 * kZoneMaxCopies;

// Indexed by ZoneRule.
constexpr RuleMessage kMessages[] = {
    {"", ""},
    {"softzone:zonetest:inputCount", "zonetest requires at least 2 input arguments"},
    {"softzone:zonetest:XRows", "X must be (2 x N)"},
    {"softzone:zonetest:nodeRows", "node must be (2 x Nnode)"},
    {"softzone:zonetest:XClass", "X must be a real double array"},
    {"softzone:zonetest:nodeClass", "node must be a real double array"},
    {"softzone:zonetest:edgeClass", "edge must be a real double array"},
    {"softzone:zonetest:edgeRows", "edge must be (2 x Nedge)"},
    {"softzone:zonetest:XColumns", "X has too many columns"},
    {"softzone:zonetest:nodeColumns", "node has too many columns"},
    {"softzone:zonetest:edgeColumns", "edge has too many columns"},
    {"softzone:zonetest:edgeEnds", "edge must hold vertex numbers from 1 to Nnode"},
};
// This catches a missing or an extra entry, not two entries in the wrong order.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<std::size_t>(ZoneRule::kRuleCount),
              "one message per rule");

// True when every end names a vertex 1..Nnode after truncation: at least 1
// and below Nnode + 1, which NaN is not.
bool endsNameVertices(const double* ends, std::uint64_t count, std::uint64_t Nnode) {
  // With Nnode = 4 the bound is 5, so 4.9 passes as vertex 4 and 5 fails. The sum is exact because
  // Nnode has already passed the kMaxCount check.
  const double upper = static_cast<double>(Nnode) + 1.0;
  for (std::uint64_t i = 0; i < count; ++i)
    if (!(ends[i] >= 1.0 && ends[i] < upper)) return false;
  return true;
}

}  // namespace

ZoneRule checkZoneCall(const ZoneCall& call) {
  // The row check of X sits between the two count checks: a lone X with 3 rows gives kXRows, a
  // lone X with 2 rows gives kTooFewInputs.
  if (call.inputCount < 1) return ZoneRule::kTooFewInputs;
  if (call.X.rows != 2) return ZoneRule::kXRows;
  if (call.inputCount < 2) return ZoneRule::kTooFewInputs;
  if (call.node.rows != 2) return ZoneRule::kNodeRows;

  const bool hasEdge = call.inputCount >= 3;
  const ArgShape& edge = call.edge;
  // The default ring has one edge per vertex, so without edge the limit on edges falls on node's
  // columns.
  const std::uint64_t edgeCount = hasEdge ? edge.columns : call.node.columns;
  if (!call.X.realDouble) return ZoneRule::kXClass;
  if (!call.node.realDouble) return ZoneRule::kNodeClass;
  if (hasEdge && !edge.realDouble) return ZoneRule::kEdgeClass;
  if (hasEdge && edge.columns > 0 && edge.rows < 2) return ZoneRule::kEdgeRows;
  if (call.X.columns > kMaxCount) return ZoneRule::kXColumns;
  if (call.node.columns > kMaxCount) return ZoneRule::kNodeColumns;
  // The division bounds edgeCount * kMaxBytesPerEdge by SIZE_MAX without forming a product that
  // could wrap.
  if (edgeCount > static_cast<std::uint64_t>(kZoneMaxEdges) || edgeCount > SIZE_MAX / kMaxBytesPerEdge)
    return hasEdge ? ZoneRule::kEdgeColumns : ZoneRule::kNodeColumns;
  if (hasEdge && !endsNameVertices(edge.data, 2 * edgeCount, call.node.columns))
    return ZoneRule::kEdgeEnds;
  return ZoneRule::kNone;
}

const RuleMessage& zoneMessage(ZoneRule rule) {
  const auto i = static_cast<std::size_t>(rule);
  return i < static_cast<std::size_t>(ZoneRule::kRuleCount) ? kMessages[i] : kMessages[0];
}

void fillDefaultRing(double* edges, std::int32_t Nnode) {
  for (std::int32_t k = 0; k < Nnode; ++k) {
    const auto c = static_cast<std::size_t>(k);
    edges[2 * c] = static_cast<double>(k + 1);
    // k + 2 is formed only while k + 1 < Nnode, so it cannot pass INT32_MAX.
    edges[2 * c + 1] = static_cast<double>(k + 1 < Nnode ? k + 2 : 1);
  }
}

}  // namespace zonetest
