// inzone's core: the rings' edges, the ring index (storage taken and given
// back, the guard boxes where the zone index's decisions by box alone could
// differ from inpolygon's arithmetic), the classification against a plain
// transcription of Octave's inpolygon loop on every thread count, and the
// argument rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/inzone/inzone_input.h"
#include "core/inzone/ring_edges.h"
#include "core/inzone/ring_index.h"
#include "tests/inzone/inpolygon_reference.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using inzonefix::Flags;

// The rings' edges as pairs of vertex positions counted from 0.
std::vector<std::pair<int, int>> edgesOf(const std::vector<double>& xv, const std::vector<double>& yv) {
  std::vector<double> ends(2 * inzone::ringEdgeCount(xv.data(), yv.data(), xv.size()));
  const std::size_t n = inzone::fillRingEdges(xv.data(), yv.data(), xv.size(), ends.data());
  EXPECT_EQ(2 * n, ends.size());
  std::vector<std::pair<int, int>> edges;
  for (std::size_t k = 0; k < n; ++k)
    edges.emplace_back(static_cast<int>(ends[2 * k]) - 1, static_cast<int>(ends[2 * k + 1]) - 1);
  return edges;
}

// The flags inzone gives each point on the given number of threads.
std::vector<Flags> classify(const std::vector<double>& xv, const std::vector<double>& yv,
                            const std::vector<double>& x, const std::vector<double>& y,
                            unsigned threads = 1) {
  const inzone::RingIndex index(xv.data(), yv.data(), xv.size(), zonetest::heapAllocator(), threads);
  EXPECT_TRUE(index.ready());
  std::vector<std::uint8_t> in(x.size(), 7), on(x.size(), 7);
  index.classify(x.data(), y.data(), x.size(), in.data(), on.data(), threads);
  std::vector<Flags> flags;
  for (std::size_t i = 0; i < x.size(); ++i) flags.push_back({in[i], on[i]});
  return flags;
}

// Compares inzone with the reference on every point and names the first
// point that differs.
void expectAsInpolygon(const std::string& name, const std::vector<double>& xv,
                       const std::vector<double>& yv, const std::vector<double>& x,
                       const std::vector<double>& y) {
  const std::vector<Flags> got = classify(xv, yv, x, y);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Flags want = inzonefix::inpolygonPoint(xv, yv, x[i], y[i]);
    ASSERT_EQ(got[i], want) << name << ": point " << i << " (" << x[i] << ", " << y[i]
                            << "): in, on = " << got[i].in << ", " << got[i].on << ", inpolygon "
                            << want.in << ", " << want.on;
  }
}

