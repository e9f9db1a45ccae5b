// Every message with which each module may end a call: the only texts a
// harness accepts from a failed call. They are the core's tables.
#ifndef FUZZ_MODULE_MESSAGES_H
#define FUZZ_MODULE_MESSAGES_H

#include <set>
#include <string>

#include "core/inzone/inzone_input.h"
#include "core/softdata/soft_inputs.h"
#include "core/zonetest/zone_input.h"

namespace fuzzargs {

inline const std::set<std::string>& zonetestMessages() {
  static const std::set<std::string> m = [] {
    std::set<std::string> s;
    for (int r = 1; r < static_cast<int>(zonetest::ZoneRule::kRuleCount); ++r)
      s.insert(zonetest::zoneMessage(static_cast<zonetest::ZoneRule>(r)).text);
    return s;
  }();
  return m;
}

inline const std::set<std::string>& inzoneMessages() {
  static const std::set<std::string> m = [] {
    std::set<std::string> s;
    for (int r = 1; r < static_cast<int>(inzone::InzoneRule::kRuleCount); ++r)
      s.insert(inzone::inzoneMessage(static_cast<inzone::InzoneRule>(r)).text);
    return s;
  }();
  return m;
}

// The messages of one soft-data function.
inline std::set<std::string> softMessages(softdata::SoftFunction function) {
  std::set<std::string> s;
  for (int r = 1; r < static_cast<int>(softdata::SoftRule::kRuleCount); ++r) {
    const auto rule = static_cast<softdata::SoftRule>(r);
    if (softdata::softHasRule(function, rule)) s.insert(softdata::softMessage(function, rule).text);
  }
  return s;
}

inline const std::set<std::string>& softdensMessages() {
  static const std::set<std::string> m = softMessages(softdata::SoftFunction::kSoftdens);
  return m;
}

inline const std::set<std::string>& softstatMessages() {
  static const std::set<std::string> m = softMessages(softdata::SoftFunction::kSoftstat);
  return m;
}

}  // namespace fuzzargs

#endif  // FUZZ_MODULE_MESSAGES_H
