// The conversion of a double argument that stands for an integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/softdata/soft_inputs.h"

namespace {

// The range applies to the truncated value: 2147483647.9 still fits as 2147483647, while
// 2147483648.0 does not and gives the lowest. The lowest value is therefore ambiguous: it also
// comes from infinities, from a NaN, and from -2147483648.9, which truncates to it.
TEST(ToInt32, TruncatesTowardZeroAndMapsTheRestToTheLowest) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {101.9, 101},
      {2147483647.9, 2147483647},
      {-2147483648.9, lowest},
      {2147483648.0, lowest},
      {-2147483649.0, lowest},
      {1e300, lowest},
      {inf, lowest},
      {-inf, lowest},
      {std::numeric_limits<double>::quiet_NaN(), lowest},
  };
  for (const auto& c : cases) EXPECT_EQ(softdata::toInt32(c.value), c.expected) << c.value;
}

}  // namespace
