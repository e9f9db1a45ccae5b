// The zonetest core's index: the classification tables of small polygons, the
// constants, and a differential test against the plain reference of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/zonetest/zone_fixtures.h"

namespace {

using zonefix::Flags;
using zonefix::Pt;
using zonetest::kCrossHigh;
using zonetest::kCrossLow;
using zonetest::kZoneMaxCopies;
using zonetest::kZoneTol;

std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

TEST(ZoneConstants, HaveTheirBitPatterns) {
  EXPECT_EQ(bits(kZoneTol), 0x3EE999954E169F90u);
  EXPECT_EQ(bits(kCrossLow), 0xBEE999954E169F90u);
  EXPECT_EQ(bits(kCrossHigh), 0x3FF0000CCCCAA70Bu);
  EXPECT_EQ(1.0 + kZoneTol, kCrossHigh);
}

struct PointCase {
  Pt p;
  Flags expected;
};

struct PolygonCase {
  const char* name;
  std::vector<Pt> vertices;
  std::vector<double> edges;  // empty: the default ring
  std::vector<PointCase> points;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

const std::vector<PolygonCase>& polygonCases() {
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
  std::uint8_t in[3] = {7, 7, 7}, on[3] = {7, 7, 7};
  const zonetest::ZoneIndex index(zonefix::polygonOf(vertices, edges));
  index.classify(xy, 2, in, on);
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in[1], 0);
  EXPECT_EQ(in[2], 7);
  EXPECT_EQ(on[2], 7);
}

// Random polygons with holes, repeated and degenerate edges, and points on
// vertices, on edges, on the grid of vertex ordinates and at random.
TEST(ClassifyPoints, AgreesWithThePlainRulesOnRandomEdgeSets) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Pt> verts;
    std::vector<double> edges;
    const int rings = 1 + static_cast<int>(rng() % 3);
    const bool lattice = trial % 3 == 0;  // shared ordinates: ties and horizontal edges
    for (int r = 0; r < rings; ++r) {
      const std::size_t first = verts.size();
      const std::size_t n = 1 + rng() % 12;
      const double cx = unit(rng) * 10, cy = unit(rng) * 10, rad = 0.5 + unit(rng) * 4;
      for (std::size_t k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * static_cast<double>(k) / static_cast<double>(n);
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
        edges.push_back(static_cast<double>(first + (k + 1) % n + 1));
      }
    }
    // Repeated, reversed and degenerate edges, with fractional vertex numbers.
    for (int extra = static_cast<int>(rng() % 4); extra > 0; --extra) {
      const double a = static_cast<double>(1 + rng() % verts.size());
      const double b = rng() % 3 == 0 ? a : static_cast<double>(1 + rng() % verts.size());
      edges.push_back(b + 0.75);
      edges.push_back(a);
    }
    std::vector<Pt> pts;
    for (const Pt& v : verts) pts.push_back(v);
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
      const Pt a = verts[static_cast<std::size_t>(edges[k]) - 1];
      const Pt b = verts[static_cast<std::size_t>(edges[k + 1]) - 1];
      const double s = unit(rng);
      pts.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)});
      pts.push_back({0.5 * (a.x + b.x), a.y});
    }
    for (int k = 0; k < 60; ++k) {
      double x = unit(rng) * 16 - 3, y = unit(rng) * 16 - 3;
      if (lattice && k % 2 == 0) y = std::round(y);
      pts.push_back({x, y});
    }
    const std::vector<double> flat = zonefix::flatten(verts);
    const std::vector<Flags> got = zonefix::classify(flat, edges, pts);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Flags want = zonefix::reference(flat, edges, pts[i]);
      ASSERT_EQ(got[i], want) << "trial " << trial << " point " << i << " (" << pts[i].x << ", "
                              << pts[i].y << ")";
    }
  }
}

// An edge set for the differential tests below.
struct EdgeSet {
  std::vector<Pt> vertices;
  std::vector<double> edges;  // pairs of 1-based vertex numbers
};

void addRing(EdgeSet& set, const std::vector<Pt>& ring) {
  const std::size_t first = set.vertices.size();
  for (const Pt& v : ring) set.vertices.push_back(v);
  for (std::size_t k = 0; k < ring.size(); ++k) {
    set.edges.push_back(static_cast<double>(first + k + 1));
    set.edges.push_back(static_cast<double>(first + (k + 1) % ring.size() + 1));
  }
}

