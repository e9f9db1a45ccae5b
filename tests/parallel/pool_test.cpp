// The core's runner and its pool: every item in the piece the split defines,
// once, on any thread count; the pool's threads started once and shared;
// exceptions, interrupts, runs from several threads, nested runs, stopping
// and forking. The program sets SOFTZONE_NUM_THREADS=4, so that the pool
// has three threads on any machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/parallel/pieces.h"

namespace {

// A setting of four threads, whatever the machine has or the environment
// says: the core reads it at its first use, after this.
const bool kFourThreads = setenv("SOFTZONE_NUM_THREADS", "4", 1) == 0;

using Ids = std::vector<std::uint32_t>;

// The threads of this process, as /proc/self/task lists them.
int taskCount() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.' ? 1 : 0;
  closedir(d);
  return n;
}

// The thread count once it is `expected`, or after a second without: a
// joined thread may still be listed for a moment while the kernel ends it.
int settledTaskCount(int expected) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int n = taskCount();
  while (n != expected && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = taskCount();
  }
  return n;
}

// The piece item i belongs to under the split's definition: the last p with
// p * count / pieces <= i (the tests' counts keep the products in 64 bits).
std::uint32_t pieceOf(std::size_t i, std::size_t count, std::size_t pieces) {
  std::uint64_t p = std::uint64_t{i} * pieces / count;
  while (p + 1 < pieces && (p + 1) * count / pieces <= i) ++p;
  while (p > 0 && p * count / pieces > i) --p;
  return static_cast<std::uint32_t>(p);
}

// Marks each item with its piece number plus one; a second visit makes it
// a zero that no piece number gives.
struct Marker {
  std::vector<std::atomic<std::uint32_t>>* marks;
  void operator()(std::size_t piece, std::size_t begin, std::size_t end) const {
    for (std::size_t i = begin; i < end; ++i) {
      std::uint32_t expected = 0;
      if (!(*marks)[i].compare_exchange_strong(expected, static_cast<std::uint32_t>(piece + 1))) (*marks)[i] = 0;
    }
  }
};

// Holds every caller of arrive() until `parties` have come, or fails after
// a few seconds instead of hanging: the check that that many pieces ran at
// the same time.
class Rendezvous {
 public:
  explicit Rendezvous(int parties) : parties_(parties) {}
  bool arrive() {
    std::unique_lock<std::mutex> lock(m_);
    if (++arrived_ >= parties_) cv_.notify_all();
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_ >= parties_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int parties_;
  int arrived_ = 0;
};

TEST(Pool, EveryItemOnceInItsPiece) {
  // count, pieces: empty, fewer items than pieces, as many, more pieces than
  // the pool has threads, many small pieces, counts that leave remainders.
  const std::size_t cases[][2] = {{0, 4},     {1, 1},   {1, 4},      {3, 4},     {4, 4},
                                  {7, 3},     {100, 4}, {1000, 16},  {1000, 300}, {12345, 256},
                                  {65537, 5}, {9, 9},   {100000, 977}};
  for (const auto& c : cases) {
    const std::size_t count = c[0], pieces = c[1];
    std::vector<std::atomic<std::uint32_t>> marks(count);
    parallel::forPieces(count, pieces, Marker{&marks});
    const std::size_t used = std::min<std::size_t>(pieces, parallel::kMaxThreads);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(marks[i].load(), pieceOf(i, count, used) + 1) << count << " items, " << pieces << " pieces, item " << i;
    }
  }
}

TEST(Pool, ChunkedRunsSplitAsDefinedOnEveryThreadCount) {
  for (std::size_t pieces : {1u, 2u, 5u, 300u, 4096u}) {
    for (unsigned threads : {1u, 2u, 3u, 4u, 100u}) {
      const std::size_t count = 20000;
      std::vector<std::atomic<std::uint32_t>> marks(count);
      const Marker marker{&marks};
      EXPECT_TRUE(parallel::runInChunks(
          count, pieces, threads,
          [](const void* m, std::size_t piece, std::size_t begin, std::size_t end) {
            (*static_cast<const Marker*>(m))(piece, begin, end);
          },
          &marker));
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(marks[i].load(), pieceOf(i, count, pieces) + 1) << pieces << " pieces, " << threads << " threads";
      }
    }
  }
}

