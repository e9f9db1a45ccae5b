// The zone index on several threads: the same outputs for every thread count
// of the set-up and of the classification, the rule-parameterised
// classification and the candidate visit that a second rule set builds on,
// and the thread count setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/zonetest/zone_fixtures.h"

namespace {

using zonefix::Flags;
using zonefix::Pt;

// A ring of n vertices close to the unit circle at random radii, so that
// the set-up runs in several pieces once n is large.
std::vector<double> noisyRing(std::size_t n, std::mt19937& rng) {
  std::uniform_real_distribution<double> radius(0.995, 1.0);
  std::vector<double> v;
  for (std::size_t k = 0; k < n; ++k) {
    const double a = 6.283185307179586 * static_cast<double>(k) / static_cast<double>(n);
    const double r = radius(rng);
    v.push_back(r * std::cos(a));
    v.push_back(r * std::sin(a));
  }
  return v;
}

// The noisy ring with every 97th vertex pulled out to radius 1.09: long
// spikes whose boxes cover many cells of the free-cell grid, so that the
// threaded set-up also counts large boxes.
std::vector<double> spikyRing(std::size_t n, std::mt19937& rng) {
  std::vector<double> v = noisyRing(n, rng);
  for (std::size_t k = 0; k < n; k += 97) {
    v[2 * k] *= 1.09;
    v[2 * k + 1] *= 1.09;
  }
  return v;
}

// Points uniform over [-1.1, 1.1]^2, with some on vertices.
std::vector<double> cloud(std::size_t count, const std::vector<double>& vertices, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.1, 1.1);
  std::vector<double> xy;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 50 == 0) {
      const std::size_t k = rng() % (vertices.size() / 2);
      xy.push_back(vertices[2 * k]);
      xy.push_back(vertices[2 * k + 1]);
    } else {
      xy.push_back(u(rng));
      xy.push_back(u(rng));
    }
  }
  return xy;
}

struct Outputs {
  std::vector<std::uint8_t> in, on;
  bool operator==(const Outputs& o) const { return in == o.in && on == o.on; }
};

Outputs run(const zonetest::ZoneIndex& index, const std::vector<double>& xy, unsigned threads) {
  Outputs o{std::vector<std::uint8_t>(xy.size() / 2, 0xCD), std::vector<std::uint8_t>(xy.size() / 2, 0xCD)};
  index.classify(xy.data(), xy.size() / 2, o.in.data(), o.on.data(), threads);
  return o;
}

// Set-ups on 1, 2 and 7 threads, each queried on 1, 3 and 16 threads: one
// set of outputs, which is the plain rules' on a sample of the points.
TEST(ZoneThreads, OutputsDoNotDependOnTheThreadCounts) {
  std::mt19937 rng(11);
  for (std::size_t n : {std::size_t{300}, std::size_t{140000}, std::size_t{140001}}) {
    const std::vector<double> vertices = n % 2 == 0 ? noisyRing(n, rng) : spikyRing(n, rng);
    const std::vector<double> edges = zonefix::ring(n);
    std::vector<double> openEdges(edges.begin(), edges.end() - 2);  // an open chain: no grid
    for (const std::vector<double>* e : std::vector<const std::vector<double>*>{&edges, &openEdges}) {
      const std::vector<double> xy = cloud(70000, vertices, rng);
      const zonetest::Polygon polygon = zonefix::polygonOf(vertices, *e);
      const zonetest::ZoneIndex first(polygon, zonetest::heapAllocator(), 1);
      const Outputs want = run(first, xy, 1);
      for (std::size_t i = 0; i < xy.size() / 2; i += 331) {
        const Flags f = zonefix::reference(vertices, *e, {xy[2 * i], xy[2 * i + 1]});
        ASSERT_EQ(want.in[i], f.in) << n << " point " << i;
        ASSERT_EQ(want.on[i], f.on) << n << " point " << i;
      }
      for (unsigned buildThreads : {1u, 2u, 7u}) {
        const zonetest::ZoneIndex index(polygon, zonetest::heapAllocator(), buildThreads);
        for (unsigned threads : {1u, 3u, 16u})
          EXPECT_TRUE(run(index, xy, threads) == want) << n << " edges, set-up on " << buildThreads
                                                       << ", query on " << threads;
      }
    }
  }
}

// Several threads querying one index at once get what one thread gets.
TEST(ZoneThreads, ConcurrentQueriesOfOneIndex) {
  std::mt19937 rng(5);
  const std::vector<double> vertices = noisyRing(5000, rng);
  const std::vector<double> edges = zonefix::ring(5000);
  const zonetest::ZoneIndex index(zonefix::polygonOf(vertices, edges));
  const std::vector<double> xy = cloud(40000, vertices, rng);
  const Outputs want = run(index, xy, 1);
  std::vector<Outputs> got(4);
  std::vector<std::thread> callers;
  for (std::size_t t = 0; t < got.size(); ++t)
    callers.emplace_back([&, t] { got[t] = run(index, xy, 2); });
  for (std::thread& c : callers) c.join();
  for (const Outputs& o : got) EXPECT_TRUE(o == want);
}

