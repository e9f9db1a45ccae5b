#include "bench/baseline/sort_by_key.h"

namespace {

// Partitions key[lo..hi] around its middle element and puts the pivot into its
// final place; returns that place. Keys not greater than the pivot end left.
std::int32_t partition(double* key, std::int32_t* idx, std::int32_t lo, std::int32_t hi) {
  const std::int32_t mid = lo + (hi - lo) / 2;
  const double p = key[mid];
  const std::int32_t q = idx[mid];
  key[mid] = key[lo];
  idx[mid] = idx[lo];
  std::int32_t last = lo;  // the free slot
  for (std::int32_t j = lo + 1; j <= hi; ++j) {
    if (!(key[j] > p)) {
      key[last] = key[j];
      idx[last] = idx[j];
      ++last;
      key[j] = key[last];
      idx[j] = idx[last];
    }
  }
  key[last] = p;
  idx[last] = q;
  return last;
}

}  // namespace

// Each part is sorted the same way whichever is handled first, so the smaller
// part is sorted by a call and the larger by the loop: the depth stays within
// log2(n) even when every key is equal.
void sortByKey(double* key, std::int32_t* idx, std::int32_t lo, std::int32_t hi) {
  for (;;) {
    const std::int32_t last = partition(key, idx, lo, hi);
    const bool sortLeft = last - lo > 1;
    const bool sortRight = hi - last > 1;
    if (last - lo < hi - last) {
      if (sortLeft) sortByKey(key, idx, lo, last - 1);
      if (!sortRight) return;
      lo = last + 1;
    } else {
      if (sortRight) sortByKey(key, idx, last + 1, hi);
      if (!sortLeft) return;
      hi = last - 1;
    }
  }
}