// Rectilinear rings on an integer lattice, nested and overlapping: vertical
// edges share their ends, horizontal edges lie on the rays of lattice points.
EdgeSet axisAligned(std::mt19937& rng) {
  EdgeSet set;
  for (int r = 0; r < 6; ++r) {
    const double x0 = static_cast<double>(rng() % 8), y0 = static_cast<double>(rng() % 8);
    const double w = 1 + static_cast<double>(rng() % 6), h = 1 + static_cast<double>(rng() % 6);
    if (r % 2 == 0) {
      addRing(set, {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
    } else {  // an L shape
      addRing(set, {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + 1}, {x0 + 1, y0 + 1}, {x0 + 1, y0 + h},
                    {x0, y0 + h}});
    }
  }
  return set;
}

// Zero-length edges, collinear overlapping edges and edges listed twice and
// reversed, all on few distinct ordinates.
EdgeSet degenerate(std::mt19937& rng) {
  EdgeSet set;
  addRing(set, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 2}, {0, 2}});
  addRing(set, {{1, 0}, {3, 0}, {3, 0}, {1, 0}});  // flat, on the bottom edge
  const std::size_t n = set.vertices.size();
  for (int k = 0; k < 8; ++k) {
    const double a = static_cast<double>(1 + rng() % n);
    const double b = k % 3 == 0 ? a : static_cast<double>(1 + rng() % n);
    set.edges.push_back(a);
    set.edges.push_back(b);
    set.edges.push_back(b + 0.5);  // reversed, with a fractional vertex number
    set.edges.push_back(a);
  }
  return set;
}

// Every vertex on one ordinate: the range has no height.
EdgeSet flat(std::mt19937& rng) {
  EdgeSet set;
  std::vector<Pt> ring;
  for (int k = 0; k < 7; ++k) ring.push_back({static_cast<double>(rng() % 10), 3.0});
  addRing(set, ring);
  return set;
}

// Many edges on few ordinates: a staircase whose vertical edges share their
// lower ends, plus repeated copies of one edge.
EdgeSet duplicateHeavy(std::mt19937& rng) {
  EdgeSet set;
  std::vector<Pt> ring;
  const int steps = 20 + static_cast<int>(rng() % 20);
  for (int k = 0; k < steps; ++k) {
    ring.push_back({static_cast<double>(k), 0});
    ring.push_back({static_cast<double>(k), static_cast<double>(1 + rng() % 3)});
    ring.push_back({k + 0.5, static_cast<double>(1 + rng() % 3)});
    ring.push_back({k + 0.5, 0});
  }
  addRing(set, ring);
  for (int copy = 0; copy < 5; ++copy) {
    set.edges.push_back(2);
    set.edges.push_back(3);
  }
  return set;
}

// A comb: many teeth that all start at ordinate 0 and end at 1, so that every
// edge reaches nearly every point.
EdgeSet comb(std::mt19937& rng) {
  EdgeSet set;
  std::vector<Pt> ring;
  const int teeth = 50 + static_cast<int>(rng() % 50);
  for (int k = 0; k < teeth; ++k) {
    ring.push_back({2.0 * k, 0});
    ring.push_back({2.0 * k, 1});
    ring.push_back({2.0 * k + 1, 1});
    ring.push_back({2.0 * k + 1, 0});
  }
  addRing(set, ring);
  return set;
}

// One ring with long and short edges together: long sides, with teeth of
// random sizes along them, so that the edges fill several levels.
EdgeSet tallAndShort(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Pt> ring = {{0, 0}, {10, 0}, {10, 1000}};
  double y = 1000;
  while (y > 1) {
    const double step = std::pow(10.0, -2 + 4 * unit(rng));
    y = std::max(0.5, y - step);
    ring.push_back({unit(rng) * 5, y});
    ring.push_back({unit(rng) * 5 + 4, y - step / 2});
  }
  ring.push_back({0, 0.25});
  EdgeSet set;
  addRing(set, ring);
  return set;
}

