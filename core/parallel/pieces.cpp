// The thread count setting, the split of a batch among threads and the pool
// that runs the pieces. Builds without std::thread (mingw-w64's win32 thread
// model, as the 32-bit Windows modules use) run every piece on the calling
// thread.
//
// The pool hands out a run's pieces through one 64-bit ticket: the run's
// serial number, its number of pieces and the next piece not yet taken. A
// thread takes a piece by a compare-and-swap that raises the next piece, so
// a piece is taken once; a thread that holds the ticket of a run that has
// ended fails its swap (the ticket has changed) and takes nothing, and one
// whose swap succeeds took a piece of the run the ticket describes, the run
// of the pool's fields. A run ends when its count of pieces not yet ended
// reaches 0; skipping the rest (an exception, an interrupt) takes every
// piece left in one swap and subtracts them from that count. Idle threads
// spin briefly on the ticket, then park on a condition variable; the calling
// thread does the same for the end of its run.
#include <cstdlib>

#include "core/parallel/pieces.h"

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define SOFTZONE_THREADS 0
#else
#define SOFTZONE_THREADS 1
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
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

// The first item of piece p of pieces over count items: p * count / pieces,
// computed without the product's overflow.
std::size_t boundOf(std::size_t count, std::size_t pieces, std::size_t p) {
  const std::size_t q = count / pieces;
  const unsigned long long r = count % pieces;
  return p * q + static_cast<std::size_t>(static_cast<unsigned long long>(p) * r / pieces);
}

#if SOFTZONE_THREADS
thread_local InterruptCheck* tlsCheck = nullptr;
#else
InterruptCheck* tlsCheck = nullptr;
#endif

// While a piece runs on the thread that installed a check, the check is
// hidden: a run nested in the piece runs whole, so that the piece never
// sees results a stopped run left unwritten.
class InPiece {
 public:
  InPiece() : saved_(tlsCheck) { tlsCheck = nullptr; }
  ~InPiece() { tlsCheck = saved_; }
  InPiece(const InPiece&) = delete;
  InPiece& operator=(const InPiece&) = delete;

 private:
  InterruptCheck* saved_;
};

// The pieces one after the other on the calling thread, the check (if any)
// asked between them; false when it stopped them. An exception ends the run.
bool runHere(std::size_t count, std::size_t pieces, Task task, const void* context,
             InterruptCheck* check) {
  for (std::size_t p = 0; p < pieces; ++p) {
    if (check != nullptr && p > 0 && check->poll()) return false;
    const InPiece hidden;
    task(context, p, boundOf(count, pieces, p), boundOf(count, pieces, p + 1));
  }
  return true;
}

#if SOFTZONE_THREADS

using Clock = std::chrono::steady_clock;

// How long an idle thread watches the ticket before it parks, and how long
// the calling thread watches its run's count before it parks: long enough to
// catch the next call of a loop of calls without a wake-up, short enough to
// cost little on a shared machine.
constexpr auto kIdleSpin = std::chrono::microseconds(100);
constexpr auto kEndSpin = std::chrono::microseconds(100);
// How often a parked calling thread wakes to ask its interrupt check.
constexpr auto kCheckPeriod = std::chrono::milliseconds(2);

// A hint to the processor that this is a spin loop.
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("yield");
#endif
}

// Spins until done() holds or the budget has passed; the last answer of done.
template <class Done>
bool spinFor(Clock::duration budget, Done done) {
  const Clock::time_point until = Clock::now() + budget;
  for (unsigned i = 1;; ++i) {
    if (done()) return true;
    cpuRelax();
    if ((i & 63u) == 0 && Clock::now() >= until) return done();
  }
}

// The ticket's fields: the serial (24 bits, counting runs round), the
// pieces and the next piece (20 bits each).
constexpr std::uint64_t kField = (std::uint64_t{1} << 20) - 1;
static_assert(kMaxChunks == kField, "a ticket holds kMaxChunks pieces");
std::uint32_t serialOf(std::uint64_t ticket) { return static_cast<std::uint32_t>(ticket >> 40); }
std::size_t piecesOf(std::uint64_t ticket) { return static_cast<std::size_t>((ticket >> 20) & kField); }
std::size_t nextOf(std::uint64_t ticket) { return static_cast<std::size_t>(ticket & kField); }
std::uint64_t ticketOf(std::uint32_t serial, std::size_t pieces, std::size_t next) {
  return (static_cast<std::uint64_t>(serial & 0xffffffu) << 40) | (static_cast<std::uint64_t>(pieces) << 20) |
         static_cast<std::uint64_t>(next);
}