TEST(Pool, StartsOnceWithTheSettingsThreadsAndRunsPiecesTogether) {
  ASSERT_EQ(parallel::threadSetting(), 4u) << "the program sets SOFTZONE_NUM_THREADS=4 before the core reads it";
  // The baseline after one start and stop, so that a sanitizer's own
  // thread, which starts with the first thread, is in it.
  parallel::forPieces(4, 4, [](std::size_t, std::size_t, std::size_t) {});
  parallel::stopPool();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int before = taskCount();
  EXPECT_EQ(parallel::poolThreads(), 0u);
  // A run of one piece, or on one thread, starts nothing.
  parallel::forPieces(100, 1, [](std::size_t, std::size_t, std::size_t) {});
  parallel::forChunks(100, 1, 1, 1, [](std::size_t, std::size_t) {});
  EXPECT_EQ(parallel::poolThreads(), 0u);
  EXPECT_EQ(settledTaskCount(before), before);

  // Four pieces that each wait for all four: they run at the same time.
  Rendezvous all(4);
  std::atomic<int> met{0};
  parallel::forPieces(4, 4, [&](std::size_t, std::size_t, std::size_t) { met += all.arrive() ? 1 : 0; });
  EXPECT_EQ(met.load(), 4);
  EXPECT_EQ(parallel::poolThreads(), 3u);
  EXPECT_EQ(settledTaskCount(before + 3), before + 3);

  // Later runs start no thread and use the same ones.
  std::mutex m;
  std::set<std::thread::id> seen;
  for (int k = 0; k < 200; ++k) {
    Rendezvous pair(2);
    parallel::forPieces(2, 2, [&](std::size_t, std::size_t, std::size_t) {
      pair.arrive();
      std::lock_guard<std::mutex> lock(m);
      seen.insert(std::this_thread::get_id());
    });
  }
  EXPECT_LE(seen.size(), 4u);
  EXPECT_EQ(settledTaskCount(before + 3), before + 3);

  parallel::stopPool();
  EXPECT_EQ(parallel::poolThreads(), 0u);
  EXPECT_EQ(settledTaskCount(before), before);
  // The next run starts them again.
  Rendezvous again(4);
  parallel::forPieces(4, 4, [&](std::size_t, std::size_t, std::size_t) { again.arrive(); });
  EXPECT_EQ(settledTaskCount(before + 3), before + 3);
}

TEST(Pool, ARunOfFewerThreadsAdmitsNoMore) {
  struct Seen {
    std::mutex m;
    std::set<std::thread::id> ids;
  };
  for (unsigned threads : {1u, 2u, 3u}) {
    Seen seen;
    parallel::runInChunks(
        64, 64, threads,
        [](const void* c, std::size_t, std::size_t, std::size_t) {
          auto* s = static_cast<Seen*>(const_cast<void*>(c));
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          std::lock_guard<std::mutex> lock(s->m);
          s->ids.insert(std::this_thread::get_id());
        },
        &seen);
    EXPECT_LE(seen.ids.size(), threads);
    EXPECT_GE(seen.ids.size(), 1u);
  }
}

// A piece's exception: the run waits for every begun piece, then rethrows
// the lowest-numbered piece's; the pieces not begun are skipped.
TEST(Pool, APiecesExceptionReachesTheCallerAfterEveryBegunPieceEnded) {
  struct Case {
    std::size_t pieces;
    bool nested;  // run from inside a piece: on the calling thread alone
  };
  for (const Case c : {Case{4, false}, Case{4, true}, Case{1, false}}) {
    std::atomic<int> active{0};
    std::atomic<int> begun{0};
    Rendezvous all(static_cast<int>(c.pieces));
    auto body = [&](std::size_t piece, std::size_t, std::size_t) {
      ++active;
      ++begun;
      if (!c.nested) all.arrive();
      std::this_thread::sleep_for(std::chrono::milliseconds(piece == 0 ? 5 : 1));
      --active;
      if (piece == 3) throw std::runtime_error("piece 3");
      if (piece == 1) throw std::bad_alloc();
      if (c.pieces == 1) throw std::length_error("only piece");
    };
    auto runIt = [&] { parallel::forPieces(c.pieces, c.pieces, body); };
    try {
      if (c.nested) {
        parallel::forPieces(2, 2, [&](std::size_t piece, std::size_t, std::size_t) {
          if (piece == 0) runIt();
        });
      } else {
        runIt();
      }
      ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc&) {
      EXPECT_GT(c.pieces, 1u);  // piece 1's, below piece 3's
    } catch (const std::length_error&) {
      EXPECT_EQ(c.pieces, 1u);
    } catch (...) {
      ADD_FAILURE() << "the wrong exception";
    }
    EXPECT_EQ(active.load(), 0) << "a piece was still running";
    if (c.nested) {
      EXPECT_EQ(begun.load(), 2) << "the pieces after the one that threw were not skipped";
    }
  }

  // Many small pieces, one of which fails early: most are skipped, and the
  // pool serves the next run.
  std::atomic<int> ran{0};
  EXPECT_THROW(parallel::runInChunks(
                   100000, 100000, 4,
                   [](const void* r, std::size_t piece, std::size_t, std::size_t) {
                     ++*static_cast<std::atomic<int>*>(const_cast<void*>(r));
                     if (piece == 10) throw std::bad_alloc();
                   },
                   &ran),
               std::bad_alloc);
  EXPECT_LT(ran.load(), 100000);
  std::vector<std::atomic<std::uint32_t>> marks(5000);
  parallel::forPieces(5000, 4, Marker{&marks});
  for (std::size_t i = 0; i < marks.size(); ++i) ASSERT_EQ(marks[i].load(), pieceOf(i, 5000, 4) + 1);
}