// A spiral whose turns shrink by half each time: edges of many scales, most
// of them crowded into a small part of the range.
EdgeSet spiral(std::mt19937& rng) {
  std::vector<Pt> ring;
  const int perTurn = 8 + static_cast<int>(rng() % 8);
  for (int k = 0; k < perTurn * 30; ++k) {
    const double a = 6.283185307179586 * k / perTurn;
    const double r = std::pow(0.5, static_cast<double>(k) / perTurn);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (int k = perTurn * 30 - 1; k >= 0; --k) {
    const double a = 6.283185307179586 * k / perTurn;
    const double r = 0.8 * std::pow(0.5, static_cast<double>(k) / perTurn);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  EdgeSet set;
  addRing(set, ring);
  return set;
}

// Far from the origin and very small: the ordinates differ only in their last
// bits, and xFar - px is tiny beside the coordinates.
EdgeSet farAndSmall(std::mt19937& rng) {
  EdgeSet set;
  const double c = 1e15 * (1 + static_cast<double>(rng() % 4));
  addRing(set, {{c, c}, {c + 4, c}, {c + 4, c + 2}, {c + 2, c + 0.5}, {c, c + 2}});
  addRing(set, {{1e-300, 1e-300}, {3e-300, 1e-300}, {2e-300, 2e-300}});
  return set;
}

// Infinite coordinates: the range has no finite height, yet the rules give
// every point a definite answer.
EdgeSet infinite(std::mt19937&) {
  EdgeSet set;
  addRing(set, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  addRing(set, {{1, 1}, {inf, 2}, {1, 3}});
  addRing(set, {{2, -inf}, {3, 0.5}, {2, inf}});
  return set;
}

// Points that probe an edge set where it is hardest to get right: every
// vertex, the midpoint and a random point of every edge, points level with the
// vertices, points on the range's ends and next to them, and random points
// over a box a little larger than the edge set's.
std::vector<Pt> probes(const EdgeSet& set, std::mt19937& rng) {
  std::vector<Pt> pts = set.vertices;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool first = true;
  for (const Pt& v : set.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    x0 = first ? v.x : std::min(x0, v.x);
    x1 = first ? v.x : std::max(x1, v.x);
    y0 = first ? v.y : std::min(y0, v.y);
    y1 = first ? v.y : std::max(y1, v.y);
    first = false;
  }
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::size_t k = 0; k + 1 < set.edges.size(); k += 2) {
    const Pt a = set.vertices[static_cast<std::size_t>(set.edges[k]) - 1];
    const Pt b = set.vertices[static_cast<std::size_t>(set.edges[k + 1]) - 1];
    const double s = unit(rng);
    pts.push_back({0.5 * (a.x + b.x), 0.5 * (a.y + b.y)});
    pts.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)});
    pts.push_back({x0 + unit(rng) * (x1 - x0), a.y});
  }
  for (double y : {y0, y1}) {
    for (double v : {std::nextafter(y, -inf), y, std::nextafter(y, inf)})
      pts.push_back({x0 + unit(rng) * (x1 - x0), v});
  }
  const double mx = 0.1 * (x1 - x0), my = 0.1 * (y1 - y0);
  for (int k = 0; k < 300; ++k)
    pts.push_back({x0 - mx + unit(rng) * (x1 - x0 + 2 * mx), y0 - my + unit(rng) * (y1 - y0 + 2 * my)});
  return pts;
}

// A dense zigzag stretched by two far vertices: every edge of the cluster
// falls into one bucket of the ordinate range, which must be split.
EdgeSet farZigzag(std::mt19937& rng) {
  std::vector<Pt> ring;
  const int m = 200 + static_cast<int>(rng() % 200);
  for (int k = 0; k < m; ++k) ring.push_back({10.0 * k / (m - 1), 1e-3 * (k % 2)});
  ring.push_back({10, 1e6});
  ring.push_back({0, 1e6});
  EdgeSet set;
  addRing(set, ring);
  return set;
}

// Tiny edges at distinct heights under one tall edge, and a second cluster
// on an edge's height exactly.
EdgeSet tallAndCluster(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Pt> ring;
  const int m = 200 + static_cast<int>(rng() % 200);
  for (int k = 0; k < m; ++k) ring.push_back({static_cast<double>(k) / (m - 1), 1e-3 * unit(rng)});
  ring.push_back({1, 1e6});
  ring.push_back({0.5, 1e6});
  EdgeSet set;
  addRing(set, ring);
  std::vector<Pt> flatTeeth;
  for (int k = 0; k < 60; ++k) flatTeeth.push_back({2 + 0.01 * k, k % 2 == 0 ? 5e5 : 5e5 + 1e-9});
  flatTeeth.push_back({2.6, 6e5});
  addRing(set, flatTeeth);
  return set;
}

// Open chains: their ends have an odd number of edge ends, so no free cell
// may answer (the parity of a cell is not the same at every point of it).
EdgeSet openChains(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  EdgeSet set;
  for (int c = 0; c < 3; ++c) {
    const std::size_t first = set.vertices.size();
    const int n = 3 + static_cast<int>(rng() % 20);
    for (int k = 0; k < n; ++k) set.vertices.push_back({unit(rng) * 10, unit(rng) * 10});
    for (int k = 0; k + 1 < n; ++k) {
      set.edges.push_back(static_cast<double>(first + k + 1));
      set.edges.push_back(static_cast<double>(first + k + 2));
    }
  }
  return set;
}