// Each ring's edges: (first, last), then (k, k - 1), as pairs of vertex
// positions (written counted from 1); NaN in xv separates rings, an edge with
// a NaN ordinate is left out.
TEST(RingEdges, ClosesEachRingFromItsFirstVertexToItsLast) {
  struct Case {
    const char* name;
    std::vector<double> xv, yv;
    std::vector<std::pair<int, int>> edges;
  };
  const std::vector<Case> cases = {
      {"one ring", {0, 1, 2}, {0, 0, 1}, {{0, 2}, {1, 0}, {2, 1}}},
      {"two rings", {0, 1, kNaN, 2, 3, 4}, {0, 1, kNaN, 0, 0, 1}, {{0, 1}, {1, 0}, {3, 5}, {4, 3}, {5, 4}}},
      {"NaN in xv alone separates", {0, 1, kNaN, 2}, {0, 1, 5, 3}, {{0, 1}, {1, 0}, {3, 3}}},
      {"leading, doubled and trailing NaN", {kNaN, 0, 1, kNaN, kNaN, 2, kNaN}, {kNaN, 0, 1, kNaN, kNaN, 2, kNaN},
       {{1, 2}, {2, 1}, {5, 5}}},
      {"a single vertex: an edge to itself", {5}, {6}, {{0, 0}}},
      {"NaN in yv alone drops the two edges at the vertex and separates nothing",
       {0, 1, 2, 3}, {0, kNaN, 1, 1}, {{0, 3}, {3, 2}}},
      {"no vertices", {}, {}, {}},
      {"only separators", {kNaN, kNaN}, {kNaN, 0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(edgesOf(c.xv, c.yv), c.edges) << c.name;
}

// An allocator that books every block and fails the request numbered failAt
// (counted from 0), or none.
struct BookingAllocator {
  int failAt = -1;
  int requests = 0;
  std::vector<void*> blocks, released;
  std::vector<std::size_t> sizes;

  zonetest::ZoneAllocator allocator() { return {allocate, release, this}; }
  static void* allocate(void* context, std::size_t bytes) {
    auto* self = static_cast<BookingAllocator*>(context);
    if (self->requests++ == self->failAt) return nullptr;
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    self->blocks.push_back(p);
    self->sizes.push_back(bytes);
    return p;
  }
  static void release(void* context, void* block) {
    auto* self = static_cast<BookingAllocator*>(context);
    self->released.push_back(block);
    std::free(block);
  }
  // The bytes of the blocks not given back yet.
  std::size_t held() const {
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k)
      if (std::find(released.begin(), released.end(), blocks[k]) == released.end()) bytes += sizes[k];
    return bytes;
  }
  bool allReleased() const {
    std::vector<void*> a = blocks, b = released;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  }
};

// A diamond around the origin: its edges that run left to their second end
// have guard boxes (see ring_index.cpp); the same shifted far from 0 has none.
const std::vector<double> kDiamondX = {0, 1, 0, -1}, kDiamondY = {-1, 0, 1, 0};

TEST(RingIndex, HoldsOnlyTheZoneIndexesAfterItsSetUpAndGivesEveryBlockBack) {
  BookingAllocator booking;
  {
    const inzone::RingIndex index(kDiamondX.data(), kDiamondY.data(), 4, booking.allocator(), 1);
    ASSERT_TRUE(index.ready());
    EXPECT_GT(index.guardCount(), 0u);
    EXPECT_EQ(index.storageBytes(), booking.held());
    EXPECT_GT(index.storageBytes(), 0u);
  }
  EXPECT_TRUE(booking.allReleased());
  // Every request in turn fails: no index, zeros, and every block back.
  const int requests = booking.requests;
  ASSERT_GE(requests, 4);
  for (int failAt = 0; failAt < requests; ++failAt) {
    BookingAllocator failing;
    failing.failAt = failAt;
    {
      const inzone::RingIndex index(kDiamondX.data(), kDiamondY.data(), 4, failing.allocator(), 1);
      EXPECT_FALSE(index.ready()) << failAt;
      const double x = 0.25, y = 0.25;
      std::uint8_t in = 7, on = 7;
      index.classify(&x, &y, 1, &in, &on, 1);
      EXPECT_EQ(in, 0) << failAt;
      EXPECT_EQ(on, 0) << failAt;
    }
    EXPECT_TRUE(failing.allReleased()) << failAt;
  }
}

TEST(RingIndex, GuardsOnlyWhereTheBoxesAloneMightDifferAndExaminesFarPolygonsEdgeByEdge) {
  struct Case {
    const char* name;
    std::vector<double> xv, yv;
    bool guards, everyPoint;
  };
  const std::vector<double> shifted = {1000, 1001, 1000, 999};
  const std::vector<Case> cases = {
      {"diamond around the origin", kDiamondX, kDiamondY, true, false},
      {"the diamond at x = 1000", shifted, kDiamondY, false, false},
      {"an axis-parallel square around the origin", {-1, 1, 1, -1}, {-1, -1, 1, 1}, false, false},
      {"a vertical edge at x = 0", {0, 0, 1}, {0, 1, 0.5}, true, false},
      {"a vertex at infinity", {0, 1, kInf}, {0, 0, 1}, false, true},
      {"a vertex beyond 2^500", {0, 1, 1e160}, {0, 1e200, 0}, false, true},
      {"no edges", {kNaN, kNaN}, {0, 0}, false, false},
  };
  for (const Case& c : cases) {
    const inzone::RingIndex index(c.xv.data(), c.yv.data(), c.xv.size(), zonetest::heapAllocator(), 1);
    ASSERT_TRUE(index.ready()) << c.name;
    EXPECT_EQ(index.guardCount() > 0, c.guards) << c.name;
    EXPECT_EQ(index.examinesEveryPoint(), c.everyPoint) << c.name;
  }
}

// Points where a crossing decided by the edge's box alone is not inpolygon's,
// with the answers of Octave's inpolygon itself (Octave 7.3): the rounded
// cross product is 0, or its product with dy underflows to 0.
TEST(Classify, InTheSliversLeftOfTheBoxesAsInpolygon) {
  struct Case {
    const char* name;
    std::vector<double> xv, yv;
    double x, y;
    Flags want;
  };
  const double x0 = 0.3, y0 = 0.2;
  const std::vector<Case> cases = {
      {"a vertex at 1e-20 right of the point, its edge from x = 1", {1e-20, 1, 2}, {1e-20, -1, 2}, 0, 0,
       {1, 0}},
      {"one unit in the last place left of and below a vertex", {x0, 10.5, 20}, {y0, -5, 30},
       std::nextafter(x0, -kInf), std::nextafter(y0, -kInf), {1, 0}},
      {"5e-324 left of a vertical edge of height 0.5", {0, 0, 1}, {0, 0.5, 0.25}, -5e-324, 0.25, {1, 0}},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 4u}) {
      const std::vector<Flags> got = classify(c.xv, c.yv, {c.x}, {c.y}, threads);
      EXPECT_EQ(got[0], c.want) << c.name;
      EXPECT_EQ(got[0], inzonefix::inpolygonPoint(c.xv, c.yv, c.x, c.y)) << c.name;
    }
  }
}

