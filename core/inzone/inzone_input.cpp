/*
 * Turns an inzone call into the first rule it breaks, and a rule into its message, through one
 * table whose row order must match the enum.
 */
#include "core/inzone/inzone_input.h"

#include <cstddef>

#include "core/inzone/ring_index.h"

namespace inzone {

namespace {

using softzone::RuleMessage;

// Indexed by InzoneRule.
constexpr RuleMessage kMessages[] = {
    {"", ""},
    {"softzone:inzone:inputCount", "inzone_mex requires 4 input arguments"},
    {"softzone:inzone:outputCount", "inzone_mex gives at most 2 outputs"},
    {"softzone:inzone:xyClass", "x and y must be real double arrays"},
    {"softzone:inzone:xyCount", "x and y must have the same number of elements"},
    {"softzone:inzone:vertexClass", "xv and yv must be real double arrays"},
    {"softzone:inzone:vertexCount", "xv and yv must have the same number of elements"},
    {"softzone:inzone:vertexLimit", "xv and yv have too many vertices"},
    {"softzone:inzone:storage", "not enough memory for the edge search"},
};
// Catches a missing or extra row, but not two rows swapped: kRuleCount comes last in the enum, so
// its value is the number of rules before it.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<std::size_t>(InzoneRule::kRuleCount),
              "one message per rule");

}  // namespace

InzoneRule checkInzoneCall(const InzoneCall& call) {
  if (call.inputCount != 4) return InzoneRule::kInputCount;
  if (call.outputCount > 2) return InzoneRule::kOutputCount;
  if (!call.x.realDouble || !call.y.realDouble) return InzoneRule::kXYClass;
  if (call.x.elements != call.y.elements) return InzoneRule::kXYCount;
  if (!call.xv.realDouble || !call.yv.realDouble) return InzoneRule::kVertexClass;
  if (call.xv.elements != call.yv.elements) return InzoneRule::kVertexCount;
  // Testing xv alone is enough, since the counts are equal by now. A larger count would leave
  // RingIndex not ready, just as a failed allocation does.
  if (call.xv.elements > kMaxVertices) return InzoneRule::kVertexLimit;
  return InzoneRule::kNone;
}

const RuleMessage& inzoneMessage(InzoneRule rule) {
  const auto i = static_cast<std::size_t>(rule);
  // A negative value wraps to a huge index, so it gets the empty message too, as kRuleCount does.
  return i < static_cast<std::size_t>(InzoneRule::kRuleCount) ? kMessages[i] : kMessages[0];
}

}  // namespace inzone
