// Timing shared by the benchmark tables: the least time of several runs of
// each contender, the contenders taken in turn so that a slow spell of the
// machine falls on all of them alike.
#ifndef BENCH_TIMING_H
#define BENCH_TIMING_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds from a to b.
inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Least time of reps runs of each contender, taken in turn.
inline std::vector<double> leastOfTurns(int reps,
                                        const std::vector<std::function<void()>>& contenders) {
  std::vector<double> best(contenders.size(), 1e300);
  for (int r = 0; r < reps; ++r) {
    for (std::size_t c = 0; c < contenders.size(); ++c) {
      const auto t0 = Clock::now();
      contenders[c]();
      const auto t1 = Clock::now();
      best[c] = std::min(best[c], seconds(t0, t1));
    }
  }
  return best;
}

}  // namespace bench

#endif  // BENCH_TIMING_H
