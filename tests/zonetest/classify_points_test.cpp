// classifyPoints: the classification tables of small polygons, the constants,
// and a differential test against the plain reference of the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "zone_fixtures.h"

namespace {

using zonefix::Flags;
using zonefix::Pt;

// Checks the two flags a point gets against a set of edges: on, for a point within tolerance of an
// edge, and in, for an odd number of crossings or a point that is on. The table and random tests
// follow one path: build vertices, edges as pairs of vertex numbers and points, flatten them,
// classify all points in one call and compare the answers by index. Expected flags come from a
// fixed table or, for random input, from zonefix::reference. The tests share only constant data,
// so they can run in any order.
std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Comparing bits rather than values makes a change in the last place fail. kCrossLow differs from
// kZoneTol only in the sign bit, so the accepted crossing range is [0, 1] widened by the same
// tolerance at both ends.
TEST(ZoneConstants, HaveTheirBitPatterns) {
  EXPECT_EQ(bits(kZoneTol), 0x3EE999954E169F90u);
  EXPECT_EQ(bits(kCrossLow), 0xBEE999954E169F90u);
  EXPECT_EQ(bits(kCrossHigh), 0x3FF0000CCCCAA70Bu);
  EXPECT_EQ(1.0 + kZoneTol, kCrossHigh);
}

// The expected flags are listed as {in, on}. A boundary point is {1, 1}, since on implies in.
struct PointCase {
  Pt p;
  Flags expected;
};

// Edges are flat pairs of 1-based vertex numbers, so {1, 2, 2, 3} means two edges.
struct PolygonCase {
  const char* name;
  std::vector<Pt> vertices;
  std::vector<double> edges;  // empty: the default ring
  std::vector<PointCase> points;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

const std::vector<PolygonCase>& polygonCases() {
  // The triangle rows straddle two limits of about 1.2207e-5. At (1, 1.000005) the slanted edge's
  // cross product is -1e-5, so the point is on. At (1, 1.00001) it is -2e-5, too large for on, but
  // the crossing parameter is about -1e-5 and still counts, giving {1, 0}. At (1, 1.00002) the
  // parameter is about -2e-5 and nothing counts. The cross product grows with the edge, so in the
  // large triangle an offset of 0.01 gives -20 and is not on.
  static const std::vector<PolygonCase> cases = {
      {"unit square",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {},
       {{{0.5, 0.5}, {1, 0}},
        {{2, 0.5}, {0, 0}},
        {{1, 0.5}, {1, 1}},
        {{0, 0}, {1, 1}},
        {{0.5, 1}, {1, 1}},
        {{1 + 1e-9, 0.5}, {0, 0}},
        {{1 - 1e-9, 0.5}, {1, 0}},
        {{-1, 0}, {0, 0}},
        {{-1, 1}, {0, 0}},
        {{nan, 0.5}, {0, 0}},
        {{0.5, nan}, {0, 0}},
        {{inf, 0.5}, {0, 0}},
        {{-inf, 0.5}, {0, 0}},
        {{0.5, inf}, {0, 0}},
        {{0.5, -inf}, {0, 0}}}},
      {"triangle",
       {{0, 0}, {2, 0}, {0, 2}},
       {},
       {{{1, 1}, {1, 1}},
        {{1, 1.000005}, {1, 1}},
        {{1, 1.00001}, {1, 0}},
        {{1, 1.00002}, {0, 0}}}},
      {"large triangle",
       {{0, 0}, {2000, 0}, {0, 2000}},
       {},
       {{{1000, 1000.01}, {1, 0}},
        {{1000, 1000.02}, {0, 0}},
        {{1000, 1000.000000005}, {1, 1}}}},
      {"square with a square hole",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}},
       {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5},
       {{{2, 2}, {0, 0}}, {{0.5, 2}, {1, 0}}, {{1, 2}, {1, 1}}, {{3.5, 3.5}, {1, 0}}}},
      {"an edge from a vertex to itself marks only that point",
       {{0, 0}, {4, 0}, {4, 4}, {1, 3}, {3, 1}},
       {1, 2, 2, 3, 3, 1, 4, 4, 5, 5},
       {{{1, 3}, {1, 1}}, {{1.5, 3}, {0, 0}}, {{0.5, 3}, {0, 0}},
        {{3, 1}, {1, 1}}, {{3.5, 1}, {1, 0}}, {{2.5, 1}, {1, 0}}}},
      {"an edge listed twice cancels",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {1, 2, 2, 3, 3, 4, 4, 1, 2, 3},
       {{{0.5, 0.5}, {0, 0}}, {{1, 0.5}, {1, 1}}}},
      {"two vertices: the segment twice",
       {{0, 0}, {2, 1}},
       {},
       {{{1, 0.5}, {1, 1}}, {{2, 1}, {1, 1}}, {{1, 0.6}, {0, 0}}, {{-1, 0.5}, {0, 0}}}},
      {"one vertex",
       {{3, 4}},
       {},
       {{{3, 4}, {1, 1}}, {{3, 4.1}, {0, 0}}, {{2, 4}, {0, 0}}}},
      {"no edges",
       {{0, 0}, {1, 0}, {1, 1}},
       {0, 0},  // replaced by an empty list below
       {{{0.5, 0.2}, {0, 0}}, {{0, 0}, {0, 0}}}},
      {"unused vertices still set xFar",
       {{0, 0}, {2, 0}, {0, 2}, {100, 0}},
       {1, 2, 2, 3, 3, 1},
       // the crossing 1e-4 left of the point lies within 1.2207e-5 * (xFar - 1)
       {{{1, 1.0001}, {1, 0}}, {{1, 1.002}, {0, 0}}}},
      {"without the far vertex the band is narrow",
       {{0, 0}, {2, 0}, {0, 2}},
       {},
       {{{1, 1.0001}, {0, 0}}}},
  };
  return cases;
}

