#include "core/inzone/ring_edges.h"

#include <cmath>

namespace inzone {

namespace {

// Calls emit(k, i, j) for edge k of the rings, i being the vertex the rules
// measure from and j the one before it in its ring; returns the number
// emitted. The vertices of a ring run from first to last, between separators.
template <class Emit>
std::size_t forEachRingEdge(const double* xv, const double* yv, std::size_t n, Emit emit) {
  std::size_t count = 0;
  // An edge counts only when both its ends have a number for their ordinate.
  auto edge = [&](std::size_t i, std::size_t j) {
    if (std::isnan(yv[i]) || std::isnan(yv[j])) return;
    emit(count, i, j);
    ++count;
  };
  std::size_t first = 0;
  while (first < n) {
    if (std::isnan(xv[first])) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < n && !std::isnan(xv[last + 1])) ++last;
    edge(first, last);
    for (std::size_t k = first + 1; k <= last; ++k) edge(k, k - 1);
    first = last + 1;
  }
  return count;
}

}  // namespace

std::size_t ringEdgeCount(const double* xv, const double* yv, std::size_t n) {
  return forEachRingEdge(xv, yv, n, [](std::size_t, std::size_t, std::size_t) {});
}

std::size_t fillRingEdges(const double* xv, const double* yv, std::size_t n, double* ends) {
  return forEachRingEdge(xv, yv, n, [&](std::size_t k, std::size_t i, std::size_t j) {
    ends[2 * k] = static_cast<double>(i + 1);
    ends[2 * k + 1] = static_cast<double>(j + 1);
  });
}

}  // namespace inzone
