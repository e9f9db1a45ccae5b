// A module's unload hook through the stand-in host: a call that runs on the
// core's pool registers the hook (mexhost::holdRuntime), and the hook, run
// as a host runs it when it clears the module, stops and joins the pool; the
// next call starts it again. One program per gateway, chosen by
// UNLOAD_GATEWAY (1 zonetest, 2 inzone_mex, 3 softexact), each on a setting
// of four threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/parallel/pieces.h"
#include "mex/host/standin/standin.h"

namespace {

// A setting of four threads, whatever the machine has or the environment
// says: the core reads it at its first use, after this.
const bool kFourThreads = setenv("SOFTZONE_NUM_THREADS", "4", 1) == 0;

// The inputs of a call on 100,000 points (pairs) that wants every thread.
std::vector<const mxArray*> largeCall() {
  const std::size_t n = 100000;
  std::vector<double> a(n), b(n);
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = static_cast<double>(i % 1000) / 500.0 - 0.5;
    b[i] = static_cast<double>(i / 1000) / 50.0 - 0.5;
  }
#if UNLOAD_GATEWAY == 1
  std::vector<double> xy(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    xy[2 * i] = a[i];
    xy[2 * i + 1] = b[i];
  }
  return {standin::makeDouble(2, n, xy), standin::makeDouble(2, 4, {0, 0, 1, 0, 1, 1, 0, 1})};
#elif UNLOAD_GATEWAY == 2
  return {standin::makeRow(a), standin::makeRow(b), standin::makeRow({0, 1, 1, 0}),
          standin::makeRow({0, 0, 1, 1})};
#else
  const std::string kind = "histogram";
  return {standin::makeScalar(1),
          standin::makeRow(std::vector<double>(kind.begin(), kind.end())),
          standin::makeRow({0, 0.5, 1.2, 2, 3.1, 4}),
          standin::makeRow({0.2, 0.285, 0.375, 0.227, 0.167}),
          standin::makeRow(a),
          standin::makeScalar(0.3),
          standin::makeScalar(1e-300),
          standin::makeScalar(1e-10)};
#endif
}

TEST(UnloadHook, StopsThePoolTheModulesCallsStarted) {
  ASSERT_EQ(parallel::threadSetting(), 4u) << "the program sets SOFTZONE_NUM_THREADS=4 before the core reads it";
  for (int round = 0; round < 2; ++round) {
    const standin::CallResult r = standin::call(mexFunction, 1, largeCall());
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(parallel::poolThreads(), 3u);
    EXPECT_TRUE(standin::unload()) << "the call registered no unload hook";
    EXPECT_EQ(parallel::poolThreads(), 0u);
    EXPECT_FALSE(standin::unload());
    standin::reset();
  }
}

}  // namespace
