// The polygons and point clouds the zonetest benchmarks measure, shared by the
// Google Benchmark programs and the side-by-side table.
#ifndef BENCH_BENCH_SHAPES_H
#define BENCH_BENCH_SHAPES_H

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A polygon as rings of vertices, and the same as zonetest's inputs.
struct Shape {
  std::string name;
  std::vector<std::vector<double>> rings;  // each ring: x, y pairs, not closed
  std::vector<double> node;                // all vertices, ring after ring
  std::vector<double> edge;                // 1-based vertex pairs, ring after ring
  bool defaultRing = false;                // one ring in order: zonetest needs no edge list
  bool separateRings = false;              // the rings are separate polygons, not holes
  std::int32_t nodeCount() const { return static_cast<std::int32_t>(node.size() / 2); }
  std::int32_t edgeCount() const { return static_cast<std::int32_t>(edge.size() / 2); }
};

// The sine star r = 1 + 0.3 sin(8t) with E vertices at t = 2 pi k / E.
Shape sineStar(int E);

// A disc of outerEdges edges with holes x holesY round holes of holeEdges
// edges each, given as an edge list.
Shape discWithHoles(int outerEdges, int holesX, int holesY, int holeEdges);

// A comb of teeth teeth standing on a base: every tooth's two vertical edges
// start at ordinate 0 and end at 1, so that a point at mid-height has about
// half the edges to its left or right.
Shape comb(int teeth);

// A border as `gmt coast -E<code> -M` prints it (segments after '>' lines,
// each closed by repeating its first vertex): the largest segment as one ring
// (largestOnly), or every segment as a ring of one edge list (islands as
// separate polygons). An empty shape when the file cannot be read.
Shape gmtBorder(const std::string& path, const std::string& name, bool largestOnly);

// A stretched shape: a zigzag of m vertices along [0, 10] x [0, 1e-3] closed
// through two far vertices at height 1e6, so that one far vertex stretches
// the ordinate range over the dense cluster.
Shape farZigzag(int m);

// A clustered shape: a ring of m tiny edges round the ellipse inscribed in
// [0, 1] x [0, 1e-3], with a spike of two tall edges up to height 1e6.
Shape tallAndCluster(int m);

// A spiral band of E edges whose turns shrink geometrically, crowding most
// edges into a small part of the range.
Shape shrinkingSpiral(int E);

// N points uniform over the shape's bounding box grown by 10% of its width
// and height on every side; x, y pairs.
std::vector<double> uniformPoints(const Shape& shape, std::int32_t N, std::uint64_t seed);

// About N points on a regular lattice over the same box (rows of equal
// spacing, as many columns as rows).
std::vector<double> gridPoints(const Shape& shape, std::int32_t N);

// N points uniform over the box [x0, x1] x [y0, y1].
std::vector<double> boxPoints(double x0, double x1, double y0, double y1, std::int32_t N,
                              std::uint64_t seed);

}  // namespace bench

#endif  // BENCH_BENCH_SHAPES_H
