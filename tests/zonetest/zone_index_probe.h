// What the index's own tests and benchmarks read of an index beyond its public
// face: its layout (which levels hold entries).
#ifndef TESTS_ZONETEST_ZONE_INDEX_PROBE_H
#define TESTS_ZONETEST_ZONE_INDEX_PROBE_H

#include "core/zonetest/zone_index.h"

namespace zonetest::detail {

struct ZoneIndexProbe {
  static const ZoneLayout& layout(const ZoneIndex& index) { return index.layout_; }
};

}  // namespace zonetest::detail

#endif  // TESTS_ZONETEST_ZONE_INDEX_PROBE_H
