// Splitting a batch of independent items across threads for the Python front.
//
// Rules a caller relies on: work(begin, end) is called for disjoint ranges
// that together cover [0, count) exactly once, each range at least minChunk
// long (but the only one when count is smaller), on at most `threads` threads
// of which the calling thread is one; forChunks returns after every call has
// returned. work must not throw. When a thread cannot be started its ranges
// run on the calling thread, so the result never depends on the count.
#ifndef PYTHON_SRC_PARALLEL_H
#define PYTHON_SRC_PARALLEL_H

#include <cstddef>
#include <thread>
#include <vector>

namespace pyfront {

// The cores this process may run on, as its affinity mask said at the first call.
unsigned availableCores();

// The threads a batch of count items gets: requested (0 means all available
// cores), never more than the available cores and never so many that a
// thread gets fewer than minChunk items.
unsigned threadsFor(std::size_t count, unsigned requested, std::size_t minChunk);

template <class Work>
void forChunks(std::size_t count, unsigned threads, Work work) {
  if (threads <= 1 || count < 2) {
    work(std::size_t{0}, count);
    return;
  }
  const std::size_t chunk = (count + threads - 1) / threads;
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  std::size_t begin = chunk;  // the calling thread takes the first chunk last
  for (; begin < count; begin += chunk) {
    const std::size_t end = begin + chunk < count ? begin + chunk : count;
    try {
      pool.emplace_back([=] { work(begin, end); });
    } catch (...) {
      break;  // no more threads: the rest runs here
    }
  }
  for (; begin < count; begin += chunk) work(begin, begin + chunk < count ? begin + chunk : count);
  work(std::size_t{0}, chunk < count ? chunk : count);
  for (std::thread& t : pool) t.join();
}

}  // namespace pyfront

#endif  // PYTHON_SRC_PARALLEL_H
