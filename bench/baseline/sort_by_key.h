// sortByKey: an in-place quicksort of a range of double keys that moves a
// companion array of integers in step with every key it moves, so that the
// integers end up telling where each sorted key came from.
//
// Rules a caller relies on:
//  - The arrangement is exactly that of a middle-pivot quicksort with one
//    left-to-right partition pass; keys equal to the pivot go to its left, and
//    the order of equal keys follows from that (the sort is not stable).
//  - The stack depth is bounded by log2 of the range length, whatever the keys.
//  - lo <= hi (a range of at least one element).
#ifndef BENCH_BASELINE_SORT_BY_KEY_H
#define BENCH_BASELINE_SORT_BY_KEY_H

#include <cstdint>

// Sorts key[lo..hi] ascending in place and applies every move to idx as well.
void sortByKey(double* key, std::int32_t* idx, std::int32_t lo, std::int32_t hi);

#endif  // BENCH_BASELINE_SORT_BY_KEY_H
