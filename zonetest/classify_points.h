// classifyPoints: even-odd point-in-polygon classification with a boundary
// band, over an arbitrary edge set (several rings, holes and repeated edges are
// handled by the same rule).
//
// For every point it writes two bytes, each 0 or 1:
//  - on[i]: the point lies within the boundary band of some edge: inside the
//    edge's closed bounding box and |cross| < kZoneTol, where cross is the cross
//    product of the point's vectors to the edge's ends. The band's width in
//    distance is kZoneTol divided by the edge's length.
//  - in[i]: on[i], or the horizontal ray to xFar crosses an odd number of
//    edges. Only edges with ymin <= py < ymax cross (half-open at the top, so
//    horizontal edges never cross and a vertex on the ray counts once); an
//    intersection up to kZoneTol·(xFar - px) left of the point still counts.
// xFar is max(0, largest vertex x) + kZoneTol, over all vertices, used or not.
//
// Rules a caller relies on:
//  - Every edge end truncates to a vertex number in 1..Nnode (not verified).
//  - Only in[0..N-1] and on[0..N-1] are written.
//  - A point with a NaN coordinate gets 0 and 0 and visits no edge; infinite
//    coordinates follow the same rules (a point at infinity is outside any
//    closed ring) and never read outside the arrays.
//  - The scratch storage holds Nedge entries in every array; the kernel keeps
//    no state between calls.
#ifndef ZONETEST_CLASSIFY_POINTS_H
#define ZONETEST_CLASSIFY_POINTS_H

#include <cstdint>
#include <vector>

// Boundary tolerance, also added to the largest vertex x to give xFar.
constexpr double kZoneTol = 0x1.999954E169F90p-17;            // 1.2207e-5
// Bounds of the crossing parameter along the ray.
constexpr double kCrossLow = -0x1.999954E169F90p-17;          // -1.2207e-5
constexpr double kCrossHigh = 0x1.0000CCCCAA70Bp+0;           // 1.000012207

// The coordinates of one edge's two ends, in edge order.
struct Segment {
  double x1, y1, x2, y2;
};

// Eight parallel columns; row r of each describes the same edge.
struct EdgeTable {
  double* x1;
  double* y1;
  double* x2;
  double* y2;
  double* xmin;
  double* xmax;
  double* ymin;
  double* ymax;
};

// The scratch storage of one call, one entry per edge in each array.
struct ZoneScratch {
  Segment* segments;
  double* lowKey;
  double* highKey;
  EdgeTable byLow;   // rows in ascending ymin
  EdgeTable byHigh;  // rows in ascending ymax
  std::int32_t* perm;
};

// Classifies N points (x, y pairs) against the edges (pairs of 1-based vertex
// numbers stored as doubles) between the Nnode vertices.
void classifyPoints(const double* points, std::int32_t N, const double* vertices,
                    std::int32_t Nnode, const double* edges, std::int32_t Nedge,
                    std::uint8_t* in, std::uint8_t* on, const ZoneScratch& scratch);

// Scratch storage owned by ordinary containers, for use without a host.
struct OwnedZoneScratch {
  explicit OwnedZoneScratch(std::int32_t Nedge);
  ZoneScratch view();

 private:
  std::vector<Segment> segments_;
  std::vector<double> columns_;  // the two keys and the sixteen table columns
  std::vector<std::int32_t> perm_;
};

#endif  // ZONETEST_CLASSIFY_POINTS_H