// Rings that name the same vertex several times (figure eights, a vertex
// passed three times), and vertices repeated under other numbers: every
// degree stays even, so the free cells answer.
EdgeSet repeatedVertices(std::mt19937& rng) {
  EdgeSet set;
  const int n = 8 + static_cast<int>(rng() % 8);
  for (int k = 0; k < n; ++k) {
    const double a = 6.283185307179586 * k / n;
    set.vertices.push_back({5 + 4 * std::cos(a), 5 + 4 * std::sin(a)});
  }
  set.vertices.push_back({5, 5});
  set.vertices.push_back({5, 5});  // the centre again, under another number
  const double centre = static_cast<double>(n + 1);
  int throughSecond = 0;  // triangles that return through the centre's second number
  for (int k = 0; k < n; k += 2) {  // triangles through the centre
    const bool second = k % 4 != 0;
    throughSecond += second ? 1 : 0;
    set.edges.insert(set.edges.end(), {centre, static_cast<double>(k + 1)});
    set.edges.insert(set.edges.end(), {static_cast<double>(k + 1), static_cast<double>((k + 1) % n + 1)});
    set.edges.insert(set.edges.end(), {static_cast<double>((k + 1) % n + 1), second ? centre + 1 : centre});
  }
  // A zero-length edge between the centre's two numbers evens their counts.
  if (throughSecond % 2 == 1) set.edges.insert(set.edges.end(), {centre, centre + 1});
  return set;
}

// A vertex without a number for its abscissa: its edges are decided by the
// plain rules' comparisons with NaN (one of them counts as wholly to the
// right of points left of its other end), so no free cell may answer.
EdgeSet nanAbscissa(std::mt19937& rng) {
  EdgeSet set;
  const double y = 1 + static_cast<double>(rng() % 3);
  addRing(set, {{0, 0}, {8, 0}, {8, 8}, {nan, y}, {0, 8}});
  addRing(set, {{2, 2}, {6, 2}, {6, 6}, {2, 6}});
  return set;
}

struct GeneratorCase {
  const char* name;
  EdgeSet (*make)(std::mt19937&);
  int levelsAtLeast;  // the index levels the edge set must fill
  int grid;           // 1: the free-cell grid must be on, 0: off, -1: either
};

TEST(ClassifyPoints, AgreesWithThePlainRulesOnHardEdgeSets) {
  const std::vector<GeneratorCase> cases = {
      {"axis-aligned", axisAligned, 1, 1},       {"degenerate", degenerate, 1, -1},
      {"flat", flat, 1, 1},                      {"duplicate-heavy", duplicateHeavy, 1, -1},
      {"comb", comb, 1, 1},                      {"tall and short", tallAndShort, 2, 1},
      {"spiral", spiral, 2, 1},                  {"far and small", farAndSmall, 1, 1},
      {"infinite", infinite, 1, 0},              {"far zigzag", farZigzag, 2, 1},
      {"tall edge and cluster", tallAndCluster, 2, 1}, {"open chains", openChains, 1, 0},
      {"repeated vertices", repeatedVertices, 1, 1}, {"NaN abscissa", nanAbscissa, 1, 0},
  };
  for (const GeneratorCase& c : cases) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 20; ++trial) {
      const EdgeSet set = c.make(rng);
      const std::vector<double> flat = zonefix::flatten(set.vertices);
      const std::vector<Pt> pts = probes(set, rng);
      zonefix::RecordingAllocator blocks;
      const zonetest::ZoneIndex index(zonefix::polygonOf(flat, set.edges), blocks.allocator());
      const zonetest::detail::ZoneLayout& layout = zonetest::detail::ZoneIndexProbe::layout(index);
      ASSERT_GE(layout.usedLevelCount, c.levelsAtLeast) << c.name;
      if (c.grid >= 0) {
        ASSERT_EQ(layout.gridOn, c.grid == 1) << c.name;
      }
      const std::size_t entries = zonetest::detail::ZoneIndexProbe::layout(index).entryCount;
      ASSERT_LE(entries, kZoneMaxCopies * set.edges.size() / 2) << c.name;
      const std::vector<Flags> got = zonefix::classify(flat, set.edges, pts);
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const Flags want = zonefix::reference(flat, set.edges, pts[i]);
        ASSERT_EQ(got[i], want) << c.name << " trial " << trial << " point " << i << " ("
                                << pts[i].x << ", " << pts[i].y << ")";
      }
    }
  }
}