// Every vertex of random rings moved by up to three units in the last place
// in each direction, at scales from tiny (subnormal differences) to large:
// the points nearest to the slivers.
TEST(Classify, AsInpolygonNextToEveryVertex) {
  std::mt19937_64 rng(13);
  std::uniform_int_distribution<int> size(3, 30);
  std::normal_distribution<double> g(0, 1);
  for (int trial = 0; trial < 120; ++trial) {
    const double scale = std::pow(10.0, static_cast<double>(trial % 6) * 65.0 - 320.0);
    const double shift = trial % 4 == 0 ? 0.0 : scale * static_cast<double>(trial % 3);
    std::vector<double> xv, yv, x, y;
    const int n = size(rng);
    for (int k = 0; k < n; ++k) {
      xv.push_back(shift + scale * g(rng));
      yv.push_back(scale * g(rng));
    }
    for (int k = 0; k < n; ++k) {
      for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
          double px = xv[static_cast<std::size_t>(k)], py = yv[static_cast<std::size_t>(k)];
          for (int s = 0; s < std::abs(i); ++s) px = std::nextafter(px, i < 0 ? -kInf : kInf);
          for (int s = 0; s < std::abs(j); ++s) py = std::nextafter(py, j < 0 ? -kInf : kInf);
          x.push_back(px);
          y.push_back(py);
        }
      }
    }
    expectAsInpolygon("near the vertices of ring " + std::to_string(trial), xv, yv, x, y);
  }
}

