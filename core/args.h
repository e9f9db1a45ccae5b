// What every front tells the core about a function's arguments before any of
// them is read, and what the core tells a front about a rule that failed. The
// core's argument checks (zonetest/zone_input.h, softdata/soft_inputs.h) take
// these records, so that every front reports the same rule for the same call.
//
// Rules a caller relies on: a check reads an argument's data only once the
// rules before have established that it is a real double array holding the
// values read; data may be null for any argument that is not.
#ifndef CORE_ARGS_H
#define CORE_ARGS_H

#include <cstdint>

namespace softzone {

// One argument as the host holds it.
struct ArgShape {
  std::uint64_t rows = 0;
  std::uint64_t columns = 0;   // for an array of more dimensions, all but the first together
  std::uint64_t elements = 0;  // rows * columns
  bool realDouble = false;     // a real, full (not sparse) array of doubles
  const double* data = nullptr;  // its values, column-major, when realDouble
};

// The message of a rule: the text a user sees, word for word, and an
// identifier for hosts whose errors carry one.
struct RuleMessage {
  const char* id;
  const char* text;
};

}  // namespace softzone

#endif  // CORE_ARGS_H
