// Storage for the zonetest index handed out from buffers kept across
// iterations, so that a benchmark measures the index's set-up apart from the
// allocator, and the sizes of the blocks the index asked for.
#ifndef BENCH_ZONE_ARENA_H
#define BENCH_ZONE_ARENA_H

#include <cstddef>
#include <vector>

#include "core/zonetest/zone_index.h"

namespace bench {

class ZoneArena {
 public:
  // The allocator to build an index with; each build starts from the first
  // buffer again, and a buffer grows only when a build needs more.
  zonetest::ZoneAllocator allocator() {
    next_ = 0;
    sizes_.clear();
    return {allocate, release, this};
  }

  // The bytes of each block of the last build, in order.
  const std::vector<std::size_t>& sizes() const { return sizes_; }

 private:
  static void* allocate(void* self, std::size_t bytes) {
    auto& a = *static_cast<ZoneArena*>(self);
    if (a.next_ == a.buffers_.size()) a.buffers_.emplace_back();
    std::vector<double>& b = a.buffers_[a.next_++];
    if (b.size() * sizeof(double) < bytes) b.resize(bytes / sizeof(double) + 1);
    a.sizes_.push_back(bytes);
    return b.data();
  }
  static void release(void*, void*) {}

  std::vector<std::vector<double>> buffers_;
  std::vector<std::size_t> sizes_;
  std::size_t next_ = 0;
};

}  // namespace bench

#endif  // BENCH_ZONE_ARENA_H