// Enough points for several threads: the same flags on 1, 3 and 16 threads,
// and inpolygon's.
TEST(Classify, TheSameOnEveryThreadCount) {
  std::mt19937_64 rng(17);
  std::normal_distribution<double> g(0, 1);
  std::vector<double> xv, yv;
  for (int k = 0; k < 200; ++k) {
    const double t = 6.283185307179586 * k / 200;
    const double r = 1 + 0.3 * std::sin(7 * t);
    xv.push_back(r * std::cos(t));
    yv.push_back(r * std::sin(t));
  }
  std::vector<double> x, y;
  for (int k = 0; k < 70000; ++k) {
    x.push_back(g(rng));
    y.push_back(g(rng));
  }
  for (std::size_t k = 0; k < xv.size(); ++k) {
    x[k] = xv[k];
    y[k] = yv[k];
    x[200 + k] = std::nextafter(xv[k], -kInf);
    y[200 + k] = std::nextafter(yv[k], -kInf);
  }
  const std::vector<Flags> one = classify(xv, yv, x, y, 1);
  for (unsigned threads : {3u, 16u}) EXPECT_EQ(classify(xv, yv, x, y, threads), one) << threads;
  for (std::size_t i = 0; i < x.size(); ++i)
    ASSERT_EQ(one[i], inzonefix::inpolygonPoint(xv, yv, x[i], y[i])) << "point " << i;
}

// Cases whose answers come from Octave's inpolygon itself (Octave 7.3), and
// from the rules worked by hand for the rings.
TEST(Classify, KnownPoints) {
  struct Case {
    const char* name;
    std::vector<double> xv, yv, x, y;
    std::vector<Flags> want;
  };
  const double s = 1e-160;
  const std::vector<Case> cases = {
      {"inpolygon's own test", {-1, -1, 1, 1}, {-1, 1, 1, -1}, {1, 0, 2}, {1, 0, 0},
       {{1, 1}, {1, 0}, {0, 0}}},
      {"square with a hole, as two rings",
       {0, 4, 4, 0, kNaN, 1, 3, 3, 1}, {0, 0, 4, 4, kNaN, 1, 1, 3, 3}, {2, 0.5, 1, 5}, {2, 2, 2, 2},
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
      {"without the separator one ring runs through both, and (0.5, 2) is outside it",
       {0, 4, 4, 0, 1, 3, 3, 1}, {0, 0, 4, 4, 1, 1, 3, 3}, {2, 0.5}, {2, 2}, {{0, 0}, {0, 0}}},
      {"NaN in yv alone leaves the ring open there", {0, 1, 1, 0}, {0, 0, kNaN, 1}, {0.5, 1}, {0.5, 0.5},
       {{0, 0}, {0, 0}}},
      {"side 1e-160: d * dy underflows to 0, so no crossing", {0, s, s, 0}, {0, 0, s, s}, {0.5 * s},
       {0.5 * s}, {{0, 0}}},
      {"side 1e-300: on the right side and a vertex", {0, 1e-300, 1e-300, 0}, {0, 0, 1e-300, 1e-300},
       {0.5e-300, 1e-300, 0.25e-300}, {0.5e-300, 0.5e-300, 0}, {{0, 0}, {1, 1}, {1, 1}}},
      {"no vertices", {}, {}, {0}, {0}, {{0, 0}}},
      {"NaN points", {0, 1, 1, 0}, {0, 0, 1, 1}, {kNaN, 0.5, kNaN}, {0.5, kNaN, kNaN},
       {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<Flags> got = classify(c.xv, c.yv, c.x, c.y);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_EQ(got[i], c.want[i]) << c.name << ": point " << i;
      EXPECT_EQ(got[i], inzonefix::inpolygonPoint(c.xv, c.yv, c.x[i], c.y[i])) << c.name << ": point " << i;
    }
  }
}

// Points for a polygon: random ones over its box grown by a quarter, every
// vertex, and points along every edge (its ends' mean and a random one).
void pointsFor(std::mt19937_64& rng, const std::vector<double>& xv, const std::vector<double>& yv,
               std::vector<double>& x, std::vector<double>& y) {
  double lo = kInf, hi = -kInf;
  for (double v : xv) if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  for (double v : yv) if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (!(lo <= hi)) lo = -1, hi = 1;
  const double pad = 0.25 * (hi - lo) + 1e-300;
  std::uniform_real_distribution<double> u(lo - pad, hi + pad);
  std::uniform_real_distribution<double> t(0, 1);
  for (int k = 0; k < 200; ++k) {
    x.push_back(u(rng));
    y.push_back(u(rng));
  }
  for (std::size_t k = 0; k < xv.size(); ++k) {
    const std::size_t j = k + 1 < xv.size() ? k + 1 : 0;
    x.push_back(xv[k]);
    y.push_back(yv[k]);
    x.push_back(0.5 * xv[k] + 0.5 * xv[j]);
    y.push_back(0.5 * yv[k] + 0.5 * yv[j]);
    const double a = t(rng);
    x.push_back(xv[k] + a * (xv[j] - xv[k]));
    y.push_back(yv[k] + a * (yv[j] - yv[k]));
  }
}

TEST(Classify, AsInpolygonOnRandomRings) {
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> size(1, 60);
  std::normal_distribution<double> g(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<double> xv, yv, x, y;
    const int n = size(rng);
    const double scale = std::pow(10.0, static_cast<double>(trial % 7) * 50.0 - 150.0);
    for (int k = 0; k < n; ++k) {
      xv.push_back(scale * g(rng));
      yv.push_back(scale * g(rng));
    }
    pointsFor(rng, xv, yv, x, y);
    expectAsInpolygon("random ring " + std::to_string(trial), xv, yv, x, y);
  }
}

// Integer vertices and a grid of half-integer points: points fall exactly on
// vertices and on horizontal, vertical and diagonal edges, and rays run
// through vertices and along edges.
TEST(Classify, AsInpolygonOnLatticeShapes) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> coord(-4, 4);
  std::uniform_int_distribution<int> size(1, 16);
  std::vector<double> gx, gy;
  for (int i = -10; i <= 10; ++i)
    for (int j = -10; j <= 10; ++j) {
      gx.push_back(0.5 * i);
      gy.push_back(0.5 * j);
    }
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<double> xv, yv;
    const int n = size(rng);
    for (int k = 0; k < n; ++k) {
      xv.push_back(coord(rng));
      yv.push_back(coord(rng));
      // Now and then a separator, so that several rings, holes among them,
      // and empty rings are met.
      if (trial % 3 == 0 && k % 4 == 3) {
        xv.push_back(kNaN);
        yv.push_back(kNaN);
      }
    }
    expectAsInpolygon("lattice shape " + std::to_string(trial), xv, yv, gx, gy);
  }
}

