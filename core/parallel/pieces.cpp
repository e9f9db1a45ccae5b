// The thread count setting and the split of a batch among threads. Builds
// without std::thread (mingw-w64's win32 thread model, as the 32-bit
// Windows modules use) run every piece on the calling thread.
#include <cstdlib>

#include "core/parallel/pieces.h"

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define SOFTZONE_THREADS 0
#else
#define SOFTZONE_THREADS 1
#include <exception>
#include <thread>
#endif

namespace parallel {

namespace {

#if SOFTZONE_THREADS
// The setting as the environment gives it: a whole number 1..kMaxThreads
// in decimal, or 0 when there is none.
unsigned parseThreadSetting(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    if (value > kMaxThreads) return 0;
  }
  return static_cast<unsigned>(value);
}
#endif

// The setting's value when the process first asks for it.
unsigned readThreadSetting() {
#if SOFTZONE_THREADS
  const unsigned given = parseThreadSetting(std::getenv("SOFTZONE_NUM_THREADS"));
  if (given > 0) return given;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : (cores > kMaxThreads ? kMaxThreads : cores);
#else
  return 1;
#endif
}

}  // namespace

unsigned threadSetting() {
  static const unsigned setting = readThreadSetting();
  return setting;
}

std::size_t piecesFor(std::size_t count, unsigned threads, std::size_t minPiece) {
#if SOFTZONE_THREADS
  std::size_t pieces = threads > kMaxThreads ? kMaxThreads : threads;
  if (minPiece == 0) minPiece = 1;
  if (pieces > count / minPiece) pieces = count / minPiece;
  return pieces > 1 ? pieces : 1;
#else
  (void)count;
  (void)threads;
  (void)minPiece;
  return 1;
#endif
}

void runInPieces(std::size_t count, std::size_t pieces,
                 void (*task)(const void* context, std::size_t piece, std::size_t begin,
                              std::size_t end),
                 const void* context) {
#if SOFTZONE_THREADS
  if (pieces > kMaxThreads) pieces = kMaxThreads;
  if (pieces > 1) {
    auto bound = [&](std::size_t p) {
      return static_cast<std::size_t>(static_cast<unsigned long long>(count) * p / pieces);
    };
    std::thread workers[kMaxThreads];
    bool started[kMaxThreads] = {};
    for (std::size_t p = 1; p < pieces; ++p) {
      try {
        workers[p] = std::thread(task, context, p, bound(p), bound(p + 1));
        started[p] = true;
      } catch (const std::exception&) {
        started[p] = false;
      }
    }
    task(context, 0, 0, bound(1));
    for (std::size_t p = 1; p < pieces; ++p) {
      if (started[p]) {
        workers[p].join();
      } else {
        task(context, p, bound(p), bound(p + 1));
      }
    }
    return;
  }
#else
  (void)pieces;
#endif
  task(context, 0, 0, count);
}

}  // namespace parallel