// The candidates of an ordinate are exactly the edges whose closed ordinate
// range holds it, each once; a rule that follows zonetest's own gives its
// outputs, and one that marks every boxed point as on the boundary marks
// exactly the points inside some edge's box.
TEST(ZoneThreads, ASecondRuleSetUsesTheSameCandidates) {
  std::mt19937 rng(3);
  const std::vector<double> vertices = {0, 0, 4, 0, 4, 4, 2, 1, 0, 4, 1, 1, 3, 1, 3, 3, 2, 2.5};
  const std::vector<double> edges = {1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 6, 7, 7, 8, 8, 9, 9, 6, 3, 3};
  const zonetest::ZoneIndex index(zonefix::polygonOf(vertices, edges));
  std::uniform_real_distribution<double> u(-1, 5);
  std::vector<double> xy;
  for (int i = 0; i < 4000; ++i) {
    xy.push_back(i % 4 == 0 ? std::round(u(rng)) : u(rng));
    xy.push_back(i % 3 == 0 ? std::round(2 * u(rng)) / 2 : u(rng));
  }
  const std::size_t N = xy.size() / 2;
  for (std::size_t i = 0; i < N; ++i) {
    const double py = xy[2 * i + 1];
    std::vector<int> want, got;
    for (std::size_t k = 0; k < edges.size() / 2; ++k) {
      const double ya = vertices[2 * (static_cast<std::size_t>(edges[2 * k]) - 1) + 1];
      const double yb = vertices[2 * (static_cast<std::size_t>(edges[2 * k + 1]) - 1) + 1];
      if (std::min(ya, yb) <= py && py <= std::max(ya, yb)) want.push_back(static_cast<int>(100 * ya + yb));
    }
    index.forEachCandidate(py, [&](const zonetest::EdgeEnds& e, const zonetest::EdgeBox&) {
      got.push_back(static_cast<int>(100 * e.y1 + e.y2));
    });
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << "ordinate " << py;
  }

  std::vector<std::uint8_t> in(N), on(N), in2(N), on2(N);
  index.classify(xy.data(), N, in.data(), on.data(), 1);
  index.classifyWith(zonetest::ZoneEdgeRule{4 + zonetest::kZoneTol}, xy.data(), N, in2.data(), on2.data(), 1);
  EXPECT_EQ(in, in2);
  EXPECT_EQ(on, on2);

  auto boxed = [](const zonetest::EdgeEnds&, const zonetest::EdgeBox&, double, double,
                  zonetest::PointState& st) { st.onBoundary = true; };
  index.classifyWith(boxed, xy.data(), N, in2.data(), on2.data(), 1);
  for (std::size_t i = 0; i < N; ++i) {
    const double px = xy[2 * i], py = xy[2 * i + 1];
    bool inBox = false;
    for (std::size_t k = 0; k < edges.size() / 2; ++k) {
      const std::size_t a = static_cast<std::size_t>(edges[2 * k]) - 1;
      const std::size_t b = static_cast<std::size_t>(edges[2 * k + 1]) - 1;
      inBox = inBox || (std::min(vertices[2 * a], vertices[2 * b]) <= px &&
                        px <= std::max(vertices[2 * a], vertices[2 * b]) &&
                        std::min(vertices[2 * a + 1], vertices[2 * b + 1]) <= py &&
                        py <= std::max(vertices[2 * a + 1], vertices[2 * b + 1]));
    }
    ASSERT_EQ(on2[i], inBox ? 1 : 0) << "point " << i << " (" << px << ", " << py << ")";
  }
}

// SOFTZONE_NUM_THREADS as ctest sets it for this program (EXPECTED_THREADS
// names the count it must give, or "cores"), read once: a later change of
// the variable changes nothing.
TEST(ZoneThreads, TheSettingIsReadOnce) {
  const char* expected = std::getenv("EXPECTED_THREADS");
  if (expected == nullptr) GTEST_SKIP() << "run by ctest with EXPECTED_THREADS";
  unsigned want = 0;
  if (std::string(expected) == "cores") {
    want = std::max(1u, std::min(std::thread::hardware_concurrency(), zonetest::kZoneMaxThreads));
  } else {
    want = static_cast<unsigned>(std::atoi(expected));
  }
  EXPECT_EQ(zonetest::zoneThreadSetting(), want);
  setenv("SOFTZONE_NUM_THREADS", want == 1 ? "2" : "1", 1);
  EXPECT_EQ(zonetest::zoneThreadSetting(), want);
}

}  // namespace
