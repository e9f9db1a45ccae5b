// The edges of inzone's polygon: rings given as vertex lists xv, yv in which a
// vertex whose x is NaN ends one ring and starts the next, each ring closed
// from its first vertex back to its last. With no NaN in xv the vertices are
// one ring, in Octave's inpolygon's own order.
//
// Rules a caller relies on:
//  - The edges are written as the zone index takes them (zone_index.h): two
//    vertex numbers per edge, counted from 1 and stored as doubles. An edge's
//    first end is the vertex at which inpolygon's loop stands (its i), the
//    second the one before it in the ring (its j): ring a..b gives (a, b),
//    then (k, k - 1) for k = a + 1 .. b. A ring of one vertex gives one edge
//    from the vertex to itself.
//  - Edges with a NaN ordinate at either end are left out: no point lies in
//    their ordinate range, so under inpolygon's rules they change nothing.
//    A NaN in yv alone does not separate rings.
//  - ringEdgeCount(xv, yv, n) is the number that fillRingEdges writes, at
//    most n; both read xv[0..n-1] and yv[0..n-1] only, and vertex numbers
//    are exact as doubles for any n below 2^53.
#ifndef CORE_INZONE_RING_EDGES_H
#define CORE_INZONE_RING_EDGES_H

#include <cstddef>

namespace inzone {

// How many edges the rings of the n vertices give.
std::size_t ringEdgeCount(const double* xv, const double* yv, std::size_t n);

// Writes the edges of the rings into ends (two numbers per edge), ring by
// ring, and returns their number.
std::size_t fillRingEdges(const double* xv, const double* yv, std::size_t n, double* ends);

}  // namespace inzone

#endif  // CORE_INZONE_RING_EDGES_H
