// inzone's core: the rings' edges, the candidate search (each edge that
// reaches an ordinate found exactly once, whatever the edges' shapes, and
// storage taken and given back in order), the classification against a plain
// transcription of Octave's inpolygon loop, and the argument rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/inzone/classify.h"
#include "core/inzone/edge_search.h"
#include "core/inzone/inzone_input.h"
#include "core/inzone/ring_edges.h"
#include "tests/inzone/inpolygon_reference.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using inzone::Edge;
using inzonefix::Flags;

std::vector<Edge> edgesOf(const std::vector<double>& xv, const std::vector<double>& yv) {
  std::vector<Edge> edges(inzone::ringEdgeCount(xv.data(), yv.data(), xv.size()));
  const std::size_t n = inzone::fillRingEdges(xv.data(), yv.data(), xv.size(), edges.data());
  EXPECT_EQ(n, edges.size());
  return edges;
}

// The flags inzone gives each point.
std::vector<Flags> classify(const std::vector<double>& xv, const std::vector<double>& yv,
                            const std::vector<double>& x, const std::vector<double>& y) {
  const std::vector<Edge> edges = edgesOf(xv, yv);
  const inzone::EdgeSearch search(edges.data(), edges.size());
  EXPECT_TRUE(search.ready());
  std::vector<std::uint8_t> in(x.size(), 7), on(x.size(), 7);
  inzone::classifyPoints(search, x.data(), y.data(), x.size(), in.data(), on.data());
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
// positions; NaN in xv separates rings, an edge with a NaN ordinate is left out.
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
  for (const Case& c : cases) {
    const std::vector<Edge> edges = edgesOf(c.xv, c.yv);
    ASSERT_EQ(edges.size(), c.edges.size()) << c.name;
    for (std::size_t k = 0; k < edges.size(); ++k) {
      const auto [i, j] = c.edges[k];
      const Edge want{c.xv[i], c.yv[i], c.xv[j], c.yv[j]};
      EXPECT_TRUE(edges[k].x1 == want.x1 && edges[k].y1 == want.y1 && edges[k].x2 == want.x2 &&
                  edges[k].y2 == want.y2)
          << c.name << ": edge " << k;
    }
  }
}

// How many times the search offers each edge for the ordinate y, the edges
// being told apart by their x1, which is their position.
std::vector<int> visitsAt(const inzone::EdgeSearch& search, std::size_t count, double y) {
  std::vector<int> visits(count, 0);
  search.forEachCandidate(y, [&](const inzone::EdgeEntry* first, const inzone::EdgeEntry* last) {
    for (const inzone::EdgeEntry* e = first; e != last; ++e) ++visits[static_cast<std::size_t>(e->x1)];
  });
  return visits;
}

// Edge sets of every kind the index must cope with, each edge k with x1 = k:
// short and tall, horizontal, of zero length, reaching to infinity, over a
// range that overflows, and all on one ordinate.
std::vector<std::pair<std::string, std::vector<Edge>>> searchShapes() {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-10, 10);
  std::vector<std::pair<std::string, std::vector<Edge>>> shapes;
  auto add = [&](const std::string& name, const std::vector<std::pair<double, double>>& ys) {
    std::vector<Edge> edges;
    for (std::size_t k = 0; k < ys.size(); ++k)
      edges.push_back({static_cast<double>(k), ys[k].first, u(rng), ys[k].second});
    shapes.emplace_back(name, edges);
  };
  std::vector<std::pair<double, double>> mixed;
  for (int k = 0; k < 400; ++k) {
    const double a = u(rng);
    const int kind = k % 5;
    if (kind == 0) mixed.push_back({a, a + 0.01 * u(rng)});   // short
    if (kind == 1) mixed.push_back({a, -a});                  // tall
    if (kind == 2) mixed.push_back({a, a});                   // horizontal
    if (kind == 3) mixed.push_back({-10, 10});                // the whole range
    if (kind == 4) mixed.push_back({std::round(a), std::round(a) + 1});  // on stripe ends
  }
  add("mixed", mixed);
  add("infinite ends", {{-kInf, 0}, {0, kInf}, {-kInf, kInf}, {1, 2}, {2, 3}, {-1, 5}, {kInf, kInf}});
  add("a range that overflows", {{-1e308, 1e308}, {1e308, 1.5e308}, {-1.7e308, -1e308}, {0, 1}, {1, 2}});
  add("all on one ordinate", {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}});
  add("one edge", {{0, 1}});
  add("none", {});
  return shapes;
}