// The pool: its threads and the one run they serve. The run's fields are
// written by the calling thread before it publishes the ticket and read by a
// thread after it has taken a piece, so they are those of the run it took
// the piece of (atomics only because a thread with an old ticket may read
// them before its swap fails).
struct Pool {
  std::mutex m;                   // parking, the failure record
  std::condition_variable wake;   // the parked idle threads
  std::condition_variable ended;  // the parked calling thread
  std::vector<std::thread>* workers = nullptr;  // under the control mutex
  bool started = false;                         // under the control mutex
  std::atomic<bool> isStarted{false};
  std::atomic<bool> stopping{false};
  std::atomic<bool> busy{false};  // a run has the pool
  std::atomic<unsigned> sleepers{0};
  std::atomic<bool> callerParked{false};

  std::atomic<std::uint64_t> ticket{0};
  std::atomic<Task> task{nullptr};
  std::atomic<const void*> context{nullptr};
  std::atomic<std::size_t> count{0};
  std::atomic<unsigned> admitted{0};  // threads numbered below it take part
  std::atomic<std::size_t> remaining{0};
  std::exception_ptr failure;   // under m
  std::size_t failedPiece = 0;  // under m
};

// Starting, stopping and forking are serialised by this mutex; the pool
// lives in static storage that is never destroyed (a process forked from
// a parent builds a fresh pool over it), so that no thread can meet a
// destroyed pool while the program ends.
std::mutex gControl;
alignas(Pool) unsigned char gPoolStorage[sizeof(Pool)];
std::atomic<Pool*> gPool{nullptr};
// The thread handles of the pools that forks left behind, kept so that they
// stay reachable (the fresh pool is built over the old one's storage).
std::vector<std::thread>* gForsaken[16] = {};

// The pool, built on first use.
Pool* thePool() {
  Pool* p = gPool.load(std::memory_order_acquire);
  if (p != nullptr) return p;
  std::lock_guard<std::mutex> lock(gControl);
  p = gPool.load(std::memory_order_relaxed);
  if (p == nullptr) {
    p = new (gPoolStorage) Pool;
    gPool.store(p, std::memory_order_release);
  }
  return p;
}

// Wakes the calling thread if it has parked; called by whoever ends the run.
void endPieces(Pool& p, std::size_t k) {
  if (p.remaining.fetch_sub(k) == k && p.callerParked.load()) {
    std::lock_guard<std::mutex> lock(p.m);
    p.ended.notify_all();
  }
}

// Takes the next piece of the run with this serial into n (and its number
// of pieces into pieces); false when the run has none left or has ended.
bool takePiece(Pool& p, std::uint32_t serial, std::size_t& n, std::size_t& pieces) {
  std::uint64_t t = p.ticket.load(std::memory_order_acquire);
  for (;;) {
    if (serialOf(t) != serial || nextOf(t) >= piecesOf(t)) return false;
    if (p.ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire)) break;
  }
  n = nextOf(t);
  pieces = piecesOf(t);
  return true;
}

// Takes every piece of the run not yet taken, so that none of them begins.
void skipRest(Pool& p, std::uint32_t serial) {
  std::uint64_t t = p.ticket.load(std::memory_order_acquire);
  for (;;) {
    const std::size_t pieces = piecesOf(t);
    if (serialOf(t) != serial || nextOf(t) >= pieces) return;
    if (p.ticket.compare_exchange_weak(t, ticketOf(serial, pieces, pieces), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      endPieces(p, pieces - nextOf(t));
      return;
    }
  }
}

// Runs piece n of the run with this serial and pieces; an exception is
// recorded (the lowest-numbered piece's is kept) and skips the pieces not
// yet begun.
void runPiece(Pool& p, std::uint32_t serial, std::size_t n, std::size_t pieces) {
  const std::size_t count = p.count.load(std::memory_order_relaxed);
  try {
    p.task.load(std::memory_order_relaxed)(p.context.load(std::memory_order_relaxed), n,
                                           boundOf(count, pieces, n), boundOf(count, pieces, n + 1));
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(p.m);
      if (!p.failure || n < p.failedPiece) {
        p.failure = std::current_exception();
        p.failedPiece = n;
      }
    }
    skipRest(p, serial);
  }
  endPieces(p, 1);
}

// Wakes one parked thread, which wakes the others (awaitRun): waking them
// all costs the waker about 10 us a thread on a virtual machine, which the
// calling thread should not spend before its own first piece. A thread that
// found no run before the ticket changed is waiting by the time the mutex is
// free, so the mutex need not be held for the wake-up itself.
void wakeOne(Pool& p) {
  { std::lock_guard<std::mutex> lock(p.m); }
  p.wake.notify_one();
}

