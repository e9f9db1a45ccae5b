// The arguments of the inzone module, inzone_mex(x, y, xv, yv) -> [in, on],
// as every front takes them: the rules they must meet, checked in a fixed
// order, and the message of each. inzone.m converts its arguments before the
// call, so a user of inzone meets these only for what no conversion mends
// (too many vertices, too little memory); a direct caller meets them all.
//
// Rules a caller relies on:
//  - checkInzoneCall reports the first rule that fails, in the order of
//    InzoneRule; when it reports none, x, y, xv and yv are real double arrays,
//    x and y of equal element counts, xv and yv too, and the vertex count is
//    at most kMaxVertices (ring_index.h), so a RingIndex over their rings may
//    be built.
//  - No argument's data is read.
//  - The message texts never change: callers compare them.
#ifndef CORE_INZONE_INZONE_INPUT_H
#define CORE_INZONE_INZONE_INPUT_H

#include "core/args.h"

namespace inzone {

// The rules, in the order they are checked, and then the one failure that is
// not an argument's.
enum class InzoneRule {
  kNone,          // every rule holds
  kInputCount,    // not exactly 4 inputs
  kOutputCount,   // more than 2 outputs
  kXYClass,       // x or y not a real double array
  kXYCount,       // x and y of different element counts
  kVertexClass,   // xv or yv not a real double array
  kVertexCount,   // xv and yv of different element counts
  kVertexLimit,   // more than kMaxVertices vertices
  kStorage,       // not a check: the index could not get its storage
  kRuleCount
};

// One call: the input and output counts, and the four inputs (read only when
// there are four).
struct InzoneCall {
  int inputCount = 0;
  int outputCount = 0;
  softzone::ArgShape x, y, xv, yv;
};

// The first rule the call breaks, or kNone.
InzoneRule checkInzoneCall(const InzoneCall& call);

// The message of a rule (kNone has an empty text).
const softzone::RuleMessage& inzoneMessage(InzoneRule rule);

}  // namespace inzone

#endif  // CORE_INZONE_INZONE_INPUT_H