TEST(EdgeSearch, OffersEveryEdgeThatReachesTheOrdinateExactlyOnce) {
  for (const auto& [name, edges] : searchShapes()) {
    const inzone::EdgeSearch search(edges.data(), edges.size());
    ASSERT_TRUE(search.ready()) << name;
    std::vector<double> ys = {kNaN, kInf, -kInf, 0.0, -0.0, 1e300, -1e300, 0.5};
    for (const Edge& e : edges) {
      ys.push_back(e.y1);
      ys.push_back(e.y2);
      ys.push_back(0.5 * e.y1 + 0.5 * e.y2);
      ys.push_back(std::nextafter(e.y1, -kInf));
      ys.push_back(std::nextafter(e.y2, kInf));
    }
    for (double y : ys) {
      const std::vector<int> visits = visitsAt(search, edges.size(), y);
      for (std::size_t k = 0; k < edges.size(); ++k) {
        const double ymin = std::min(edges[k].y1, edges[k].y2);
        const double ymax = std::max(edges[k].y1, edges[k].y2);
        if (ymin <= y && y <= ymax) {
          EXPECT_EQ(visits[k], 1) << name << ": edge " << k << " at y = " << y;
        } else {
          EXPECT_LE(visits[k], 1) << name << ": edge " << k << " at y = " << y;
        }
      }
      if (std::isnan(y)) {
        for (int v : visits) EXPECT_EQ(v, 0) << name << ": NaN is offered an edge";
      }
    }
  }
}

// An allocator that books every block and fails the request numbered failAt
// (counted from 0), or none.
struct BookingAllocator {
  int failAt = -1;
  int requests = 0;
  std::vector<std::size_t> obtained;  // sizes, in order
  std::vector<void*> blocks, released;

  inzone::BlockAllocator allocator() { return {allocate, release, this}; }
  static void* allocate(void* context, std::size_t bytes) {
    auto* self = static_cast<BookingAllocator*>(context);
    if (self->requests++ == self->failAt) return nullptr;
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    self->obtained.push_back(bytes);
    self->blocks.push_back(p);
    return p;
  }
  static void release(void* context, void* block) {
    auto* self = static_cast<BookingAllocator*>(context);
    self->released.push_back(block);
    std::free(block);
  }
};

TEST(EdgeSearch, TakesThreeBlocksAndGivesThemBackInOrder) {
  const std::vector<Edge> edges = edgesOf({0, 4, 4, 0}, {0, 0, 4, 4});
  BookingAllocator booking;
  std::size_t bytes = 0;
  {
    const inzone::EdgeSearch search(edges.data(), edges.size(), booking.allocator());
    ASSERT_TRUE(search.ready());
    bytes = search.storageBytes();
  }
  ASSERT_EQ(booking.obtained.size(), 3u);
  // Four edges: two level-0 stripes and one on level 1, so three slots; the
  // two vertical edges reach both stripes and are stored twice.
  EXPECT_EQ(booking.obtained[0], 4 * sizeof(std::uint32_t));
  EXPECT_EQ(booking.obtained[1], 3 * sizeof(std::uint32_t));
  EXPECT_EQ(booking.obtained[2], 6 * sizeof(inzone::EdgeEntry));
  EXPECT_EQ(bytes, booking.obtained[0] + booking.obtained[1] + booking.obtained[2]);
  EXPECT_EQ(booking.released, booking.blocks);
}

TEST(EdgeSearch, FindsNothingWithoutItsStorage) {
  const std::vector<Edge> edges = edgesOf({0, 4, 4, 0}, {0, 0, 4, 4});
  for (int failAt = 0; failAt < 3; ++failAt) {
    BookingAllocator booking;
    booking.failAt = failAt;
    {
      const inzone::EdgeSearch search(edges.data(), edges.size(), booking.allocator());
      EXPECT_FALSE(search.ready()) << failAt;
      std::vector<std::uint8_t> in(1, 7), on(1, 7);
      const double x = 2, y = 2;
      inzone::classifyPoints(search, &x, &y, 1, in.data(), on.data());
      EXPECT_EQ(in[0], 0) << failAt;
      EXPECT_EQ(on[0], 0) << failAt;
    }
    EXPECT_EQ(booking.released, booking.blocks) << failAt;
  }
}

TEST(EdgeSearch, RefusesMoreEdgesThanItsEntryNumbersHold) {
  // Not one edge is read: the count alone is refused.
  const inzone::EdgeSearch search(nullptr, inzone::kMaxEdges + 1);
  EXPECT_FALSE(search.ready());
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
      {"too many vertices", 4, 2, p, p, real(1, inzone::kMaxEdges + 1), real(inzone::kMaxEdges + 1, 1),
       InzoneRule::kVertexLimit},
      {"as many vertices as can be", 4, 2, p, p, real(1, inzone::kMaxEdges), real(1, inzone::kMaxEdges),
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
