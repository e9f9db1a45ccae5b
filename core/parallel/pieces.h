// Splitting a batch of independent items among threads, for every part of
// the core that works on large batches (the zone index, the exact soft-data
// integrals), on a pool of threads that outlives a call.
//
// Rules a caller relies on:
//  - threadSetting() is the environment variable SOFTZONE_NUM_THREADS, read
//    on the first call only, when it is a whole number from 1 to kMaxThreads;
//    otherwise (unset, empty, 0, or not such a number) the number of cores,
//    at most kMaxThreads. It is 1 where the build has no threads (the 32-bit
//    Windows cross build, whose thread model has none);
//  - runInPieces cuts [0, count) into pieces in a fixed way and returns when
//    every piece has ended, so a task that writes only its own piece's
//    results gives the same results on any number of threads, whichever
//    thread runs which piece;
//  - the pieces run on the calling thread and on the pool: threadSetting()-1
//    threads, started by the first run of more than one piece and kept,
//    parked on a condition variable while there is no work; no run starts a
//    thread after that. A run of `threads` threads lets at most threads-1 of
//    the pool's threads take part. A thread that cannot be started leaves its
//    share to the others: every piece runs, whatever the system allows;
//  - a piece may throw: the pieces not yet begun are then skipped, and when
//    every piece that began has ended the run rethrows the exception of the
//    lowest-numbered piece that threw;
//  - runs from several threads at once are safe: one run at a time has the
//    pool, and a run that finds it taken (another host thread's, or a run
//    nested in a piece) runs its pieces on its own thread;
//  - stopPool() stops and joins the pool's threads (after the pieces they
//    are running); a later run starts them again. Never call it from a
//    piece. The fronts call it before their code is unloaded (a MEX module's
//    exit hook, Python's exit), and it runs at the latest when the program or
//    library is unloaded;
//  - a process forked while the pool exists has none of its threads: the
//    fronts call prepareFork, parentAfterFork and childAfterFork around a
//    fork (pthread_atfork), and the child then starts a pool of its own on
//    its first run;
//  - interrupts: a front installs an InterruptCheck on its calling thread
//    for the span of a call; the interruptible runs (runInChunks, forChunks)
//    ask it between the calling thread's pieces and while that thread waits
//    for the others, and stop handing out pieces once it says so. Plain runs
//    (runInPieces) and runs nested in a piece never stop early.
#ifndef CORE_PARALLEL_PIECES_H
#define CORE_PARALLEL_PIECES_H

#include <cstddef>

namespace parallel {

constexpr unsigned kMaxThreads = 256;

// The most pieces a run hands to the pool; a run of more runs on the calling
// thread alone. chunksFor never gives more.
constexpr std::size_t kMaxChunks = (std::size_t{1} << 20) - 1;

// The thread count a computation uses when its caller gives none.
unsigned threadSetting();

// How many pieces runInPieces cuts count items into: at most threads (and
// kMaxThreads), each of at least minPiece items, and 1 where the build has
// no threads.
std::size_t piecesFor(std::size_t count, unsigned threads, std::size_t minPiece);

// The task of a run: the items [begin, end) of piece `piece`.
using Task = void (*)(const void* context, std::size_t piece, std::size_t begin, std::size_t end);

// Runs task(context, piece, begin, end) for each of the pieces of [0, count)
// (piece p is [p * count / pieces, (p + 1) * count / pieces)) on the calling
// thread and up to pieces - 1 of the pool's threads; returns when all have
// ended.
void runInPieces(std::size_t count, std::size_t pieces, Task task, const void* context);

// runInPieces with a callable f(piece, begin, end).
template <class F>
void forPieces(std::size_t count, std::size_t pieces, const F& f) {
  runInPieces(
      count, pieces,
      [](const void* context, std::size_t piece, std::size_t begin, std::size_t end) {
        (*static_cast<const F*>(context))(piece, begin, end);
      },
      &f);
}

// A front's check for a pending interrupt (a signal its host has caught),
// installed on the thread that constructs it until it is destroyed; checks
// nest, the innermost applies. pending(context) is called on that thread
// only, as often as between two pieces: it should be cheap or limit its own
// rate. It returns true to stop the run, or throws (the host's own interrupt
// exception, say), which stops the run as true does and is rethrown from it
// once the begun pieces have ended.
class InterruptCheck {
 public:
  using Pending = bool (*)(void* context);
  InterruptCheck(Pending pending, void* context);
  ~InterruptCheck();
  InterruptCheck(const InterruptCheck&) = delete;
  InterruptCheck& operator=(const InterruptCheck&) = delete;

  // True once pending has returned true on a run under this check.
  bool interrupted() const { return interrupted_; }

  // Asks pending; records and returns its answer. For the runner.
  bool poll();

  // The check installed on the calling thread, or null.
  static InterruptCheck* current();

 private:
  Pending pending_;
  void* context_;
  bool interrupted_ = false;
  InterruptCheck* outer_;
};

// How many pieces an interruptible run of count items cuts them into: 1 when
// a single thread would do (piecesFor gives 1) and no InterruptCheck is
// installed on the calling thread; otherwise pieces of about `chunk` items
// (at least 1), so that the check is asked often and the threads share the
// work as it comes, never fewer than piecesFor gives and never more than
// kMaxChunks (larger pieces then).
std::size_t chunksFor(std::size_t count, unsigned threads, std::size_t minPiece, std::size_t chunk);

// Runs the pieces as runInPieces does, on the calling thread and at most
// threads - 1 of the pool's threads, and asks the calling thread's
// InterruptCheck, if any, between its pieces and while it waits: once the
// check says stop, no further piece begins. Returns true when every piece
// ran, false when the check stopped the run (the pieces not run have not
// written their results).
bool runInChunks(std::size_t count, std::size_t pieces, unsigned threads, Task task, const void* context);

// runInChunks of chunksFor(count, threads, minPiece, chunk) pieces with a
// callable f(begin, end), on as many threads as piecesFor gives (each takes
// at least minPiece items' worth of work).
template <class F>
bool forChunks(std::size_t count, unsigned threads, std::size_t minPiece, std::size_t chunk, const F& f) {
  return runInChunks(
      count, chunksFor(count, threads, minPiece, chunk),
      static_cast<unsigned>(piecesFor(count, threads, minPiece)),
      [](const void* context, std::size_t, std::size_t begin, std::size_t end) {
        (*static_cast<const F*>(context))(begin, end);
      },
      &f);
}

// Stops the pool and joins its threads; see the rules above.
void stopPool();

// The pool's threads running now (0 before the first run that wants more
// than one thread, after stopPool, and where the build has no threads).
unsigned poolThreads();

// Around a fork: the parent's thread that forks calls prepareFork before,
// then parentAfterFork in the parent and childAfterFork in the child, which
// forgets the parent's pool (its threads do not exist there) without touching
// it.
void prepareFork();
void parentAfterFork();
void childAfterFork();

}  // namespace parallel

#endif