// The grid sized for a known number of points (a few points get a grid of
// a few hundred cells, many the full grid) answers as the plain rules do on
// every hard edge set, and the sizes follow the rule: at most 256 cells for
// one point, no fewer than the full grid's for 10^6 points.
TEST(ClassifyPoints, AGridSizedForThePointsAgreesWithThePlainRules) {
  const std::vector<GeneratorCase> cases = {
      {"axis-aligned", axisAligned, 1, 1}, {"comb", comb, 1, 1},
      {"spiral", spiral, 2, 1},            {"far zigzag", farZigzag, 2, 1},
      {"repeated vertices", repeatedVertices, 1, 1},
  };
  for (const GeneratorCase& c : cases) {
    std::mt19937 rng(78);
    for (int trial = 0; trial < 10; ++trial) {
      const EdgeSet set = c.make(rng);
      const std::vector<double> flat = zonefix::flatten(set.vertices);
      const std::vector<Pt> pts = probes(set, rng);
      const std::vector<double> xy = zonefix::flatten(pts);
      const zonetest::Polygon polygon = zonefix::polygonOf(flat, set.edges);
      const zonetest::ZoneIndex full(polygon, zonetest::heapAllocator(), 1);
      const auto& fullLayout = zonetest::detail::ZoneIndexProbe::layout(full);
      ASSERT_TRUE(fullLayout.gridOn) << c.name;
      const std::size_t fullCells = std::size_t{fullLayout.gridCols} * fullLayout.gridRows;
      for (const std::size_t points : {std::size_t{1}, std::size_t{100}, pts.size(), std::size_t{1000000}}) {
        const zonetest::ZoneIndex index(polygon, zonetest::heapAllocator(), 1, points);
        const auto& layout = zonetest::detail::ZoneIndexProbe::layout(index);
        ASSERT_TRUE(layout.gridOn) << c.name;
        const std::size_t cells = std::size_t{layout.gridCols} * layout.gridRows;
        if (points == 1) {
          EXPECT_LE(cells, 256u) << c.name;
        }
        if (points == 1000000) {
          EXPECT_EQ(cells, fullCells) << c.name;
        }
        std::vector<std::uint8_t> in(pts.size()), on(pts.size());
        index.classify(xy.data(), pts.size(), in.data(), on.data(), 1);
        for (std::size_t i = 0; i < pts.size(); ++i) {
          const Flags want = zonefix::reference(flat, set.edges, pts[i]);
          ASSERT_EQ((Flags{in[i], on[i]}), want) << c.name << " for " << points << " points, trial " << trial
                                                  << " point " << i << " (" << pts[i].x << ", " << pts[i].y << ")";
        }
      }
    }
  }
}

// An edge with a NaN ordinate has no place on the y axis: it reaches no
// point, and the other edges classify as without it.
TEST(ClassifyPoints, AnEdgeWithANanOrdinateReachesNoPoint) {
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  std::vector<double> withNan = square;
  withNan.insert(withNan.end(), {0.5, nan, 2, 0.5});
  const std::vector<double> ring = zonefix::ring(4);
  std::vector<double> edges = ring;
  edges.insert(edges.end(), {5, 6, 6, 5, 5, 1, 1, 5});
  const std::vector<Pt> pts = {{0.5, 0.5}, {1, 0.5}, {2, 0.5}, {0.5, 0.75}, {-1, 0.5}};
  EXPECT_EQ(zonefix::classify(withNan, edges, pts), zonefix::classify(square, ring, pts));
}

}  // namespace

namespace {

// A box of 2 x 2 cells whose edge runs from the lower right cell to the upper
// left one: the upper right cell holds no end of it and no other box meets
// that cell, yet its points near the edge are on the boundary. The square
// [0, 128]^2 gives a grid of 128 x 128 cells of side 1; the triangle's edge
// from (11.2, 20.8) to (10.8, 21.2) passes through the corner (11, 21).
TEST(ClassifyPoints, EveryCellOfASmallBoxIsCovered) {
  const std::vector<double> vertices = {0, 0, 128, 0, 128, 128, 0, 128, 11.2, 20.8, 10.8, 21.2, 10, 20};
  const std::vector<double> edges = {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 5};
  const std::vector<Pt> pts = {{11 + 1e-7, 21 + 1e-7}, {11.1, 21.1}, {11.05, 21.0 + 1e-9},
                               {10.9, 20.9}, {11.5, 21.5}};
  const std::vector<Flags> got = zonefix::classify(vertices, edges, pts);
  for (std::size_t i = 0; i < pts.size(); ++i)
    EXPECT_EQ(got[i], zonefix::reference(vertices, edges, pts[i])) << "point " << i;
  EXPECT_EQ(got[0].on, 1);
}

}  // namespace
