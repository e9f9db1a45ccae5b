// Splitting a batch of independent items among threads, for every part of
// the core that works on large batches (the zone index, the exact soft-data
// integrals).
//
// Rules a caller relies on:
//  - threadSetting() is the environment variable SOFTZONE_NUM_THREADS, read
//    on the first call only, when it is a whole number from 1 to kMaxThreads;
//    otherwise (unset, empty, 0, or not such a number) the number of cores,
//    at most kMaxThreads. It is 1 where the build has no threads (the 32-bit
//    Windows cross build, whose thread model has none);
//  - runInPieces cuts [0, count) into pieces in a fixed way and returns when
//    every piece has run, so a task that writes only its own piece's results
//    gives the same results on any number of threads;
//  - a thread that cannot be started leaves its piece to the calling thread:
//    every piece runs, whatever the system allows;
//  - the task must not throw (catch inside it and report after the call).
#ifndef CORE_PARALLEL_PIECES_H
#define CORE_PARALLEL_PIECES_H

#include <cstddef>

namespace parallel {

constexpr unsigned kMaxThreads = 256;

// The thread count a computation uses when its caller gives none.
unsigned threadSetting();

// How many pieces runInPieces cuts count items into: at most threads (and
// kMaxThreads), each of at least minPiece items, and 1 where the build has
// no threads.
std::size_t piecesFor(std::size_t count, unsigned threads, std::size_t minPiece);

// Runs task(context, piece, begin, end) for each of the pieces of [0, count)
// (piece p is [p * count / pieces, (p + 1) * count / pieces)), each on a
// thread of its own but piece 0, which the calling thread takes; returns when
// all have ended.
void runInPieces(std::size_t count, std::size_t pieces,
                 void (*task)(const void* context, std::size_t piece, std::size_t begin,
                              std::size_t end),
                 const void* context);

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

}  // namespace parallel

#endif
