// sortByKey: the exact arrangement of a middle-pivot quicksort, and a stack
// depth that stays bounded on equal keys.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/baseline/sort_by_key.h"

namespace {

using Keys = std::vector<double>;
using Idx = std::vector<std::int32_t>;

// Starting from 0..n-1, the sorted idx tells where each key stood before the call.
Idx identity(std::size_t n) {
  Idx v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int32_t>(i);
  return v;
}

// The plainly recursive form of the same quicksort, as a reference for the
// arrangement (both parts by a call, left first, pivot placed last).
void referenceSort(double* key, std::int32_t* idx, std::int32_t lo, std::int32_t hi) {
  const std::int32_t mid = lo + (hi - lo) / 2;
  const double p = key[mid];
  const std::int32_t q = idx[mid];
  // With the pivot held in p and q, the first entry fills the middle and leaves a hole at lo.
  key[mid] = key[lo];
  idx[mid] = idx[lo];
  std::int32_t last = lo;
  for (std::int32_t j = lo + 1; j <= hi; ++j) {
    // Keys equal to the pivot go left, so on all-equal keys the right part is empty and each level
    // removes just one entry.
    if (!(key[j] > p)) {
      // The small key fills the hole, and the entry after it moves to j, so the hole advances by
      // one. For {2, 1, 2, 1} the pivot is 1 and the array becomes {hole, 2, 2, 1}; at j = 3 the 1
      // goes to position 0 and the 2 from position 1 to position 3, leaving the hole at 1.
      key[last] = key[j];
      idx[last] = idx[j];
      last = last + 1;
      key[j] = key[last];
      idx[j] = idx[last];
    }
  }
  // Position last is still the hole and belongs to neither part; a part with fewer than two
  // entries needs no call.
  if (last - lo > 1) referenceSort(key, idx, lo, last - 1);
  if (hi - last > 1) referenceSort(key, idx, last + 1, hi);
  key[last] = p;
  idx[last] = q;
}

// Tied keys look alike in after, so only idxAfter shows their order: four 5s must give {3, 0, 2,
// 1}, which a stable sort would not.
struct SortCase {
  Keys before;
  Keys after;
  Idx idxAfter;
};

TEST(SortByKey, GivesTheDocumentedArrangement) {
  const std::vector<SortCase> cases = {
      {{3, 1, 2}, {1, 2, 3}, {1, 2, 0}},
      {{2, 1, 2, 1}, {1, 1, 2, 2}, {3, 1, 0, 2}},
      {{5, 5, 5, 5}, {5, 5, 5, 5}, {3, 0, 2, 1}},
      {{4, 3, 2, 1}, {1, 2, 3, 4}, {3, 2, 1, 0}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
      {{2, 2, 1, 1, 3}, {1, 1, 2, 2, 3}, {3, 2, 0, 1, 4}},
      {{7}, {7}, {0}},
  };
  for (const SortCase& c : cases) {
    Keys key = c.before;
    Idx idx = identity(key.size());
    // The upper bound is inclusive, hence size - 1.
    sortByKey(key.data(), idx.data(), 0, static_cast<std::int32_t>(key.size()) - 1);
    EXPECT_EQ(key, c.after);
    EXPECT_EQ(idx, c.idxAfter);
  }
}

TEST(SortByKey, SortsOnlyTheGivenRange) {
  // The outer 9 and -4 are out of order with the rest, so a sort that strayed past positions 1..3
  // would move them.
  Keys key = {9, 3, 1, 2, -4};
  Idx idx = identity(key.size());
  sortByKey(key.data(), idx.data(), 1, 3);
  EXPECT_EQ(key, (Keys{9, 1, 2, 3, -4}));
  EXPECT_EQ(idx, (Idx{0, 2, 3, 1, 4}));
}

TEST(SortByKey, MatchesTheRecursiveFormOnRandomAndDuplicateHeavyKeys) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t n = 1 + rng() % 200;
    // Even trials draw from at most 8 integers, odd trials from a continuous range.
    const int distinct = 1 + static_cast<int>(rng() % 8);  // few values: many ties
    Keys key(n);
    for (double& k : key)
      k = trial % 2 == 0 ? static_cast<double>(static_cast<int>(rng() % static_cast<unsigned>(distinct)))
                         : std::uniform_real_distribution<double>(-1, 1)(rng);
    Keys refKey = key;
    Idx idx = identity(n);
    Idx refIdx = identity(n);
    const auto hi = static_cast<std::int32_t>(n) - 1;
    sortByKey(key.data(), idx.data(), 0, hi);
    referenceSort(refKey.data(), refIdx.data(), 0, hi);
    ASSERT_EQ(key, refKey) << "trial " << trial;
    // Any correct sort passes the key comparison; this one also pins the order among ties.
    ASSERT_EQ(idx, refIdx) << "trial " << trial;
  }
}

struct EqualKeysJob {
  Keys key;
  Idx idx;
};

void* sortEqualKeys(void* arg) {
  auto* job = static_cast<EqualKeysJob*>(arg);
  sortByKey(job->key.data(), job->idx.data(), 0, static_cast<std::int32_t>(job->key.size()) - 1);
  return nullptr;
}

// 20,000 equal keys recurse 19,999 levels deep in the plainly recursive form;
// on a 64 KiB stack only a bounded depth survives.
TEST(SortByKey, EqualKeysFitASmallStack) {
  const std::size_t n = 20000;
  EqualKeysJob job{Keys(n, 1.5), identity(n)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 65,536 bytes over 19,999 levels would leave about 3 bytes a frame.
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, sortEqualKeys, &job), 0);
  // The job lives on this stack and is read below, so the thread must finish first.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  Keys refKey(n, 1.5);
  Idx refIdx = identity(n);
  // The deep recursive form runs on the test's own thread, not on the small stack.
  referenceSort(refKey.data(), refIdx.data(), 0, static_cast<std::int32_t>(n) - 1);
  EXPECT_EQ(job.idx, refIdx);
}

}  // namespace