// Infinite vertices and points, signed zeros, NaN ordinates of vertices.
TEST(Classify, AsInpolygonOnSpecialValues) {
  const std::vector<double> special = {0.0, -0.0, 1.0, -1.0, kInf, -kInf, 1e-320, 1e308, kNaN};
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<std::size_t> pick(0, special.size() - 1);
  std::uniform_int_distribution<int> size(1, 6);
  std::vector<double> px, py;
  for (double a : special)
    for (double b : special) {
      px.push_back(a);
      py.push_back(b);
    }
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> xv, yv;
    const int n = size(rng);
    for (int k = 0; k < n; ++k) {
      // x stays a number (a NaN there separates rings, where inpolygon fails);
      // y may be anything.
      double vx = special[pick(rng)];
      if (std::isnan(vx)) vx = 2.0;
      xv.push_back(vx);
      yv.push_back(special[pick(rng)]);
    }
    // Two vertices at +Inf or -Inf in a row make inpolygon fail (its test of
    // delta_xv meets NaN), so such rings are no input it accepts.
    bool accepted = true;
    for (std::size_t k = 0; k < xv.size(); ++k) {
      const double d = xv[k] - xv[(k + xv.size() - 1) % xv.size()];
      if (std::isnan(d)) accepted = false;
    }
    if (!accepted) continue;
    expectAsInpolygon("special values " + std::to_string(trial), xv, yv, px, py);
  }
}

