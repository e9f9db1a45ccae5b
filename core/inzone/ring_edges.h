// The edges of inzone's polygon: rings given as vertex lists xv, yv in which a
// vertex whose x is NaN ends one ring and starts the next, each ring closed
// from its first vertex back to its last. With no NaN in xv the vertices are
// one ring, in Octave's inpolygon's own order.
//
// Rules a caller relies on:
//  - An edge's first end (x1, y1) is the vertex at which inpolygon's loop
//    stands (its i), the second (x2, y2) the one before it in the ring (its
//    j): ring a..b gives (a, b), then (k, k - 1) for k = a + 1 .. b. A ring of
//    one vertex gives one edge from the vertex to itself.
//  - Edges with a NaN ordinate at either end are left out: no point lies in
//    their ordinate range, so under inpolygon's rules they change nothing.
//    A NaN in yv alone does not separate rings.
//  - ringEdgeCount(xv, yv, n) is the number that fillRingEdges writes, at
//    most n; both read xv[0..n-1] and yv[0..n-1] only.
#ifndef CORE_INZONE_RING_EDGES_H
#define CORE_INZONE_RING_EDGES_H

#include <cstddef>

namespace inzone {

// One edge, its first end the vertex the rules measure from.
struct Edge {
  double x1, y1, x2, y2;
};

// How many edges the rings of the n vertices give.
std::size_t ringEdgeCount(const double* xv, const double* yv, std::size_t n);

// Writes the edges of the rings into edges, ring by ring, and returns their
// number.
std::size_t fillRingEdges(const double* xv, const double* yv, std::size_t n, Edge* edges);

}  // namespace inzone

#endif  // CORE_INZONE_RING_EDGES_H
