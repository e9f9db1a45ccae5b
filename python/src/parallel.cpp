#include "python/src/parallel.h"

#include <sched.h>

namespace pyfront {

namespace {

// The affinity mask's count, or the hardware's where it cannot be read.
unsigned countCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

}  // namespace

// Read once: the mask of a process rarely changes, and reading it costs a
// system call, which a 1-point call should not pay.
unsigned availableCores() {
  static const unsigned cores = countCores();
  return cores;
}

unsigned threadsFor(std::size_t count, unsigned requested, std::size_t minChunk) {
  const unsigned cores = availableCores();
  unsigned threads = requested == 0 || requested > cores ? cores : requested;
  const std::size_t most = minChunk > 0 ? count / minChunk : count;
  if (most < threads) threads = most < 1 ? 1 : static_cast<unsigned>(most);
  return threads;
}

}  // namespace pyfront