// Waits until the ticket shows a run after `seen` or the pool stops; the
// ticket then. A thread woken for a run that still has pieces to hand out
// wakes the other parked threads.
std::uint64_t awaitRun(Pool& p, std::uint32_t seen) {
  std::uint64_t t = 0;
  auto news = [&] {
    t = p.ticket.load();
    return serialOf(t) != seen || p.stopping.load();
  };
  if (spinFor(kIdleSpin, news)) return t;
  p.sleepers.fetch_add(1);
  {
    std::unique_lock<std::mutex> lock(p.m);
    p.wake.wait(lock, news);
  }
  if (p.sleepers.fetch_sub(1) > 1) {
    const std::uint64_t now = p.ticket.load();
    if (serialOf(now) == serialOf(t) && nextOf(now) < piecesOf(now)) p.wake.notify_all();
  }
  return t;
}

// A pool thread: number `index` (from 1), serving runs that admit it until
// the pool stops, finishing the piece it runs first.
void serve(Pool* p, unsigned index, std::uint32_t seen) {
  for (;;) {
    const std::uint64_t t = awaitRun(*p, seen);
    if (p->stopping.load()) return;
    seen = serialOf(t);
    if (index >= p->admitted.load(std::memory_order_relaxed)) continue;
    std::size_t n = 0;
    std::size_t pieces = 0;
    while (!p->stopping.load(std::memory_order_relaxed) && takePiece(*p, seen, n, pieces)) {
      runPiece(*p, seen, n, pieces);
    }
  }
}

// Starts the pool's threads, threadSetting() - 1 of them, as many as the
// system allows; each looks at the ticket first, so it joins a run already
// published. Called under the control mutex.
void start(Pool& p) {
  const unsigned want = threadSetting() - 1;
  if (p.workers == nullptr) p.workers = new (std::nothrow) std::vector<std::thread>();
  if (p.workers != nullptr) {
    const std::uint32_t seen = (serialOf(p.ticket.load()) - 1) & 0xffffffu;
    try {
      p.workers->reserve(want);
      for (unsigned i = 1; i <= want; ++i) p.workers->emplace_back(serve, &p, i, seen);
    } catch (...) {
      // Fewer threads than asked: the others and the calling thread share the work.
    }
  }
  p.started = true;
  p.isStarted.store(true, std::memory_order_release);
}

// Asks the check, if it has not yet stopped the run; an exception it throws
// is kept in thrown. True when the run is to stop.
bool asks(InterruptCheck* check, bool& stopped, std::exception_ptr& thrown) {
  if (check == nullptr || stopped) return stopped;
  try {
    stopped = check->poll();
  } catch (...) {
    thrown = std::current_exception();
    stopped = true;
  }
  return stopped;
}

// The run on the pool, which the caller has taken (busy): publishes it,
// takes pieces itself, waits for the rest, gives the pool back and rethrows
// what a piece or the check threw. False when the check stopped it.
bool runOnPool(Pool& p, std::size_t count, std::size_t pieces, unsigned threads, Task task,
               const void* context, InterruptCheck* check) {
  p.task.store(task, std::memory_order_relaxed);
  p.context.store(context, std::memory_order_relaxed);
  p.count.store(count, std::memory_order_relaxed);
  p.admitted.store(threads, std::memory_order_relaxed);
  p.remaining.store(pieces, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(p.m);
    p.failure = nullptr;
  }
  const std::uint32_t serial = (serialOf(p.ticket.load(std::memory_order_relaxed)) + 1) & 0xffffffu;
  p.ticket.store(ticketOf(serial, pieces, 0));
  if (p.sleepers.load() > 0) wakeOne(p);
  if (!p.isStarted.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(gControl);
    if (!p.started) start(p);
  }

  bool stopped = false;
  std::exception_ptr thrown;
  std::size_t n = 0;
  std::size_t taken = 0;
  while (!asks(check, stopped, thrown) && takePiece(p, serial, n, taken)) {
    const InPiece hidden;
    runPiece(p, serial, n, taken);
  }
  if (stopped) skipRest(p, serial);

  auto allEnded = [&] { return p.remaining.load() == 0; };
  if (!spinFor(kEndSpin, allEnded)) {
    p.callerParked.store(true);
    std::unique_lock<std::mutex> lock(p.m);
    while (!allEnded()) {
      if (check == nullptr || stopped) {
        p.ended.wait(lock, allEnded);
      } else if (!p.ended.wait_for(lock, kCheckPeriod, allEnded)) {
        lock.unlock();
        if (asks(check, stopped, thrown)) skipRest(p, serial);
        lock.lock();
      }
    }
    p.callerParked.store(false);
  }

  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(p.m);
    failure = p.failure;
    p.failure = nullptr;
  }
  p.busy.store(false, std::memory_order_release);
  if (thrown) std::rethrow_exception(thrown);
  if (failure) std::rethrow_exception(failure);
  return !stopped;
}