TEST(ClassifyPoints, ClassifiesTheTablePolygons) {
  for (const PolygonCase& c : polygonCases()) {
    const std::vector<double> vertices = zonefix::flatten(c.vertices);
    // An empty list already stands for the default ring, so the case without edges needs a marker.
    // Vertex numbers start at 1, so a leading 0 cannot be a real edge.
    std::vector<double> edges = c.edges.empty() ? zonefix::ring(c.vertices.size()) : c.edges;
    if (c.edges.size() == 2 && c.edges[0] == 0) edges.clear();
    std::vector<Pt> pts;
    for (const PointCase& pc : c.points) pts.push_back(pc.p);
    const std::vector<Flags> got = zonefix::classify(vertices, edges, pts);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(got[i].in, c.points[i].expected.in) << c.name << " point " << i;
      EXPECT_EQ(got[i].on, c.points[i].expected.on) << c.name << " point " << i;
    }
  }
}

TEST(ClassifyPoints, WritesOnlyTheFirstNElements) {
  const std::vector<double> vertices = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<double> edges = zonefix::ring(4);
  const double xy[] = {0.5, 0.5, 5, 5};
  // 7 is neither flag value, so an element that is still 7 was not written.
  std::uint8_t in[3] = {7, 7, 7}, on[3] = {7, 7, 7};
  OwnedZoneScratch scratch(4);
  classifyPoints(xy, 2, vertices.data(), 4, edges.data(), 4, in, on, scratch.view());
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in[1], 0);
  EXPECT_EQ(in[2], 7);
  EXPECT_EQ(on[2], 7);
}

// Random polygons with holes, repeated and degenerate edges, and points on
// vertices, on edges, on the grid of vertex ordinates and at random.
TEST(ClassifyPoints, AgreesWithThePlainRulesOnRandomEdgeSets) {
  // The fixed seed repeats the same trials on each run, so a reported trial and point can be found
  // again.
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Pt> verts;
    std::vector<double> edges;
    const int rings = 1 + static_cast<int>(rng() % 3);
    const bool lattice = trial % 3 == 0;  // shared ordinates: ties and horizontal edges
    for (int r = 0; r < rings; ++r) {
      const std::size_t first = verts.size();
      // One vertex gives an edge from the vertex to itself, and two give the same segment in both
      // directions.
      const std::size_t n = 1 + rng() % 12;
      const double cx = unit(rng) * 10, cy = unit(rng) * 10, rad = 0.5 + unit(rng) * 4;
      for (std::size_t k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * static_cast<double>(k) / static_cast<double>(n);
        // The two ordinates are scaled independently, so a ring may be uneven or cross itself. The
        // rules need only edges, not a simple polygon.
        double x = cx + rad * (0.5 + unit(rng)) * std::cos(a);
        double y = cy + rad * (0.5 + unit(rng)) * std::sin(a);
        if (lattice) {
          x = std::round(x);
          y = std::round(y);
        }
        verts.push_back({x, y});
      }
      for (std::size_t k = 0; k < n; ++k) {
        edges.push_back(static_cast<double>(first + k + 1));
        // The modulo closes the ring: with first = 4 and n = 3 the edges are (5, 6), (6, 7) and
        // (7, 5).
        edges.push_back(static_cast<double>(first + (k + 1) % n + 1));
      }
    }
    // Repeated, reversed and degenerate edges, with fractional vertex numbers.
    for (int extra = static_cast<int>(rng() % 4); extra > 0; --extra) {
      const double a = static_cast<double>(1 + rng() % verts.size());
      const double b = rng() % 3 == 0 ? a : static_cast<double>(1 + rng() % verts.size());
      // The fraction must be cut off, not rounded: 3.75 still names vertex 3.
      edges.push_back(b + 0.75);
      edges.push_back(a);
    }
    std::vector<Pt> pts;
    for (const Pt& v : verts) pts.push_back(v);
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
      // The cast drops the fraction before 1 is subtracted, as in the reference, so these points
      // lie on the edge that is really tested.
      const Pt a = verts[static_cast<std::size_t>(edges[k]) - 1];
      const Pt b = verts[static_cast<std::size_t>(edges[k + 1]) - 1];
      const double s = unit(rng);
      pts.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)});
      // Level with a vertex, an edge counts at its lower end but not at its upper one. A mistake
      // there would count a shared vertex twice or not at all.
      pts.push_back({0.5 * (a.x + b.x), a.y});
    }
    for (int k = 0; k < 60; ++k) {
      double x = unit(rng) * 16 - 3, y = unit(rng) * 16 - 3;
      // Lattice vertices have whole ordinates, so rounding puts many of these points level with
      // vertices and horizontal edges.
      if (lattice && k % 2 == 0) y = std::round(y);
      pts.push_back({x, y});
    }
    const std::vector<double> flat = zonefix::flatten(verts);
    const std::vector<Flags> got = zonefix::classify(flat, edges, pts);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Flags want = zonefix::reference(flat, edges, pts[i]);
      // The assertion ends the test at the first mismatch. The message carries the coordinates
      // needed to follow that point through the rules by hand.
      ASSERT_EQ(got[i], want) << "trial " << trial << " point " << i << " (" << pts[i].x << ", "
                              << pts[i].y << ")";
    }
  }
}

}  // namespace