TEST(InzoneRules, FirstBrokenRuleWins) {
  using inzone::InzoneRule;
  auto real = [](std::uint64_t rows, std::uint64_t columns) {
    softzone::ArgShape a;
    a.rows = rows;
    a.columns = columns;
    a.elements = rows * columns;
    a.realDouble = true;
    return a;
  };
  softzone::ArgShape other = real(1, 4);
  other.realDouble = false;
  const softzone::ArgShape p = real(3, 2), v = real(1, 4);
  struct Case {
    const char* name;
    int inputs, outputs;
    softzone::ArgShape x, y, xv, yv;
    InzoneRule rule;
  };
  const std::vector<Case> cases = {
      {"valid", 4, 2, p, p, v, v, InzoneRule::kNone},
      {"valid, N-D points and column vertices", 4, 0, real(2, 12), real(4, 6), real(4, 1), real(1, 4),
       InzoneRule::kNone},
      {"no vertices", 4, 1, p, p, real(1, 0), real(0, 1), InzoneRule::kNone},
      {"3 inputs", 3, 2, p, p, v, v, InzoneRule::kInputCount},
      {"5 inputs, and x wrong", 5, 2, other, p, v, v, InzoneRule::kInputCount},
      {"3 outputs", 4, 3, other, p, v, v, InzoneRule::kOutputCount},
      {"x not double", 4, 2, other, p, other, v, InzoneRule::kXYClass},
      {"y not double", 4, 2, p, other, v, v, InzoneRule::kXYClass},
      {"x and y counts", 4, 2, p, real(2, 2), other, v, InzoneRule::kXYCount},
      {"xv not double", 4, 2, p, p, other, v, InzoneRule::kVertexClass},
      {"yv not double", 4, 2, p, p, v, other, InzoneRule::kVertexClass},
      {"xv and yv counts", 4, 2, p, p, v, real(1, 5), InzoneRule::kVertexCount},
      {"too many vertices", 4, 2, p, p, real(1, inzone::kMaxVertices + 1), real(inzone::kMaxVertices + 1, 1),
       InzoneRule::kVertexLimit},
      {"as many vertices as can be", 4, 2, p, p, real(1, inzone::kMaxVertices), real(1, inzone::kMaxVertices),
       InzoneRule::kNone},
  };
  for (const Case& c : cases) {
    inzone::InzoneCall call;
    call.inputCount = c.inputs;
    call.outputCount = c.outputs;
    call.x = c.x;
    call.y = c.y;
    call.xv = c.xv;
    call.yv = c.yv;
    EXPECT_EQ(inzone::checkInzoneCall(call), c.rule) << c.name;
  }
}

TEST(InzoneRules, EachRuleHasItsMessageAndIdentifier) {
  using inzone::InzoneRule;
  const std::vector<std::pair<InzoneRule, std::pair<std::string, std::string>>> table = {
      {InzoneRule::kInputCount, {"softzone:inzone:inputCount", "inzone_mex requires 4 input arguments"}},
      {InzoneRule::kOutputCount, {"softzone:inzone:outputCount", "inzone_mex gives at most 2 outputs"}},
      {InzoneRule::kXYClass, {"softzone:inzone:xyClass", "x and y must be real double arrays"}},
      {InzoneRule::kXYCount, {"softzone:inzone:xyCount", "x and y must have the same number of elements"}},
      {InzoneRule::kVertexClass, {"softzone:inzone:vertexClass", "xv and yv must be real double arrays"}},
      {InzoneRule::kVertexCount,
       {"softzone:inzone:vertexCount", "xv and yv must have the same number of elements"}},
      {InzoneRule::kVertexLimit, {"softzone:inzone:vertexLimit", "xv and yv have too many vertices"}},
      {InzoneRule::kStorage, {"softzone:inzone:storage", "not enough memory for the edge search"}},
  };
  ASSERT_EQ(table.size() + 1, static_cast<std::size_t>(InzoneRule::kRuleCount));
  for (const auto& [rule, message] : table) {
    EXPECT_EQ(inzone::inzoneMessage(rule).id, message.first);
    EXPECT_EQ(inzone::inzoneMessage(rule).text, message.second);
  }
  EXPECT_EQ(std::string(inzone::inzoneMessage(InzoneRule::kNone).text), "");
}

}  // namespace