// Stops the pool's threads when the library or program is unloaded, if a
// front has not done so before.
struct PoolKeeper {
  ~PoolKeeper() { stopPool(); }
};
PoolKeeper gKeeper;

#endif  // SOFTZONE_THREADS

// Any run: on the pool when it is free and the run has more than one piece
// and thread, else on the calling thread.
bool run(std::size_t count, std::size_t pieces, unsigned threads, Task task, const void* context,
         InterruptCheck* check) {
  if (pieces == 0) return true;
  // A check that has fired, or fires now, stops the run before any piece.
  if (check != nullptr && check->poll()) return false;
#if SOFTZONE_THREADS
  if (threads > kMaxThreads) threads = kMaxThreads;
  if (pieces > 1 && pieces <= kMaxChunks && threads > 1 && threadSetting() > 1) {
    Pool* p = thePool();
    if (!p->busy.exchange(true, std::memory_order_acquire)) {
      return runOnPool(*p, count, pieces, threads, task, context, check);
    }
  }
#else
  (void)threads;
#endif
  return runHere(count, pieces, task, context, check);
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

std::size_t chunksFor(std::size_t count, unsigned threads, std::size_t minPiece, std::size_t chunk) {
  const std::size_t pieces = piecesFor(count, threads, minPiece);
  if (pieces == 1 && tlsCheck == nullptr) return 1;
  if (chunk == 0) chunk = 1;
  std::size_t chunks = count / chunk + (count % chunk != 0 ? 1 : 0);
  if (chunks > kMaxChunks) chunks = kMaxChunks;
  return chunks > pieces ? chunks : pieces;
}

void runInPieces(std::size_t count, std::size_t pieces, Task task, const void* context) {
  if (pieces > kMaxThreads) pieces = kMaxThreads;
  run(count, pieces, static_cast<unsigned>(pieces), task, context, nullptr);
}

bool runInChunks(std::size_t count, std::size_t pieces, unsigned threads, Task task, const void* context) {
  return run(count, pieces, threads, task, context, tlsCheck);
}

InterruptCheck::InterruptCheck(Pending pending, void* context)
    : pending_(pending), context_(context), outer_(tlsCheck) {
  tlsCheck = this;
}

InterruptCheck::~InterruptCheck() { tlsCheck = outer_; }

bool InterruptCheck::poll() {
  if (!interrupted_ && pending_(context_)) interrupted_ = true;
  return interrupted_;
}

InterruptCheck* InterruptCheck::current() { return tlsCheck; }

void stopPool() {
#if SOFTZONE_THREADS
  std::lock_guard<std::mutex> control(gControl);
  Pool* p = gPool.load(std::memory_order_acquire);
  if (p == nullptr || !p->started) return;
  p->stopping.store(true);
  {
    std::lock_guard<std::mutex> lock(p->m);
    p->wake.notify_all();
  }
  if (p->workers != nullptr) {
    for (std::thread& w : *p->workers) w.join();
    delete p->workers;
    p->workers = nullptr;
  }
  p->started = false;
  p->isStarted.store(false, std::memory_order_release);
  p->stopping.store(false);
#endif
}

unsigned poolThreads() {
#if SOFTZONE_THREADS
  std::lock_guard<std::mutex> control(gControl);
  Pool* p = gPool.load(std::memory_order_acquire);
  return p != nullptr && p->workers != nullptr ? static_cast<unsigned>(p->workers->size()) : 0;
#else
  return 0;
#endif
}

void prepareFork() {
#if SOFTZONE_THREADS
  gControl.lock();
#endif
}

void parentAfterFork() {
#if SOFTZONE_THREADS
  gControl.unlock();
#endif
}

void childAfterFork() {
#if SOFTZONE_THREADS
  // The parent's pool, its threads' handles and whatever its mutexes and
  // condition variables held are left as they are (none of its threads
  // exists here); a fresh pool is built over it on the first run.
  Pool* p = gPool.load(std::memory_order_acquire);
  if (p != nullptr && p->workers != nullptr) {
    for (std::vector<std::thread>*& slot : gForsaken) {
      if (slot == nullptr) {
        slot = p->workers;
        break;
      }
    }
  }
  gPool.store(nullptr, std::memory_order_release);
  gControl.unlock();
#endif
}

}  // namespace parallel
