// The arguments of zonetest(X, node[, edge]) as every front takes them: the
// rules they must meet, checked in a fixed order, the message of each rule,
// and the default edge list.
//
// Rules a caller relies on:
//  - checkZoneCall reports the first rule that fails, in the order of ZoneRule;
//    when it reports none, X, node and edge are real double arrays, N and
//    Nnode fit 32 bits, Nedge is at most kZoneMaxEdges and every edge end
//    names a vertex 1..Nnode after truncation, so a ZoneIndex may be built.
//  - The edge ends are read only after every other rule has passed, and only
//    the first 2 * Nedge values of edge, in storage order.
//  - The message texts never change: callers compare them.
#ifndef CORE_ZONETEST_ZONE_INPUT_H
#define CORE_ZONETEST_ZONE_INPUT_H

#include <cstddef>
#include <cstdint>

#include "core/args.h"

namespace zonetest {

// The rules, in the order they are checked.
enum class ZoneRule {
  kNone,           // every rule holds
  kTooFewInputs,   // no input, or X alone once X has passed its row check
  kXRows,          // X has not 2 rows
  kNodeRows,       // node has not 2 rows
  kXClass,         // X is not a real double array
  kNodeClass,      // node likewise
  kEdgeClass,      // edge likewise
  kEdgeRows,       // edge has columns but fewer than 2 rows
  kXColumns,       // X has more than 2^31 - 1 columns
  kNodeColumns,    // node has more than 2^31 - 1, or without edge more than kZoneMaxEdges
  kEdgeColumns,    // edge has more than kZoneMaxEdges columns
  kEdgeEnds,       // an edge end that does not truncate to 1..Nnode (NaN included)
  kRuleCount
};

// One call's inputs: how many there are, and X, node and edge (the last read
// only when inputCount >= 3; inputs after the third are ignored).
struct ZoneCall {
  int inputCount = 0;
  softzone::ArgShape X, node, edge;
};

// The first rule the call breaks, or kNone.
ZoneRule checkZoneCall(const ZoneCall& call);

// The message of a rule (kNone has an empty text).
const softzone::RuleMessage& zoneMessage(ZoneRule rule);

// Writes the default edge list of Nnode vertices, the closed ring (1,2),
// (2,3), ..., (Nnode,1), as 2 * Nnode doubles; one vertex gives the edge (1,1).
void fillDefaultRing(double* edges, std::int32_t Nnode);

}  // namespace zonetest

#endif  // CORE_ZONETEST_ZONE_INPUT_H