TEST(Pool, RunsFromSeveralThreadsAtOnceAndNestedRuns) {
  std::atomic<int> wrong{0};
  auto caller = [&](int seed) {
    for (int k = 0; k < 300; ++k) {
      const std::size_t count = 1000 + static_cast<std::size_t>((seed * 7919 + k * 104729) % 5000);
      const std::size_t pieces = 1 + static_cast<std::size_t>((seed + k) % 9);
      std::vector<std::atomic<std::uint32_t>> marks(count);
      if (k % 3 == 0) {
        // A run whose pieces run their own runs.
        parallel::forPieces(count, pieces, [&](std::size_t piece, std::size_t begin, std::size_t end) {
          parallel::forPieces(end - begin, 2, [&](std::size_t, std::size_t b, std::size_t e) {
            for (std::size_t i = begin + b; i < begin + e; ++i) marks[i] = static_cast<std::uint32_t>(piece + 1);
          });
        });
      } else {
        parallel::forPieces(count, pieces, Marker{&marks});
      }
      for (std::size_t i = 0; i < count; ++i) wrong += marks[i].load() == pieceOf(i, count, pieces) + 1 ? 0 : 1;
    }
  };
  std::vector<std::thread> callers;
  for (int s = 0; s < 4; ++s) callers.emplace_back(caller, s);
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Pool, StoppingWhileAnotherThreadRunsLetsItsRunFinish) {
  std::atomic<bool> done{false};
  std::vector<std::atomic<std::uint32_t>> marks(4000);
  std::thread runner([&] {
    parallel::forPieces(4000, 40, [&](std::size_t piece, std::size_t begin, std::size_t end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Marker{&marks}(piece, begin, end);
    });
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  parallel::stopPool();
  runner.join();
  EXPECT_TRUE(done.load());
  for (std::size_t i = 0; i < marks.size(); ++i) ASSERT_EQ(marks[i].load(), pieceOf(i, 4000, 40) + 1);
}

// A check that says stop at its k-th question.
struct CountingCheck {
  int askedFor = 0;
  int stopAt = 0;
  bool throws = false;
  static bool pending(void* c) {
    auto* self = static_cast<CountingCheck*>(c);
    if (++self->askedFor < self->stopAt) return false;
    if (self->throws) throw std::runtime_error("interrupt");
    return true;
  }
};

TEST(Pool, AnInterruptStopsTheChunkedRunsAndOnlyThem) {
  for (unsigned threads : {1u, 4u}) {
    for (bool throws : {false, true}) {
      CountingCheck counter{0, 5, throws};
      parallel::InterruptCheck check(&CountingCheck::pending, &counter);
      EXPECT_EQ(parallel::InterruptCheck::current(), &check);
      std::atomic<int> active{0};
      std::atomic<int> ran{0};
      bool complete = true;
      auto body = [&](std::size_t, std::size_t) {
        ++active;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        ++ran;
        --active;
      };
      try {
        complete = parallel::forChunks(1000, threads, 1, 1, body);
        EXPECT_FALSE(throws);
      } catch (const std::runtime_error&) {
        EXPECT_TRUE(throws);
        complete = false;
      }
      EXPECT_FALSE(complete);
      EXPECT_EQ(active.load(), 0) << "a chunk was still running";
      EXPECT_LT(ran.load(), 1000);
      EXPECT_EQ(check.interrupted(), !throws);
      // Under a check that has fired, later chunked runs stop at once, and
      // plain runs run every piece.
      if (!throws) {
        ran = 0;
        EXPECT_FALSE(parallel::forChunks(100, threads, 1, 1, body));
        EXPECT_EQ(ran.load(), 0);
      }
      // A run nested in a piece runs whole, the check hidden from it.
      if (!throws) {
        std::atomic<int> inner{0};
        CountingCheck fresh{0, 3, false};  // the caller takes a piece before it fires
        parallel::InterruptCheck outer(&CountingCheck::pending, &fresh);
        parallel::forChunks(4, threads, 1, 1, [&](std::size_t, std::size_t) {
          EXPECT_EQ(parallel::InterruptCheck::current(), nullptr);
          EXPECT_TRUE(parallel::forChunks(50, 1, 1, 1, [&](std::size_t b, std::size_t e) { inner += static_cast<int>(e - b); }));
        });
        EXPECT_EQ(inner.load() % 50, 0);
        EXPECT_GE(inner.load(), 50);
      }
      std::atomic<int> plain{0};
      parallel::forPieces(8, 4, [&](std::size_t, std::size_t, std::size_t) { ++plain; });
      EXPECT_EQ(plain.load(), 4);
    }
  }
  EXPECT_EQ(parallel::InterruptCheck::current(), nullptr);
}

TEST(Pool, AChunkedRunTakesTheThreadsItsItemsDeserve) {
  struct Seen {
    std::mutex m;
    std::set<std::thread::id> ids;
  };
  // 40 items of at least 10 to a thread: 4 threads; 25 items: 2.
  for (const auto& c : {std::pair<std::size_t, std::size_t>{40, 4}, {25, 2}, {9, 1}}) {
    Seen seen;
    parallel::forChunks(c.first, 64, 10, 1, [&](std::size_t, std::size_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard<std::mutex> lock(seen.m);
      seen.ids.insert(std::this_thread::get_id());
    });
    EXPECT_LE(seen.ids.size(), c.second) << c.first << " items";
  }
}

TEST(Pool, ChunksOnlyWhereThreadsOrACheckWantThem) {
  EXPECT_EQ(parallel::chunksFor(100000, 1, 1024, 1000), 1u);
  EXPECT_EQ(parallel::chunksFor(1000, 4, 1024, 100), 1u);  // too few for a second thread
  EXPECT_EQ(parallel::chunksFor(100000, 4, 1024, 1000), 100u);
  EXPECT_EQ(parallel::chunksFor(100001, 4, 1024, 1000), 101u);
  EXPECT_EQ(parallel::chunksFor(8192, 8, 1024, 4096), 8u);  // never fewer than the threads' pieces
  CountingCheck never{0, 1 << 30, false};
  parallel::InterruptCheck check(&CountingCheck::pending, &never);
  EXPECT_EQ(parallel::chunksFor(100000, 1, 1024, 1000), 100u);
  EXPECT_EQ(parallel::chunksFor(10, 1, 1024, 1000), 1u);
  EXPECT_EQ(parallel::chunksFor(0, 1, 1024, 1000), 1u);
}

#if defined(__SANITIZE_THREAD__)
#define SOFTZONE_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SOFTZONE_UNDER_TSAN 1
#endif
#endif

// A child forked while the pool runs has none of its threads: it gets a pool
// of its own, and the parent keeps its.
TEST(Pool, AForkedChildStartsAFreshPool) {
#if defined(SOFTZONE_UNDER_TSAN)
  GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded fork";
#else
  static const int registered =
      pthread_atfork(parallel::prepareFork, parallel::parentAfterFork, parallel::childAfterFork);
  ASSERT_EQ(registered, 0);
  Rendezvous all(4);
  parallel::forPieces(4, 4, [&](std::size_t, std::size_t, std::size_t) { all.arrive(); });
  ASSERT_EQ(parallel::poolThreads(), 3u);
  // Another thread keeps runs going across the fork.
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    while (!stop) {
      std::vector<std::atomic<std::uint32_t>> marks(3000);
      parallel::forPieces(3000, 4, Marker{&marks});
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The child reports through a pipe and ends by SIGKILL: the handles of the
  // parent's threads it inherits are lost memory to a leak checker.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    int code = 0;
    if (parallel::poolThreads() != 0 || settledTaskCount(1) != 1) code = 2;
    Rendezvous four(4);
    std::atomic<int> met{0};
    parallel::forPieces(4, 4, [&](std::size_t, std::size_t, std::size_t) { met += four.arrive() ? 1 : 0; });
    if (met != 4 || parallel::poolThreads() != 3 || settledTaskCount(4) != 4) code = code ? code : 3;
    std::vector<std::atomic<std::uint32_t>> marks(10000);
    parallel::forPieces(10000, 7, Marker{&marks});
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (marks[i].load() != pieceOf(i, 10000, 7) + 1) code = code ? code : 4;
    }
    parallel::stopPool();
    if (settledTaskCount(1) != 1) code = code ? code : 5;
    const char byte = static_cast<char>(code);
    if (write(report[1], &byte, 1) != 1) _exit(6);
    kill(getpid(), SIGKILL);
  }
  ASSERT_GT(child, 0);
  close(report[1]);
  char code = 7;
  EXPECT_EQ(read(report[0], &code, 1), 1);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  stop = true;
  busy.join();
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(code, 0) << "2: threads in the child, 3: no pool of its own, 4: wrong pieces, 5: not stopped, "
                        "7: no report";
  EXPECT_EQ(parallel::poolThreads(), 3u);
#endif
}

}  // namespace
