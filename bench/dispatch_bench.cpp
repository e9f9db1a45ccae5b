// What a run of the core's runner costs beyond its work: a run of tiny
// pieces, one per thread of the setting (SOFTZONE_NUM_THREADS, else every
// core), on the pool that stays between runs, against starting a thread per
// piece as every run did before the pool.
//
//   dispatch_bench                     all three, least of the repetitions
//   SOFTZONE_NUM_THREADS=15 dispatch_bench --benchmark_repetitions=20
//
// BM_PoolBackToBack: runs one after another, as a loop of calls makes them
// (the pool's threads still spinning from the last run). BM_PoolParked: a
// pause of 5 ms before each timed run, so that every thread has parked and
// must be woken. BM_ThreadPerPiece: the threads started and joined in the run.
// The ...AllAtWork variants time runs whose pieces each wait until every
// piece has begun: the time until all the threads are at work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "core/parallel/pieces.h"

namespace {

// Each piece touches its own slot: work that costs next to nothing.
struct Slots {
  std::atomic<std::size_t> hits[parallel::kMaxThreads];
};

void tinyPiece(const void* context, std::size_t piece, std::size_t, std::size_t) {
  auto* slots = static_cast<Slots*>(const_cast<void*>(context));
  slots->hits[piece].fetch_add(1, std::memory_order_relaxed);
}

std::size_t pieces() { return parallel::threadSetting(); }

void BM_PoolBackToBack(benchmark::State& state) {
  Slots slots{};
  parallel::runInPieces(pieces(), pieces(), tinyPiece, &slots);  // the pool's start
  for (auto _ : state) parallel::runInPieces(pieces(), pieces(), tinyPiece, &slots);
  state.counters["threads"] = static_cast<double>(pieces());
}

// Times runs of task that each follow a pause of 5 ms, in which every thread
// of the pool parks.
void timeParked(benchmark::State& state, parallel::Task task, void* context) {
  parallel::runInPieces(pieces(), pieces(), task, context);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto t0 = std::chrono::steady_clock::now();
    parallel::runInPieces(pieces(), pieces(), task, context);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["threads"] = static_cast<double>(pieces());
}

void BM_PoolParked(benchmark::State& state) {
  Slots slots{};
  timeParked(state, tinyPiece, &slots);
}

void BM_ThreadPerPiece(benchmark::State& state) {
  Slots slots{};
  std::vector<std::thread> threads(pieces());
  for (auto _ : state) {
    for (std::size_t p = 1; p < pieces(); ++p) threads[p] = std::thread(tinyPiece, &slots, p, 0, 0);
    tinyPiece(&slots, 0, 0, 0);
    for (std::size_t p = 1; p < pieces(); ++p) threads[p].join();
  }
  state.counters["threads"] = static_cast<double>(pieces());
}

// Each piece waits until every piece has begun (the count reaches a
// multiple of the pieces).
void meetingPiece(const void* context, std::size_t, std::size_t, std::size_t) {
  auto* met = static_cast<std::atomic<std::size_t>*>(const_cast<void*>(context));
  const std::size_t mine = met->fetch_add(1) + 1;
  const std::size_t all = (mine + pieces() - 1) / pieces() * pieces();
  while (met->load() < all) {
  }
}

void BM_PoolBackToBackAllAtWork(benchmark::State& state) {
  std::atomic<std::size_t> met{0};
  parallel::runInPieces(pieces(), pieces(), meetingPiece, &met);
  for (auto _ : state) parallel::runInPieces(pieces(), pieces(), meetingPiece, &met);
}

void BM_PoolParkedAllAtWork(benchmark::State& state) {
  std::atomic<std::size_t> met{0};
  timeParked(state, meetingPiece, &met);
}

BENCHMARK(BM_PoolBackToBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolParked)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreadPerPiece)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolBackToBackAllAtWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolParkedAllAtWork)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
