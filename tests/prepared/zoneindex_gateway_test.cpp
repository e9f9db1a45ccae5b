// The zone index's engine (zoneindex_mex) through the stand-in host: a
// prepared index classifies as the plain rules do, batch after batch;
// zonetest's rules come back as faults under zoneindex's identifiers, or as
// the error exit when no fault output is asked for; a handle of another
// load, of another kind, released, or not a handle at all is refused by
// name; the module's unload hook stops the pool and leaves the indexes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/parallel/pieces.h"
#include "mex/host/standin/standin.h"
#include "tests/zonetest/zone_fixtures.h"

namespace {

// A setting of four threads, whatever the machine has or the environment
// says: the core reads it at its first use, after this.
const bool kFourThreads = setenv("SOFTZONE_NUM_THREADS", "4", 1) == 0;

using zonefix::Flags;
using zonefix::Pt;

std::string textOf(const mxArray* a) {
  std::string s;
  for (double c : standin::doubles(a)) s.push_back(static_cast<char>(c));
  return s;
}

// The identifier of a fault output ("<identifier> <message>").
std::string idOf(const mxArray* fault) {
  const std::string t = textOf(fault);
  return t.substr(0, t.find(' '));
}

class ZoneindexGateway : public ::testing::Test {
 protected:
  void TearDown() override { standin::reset(); }

  // Prepares node (and edge, unless null); the handle.
  mxArray* prepare(const std::vector<double>& node, const std::vector<double>* edge) {
    std::vector<const mxArray*> in = {standin::makeScalar(1), standin::makeDouble(2, node.size() / 2, node)};
    if (edge != nullptr) in.push_back(standin::makeDouble(2, edge->size() / 2, *edge));
    const standin::CallResult r = standin::call(mexFunction, 3, in);
    EXPECT_FALSE(r.failed) << r.message;
    EXPECT_EQ(textOf(r.outputs[2]), "");
    const std::vector<double> info = standin::doubles(r.outputs[1]);
    EXPECT_EQ(info[0], static_cast<double>(node.size() / 2));
    EXPECT_EQ(info[1], static_cast<double>(edge != nullptr ? edge->size() / 2 : node.size() / 2));
    EXPECT_GT(info[2], 0.0);
    return r.outputs[0];
  }

  standin::CallResult classify(const mxArray* handle, const std::vector<Pt>& points, int nlhs = 3) {
    return standin::call(mexFunction, nlhs,
                         {standin::makeScalar(2), handle,
                          standin::makeDouble(2, points.size(), zonefix::flatten(points))});
  }
};

// Random rings with spikes, a comb, repeated vertices, a vertex at infinity;
// points uniform, on vertices, on edge midpoints, NaN.
struct Case {
  std::vector<double> node;
  std::vector<double> edge;
  std::vector<Pt> points;
};

Case randomCase(std::mt19937& rng, int kind) {
  Case c;
  std::uniform_real_distribution<double> u(-1.5, 1.5);
  std::vector<Pt> v;
  const int n = 5 + static_cast<int>(rng() % 60);
  for (int k = 0; k < n; ++k) {
    const double a = 6.283185307179586 * k / n;
    double r = 0.5 + 0.5 * std::uniform_real_distribution<double>(0, 1)(rng);
    if (kind == 1) r = (k % 2 == 0) ? 1.0 : 0.2;  // a comb of spikes
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  if (kind == 2) v[3] = v[1];                                           // a repeated vertex
  if (kind == 3) v[2] = {std::numeric_limits<double>::infinity(), 0.0};  // a vertex at infinity
  c.node = zonefix::flatten(v);
  c.edge = zonefix::ring(v.size());
  for (int i = 0; i < 400; ++i) c.points.push_back({u(rng), u(rng)});
  for (std::size_t k = 0; k < v.size(); ++k) {
    c.points.push_back(v[k]);
    const Pt w = v[(k + 1) % v.size()];
    c.points.push_back({(v[k].x + w.x) / 2, (v[k].y + w.y) / 2});
  }
  c.points.push_back({std::nan(""), 0.5});
  return c;
}

TEST_F(ZoneindexGateway, ClassifiesAsThePlainRulesBatchAfterBatch) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 40; ++trial) {
    const Case c = randomCase(rng, trial % 4);
    const bool given = trial % 2 == 0;
    mxArray* handle = prepare(c.node, given ? &c.edge : nullptr);
    for (std::size_t b0 = 0; b0 < c.points.size(); b0 += 97) {
      const std::vector<Pt> batch(c.points.begin() + static_cast<std::ptrdiff_t>(b0),
                                  c.points.begin() + static_cast<std::ptrdiff_t>(std::min(b0 + 97, c.points.size())));
      const standin::CallResult r = classify(handle, batch);
      ASSERT_FALSE(r.failed) << r.message;
      EXPECT_EQ(textOf(r.outputs[2]), "");
      const std::vector<std::uint8_t> in = standin::logicals(r.outputs[0]);
      const std::vector<std::uint8_t> on = standin::logicals(r.outputs[1]);
      ASSERT_EQ(in.size(), batch.size());
      for (std::size_t i = 0; i < batch.size(); ++i) {
        const Flags want = zonefix::reference(c.node, c.edge, batch[i]);
        ASSERT_EQ((Flags{in[i], on[i]}), want) << "trial " << trial << " point " << b0 + i;
      }
    }
    standin::call(mexFunction, 0, {standin::makeScalar(3), handle});
  }
  EXPECT_EQ(standin::doubles(standin::call(mexFunction, 1, {standin::makeScalar(4)}).outputs[0])[0], 0.0);
}

TEST_F(ZoneindexGateway, OneOutputAndNoPoints) {
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  mxArray* handle = prepare(square, nullptr);
  standin::CallResult r = classify(handle, {{0.5, 0.5}, {1, 0.5}, {2, 0}}, 1);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(standin::logicals(r.outputs[0]), (std::vector<std::uint8_t>{1, 1, 0}));
  r = classify(handle, {});
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(standin::logicals(r.outputs[0]).size(), 0u);
  EXPECT_EQ(r.unreleasedBlocks, 0u);
}

TEST_F(ZoneindexGateway, ZonetestsRulesUnderZoneindexsIdentifiers) {
  struct Bad {
    const char* id;
    std::vector<const mxArray*> inputs;
  };
  const mxArray* node = standin::makeDouble(2, 3, {0, 0, 1, 0, 1, 1});
  const std::vector<Bad> prepares = {
      {"softzone:zoneindex:nodeRows", {standin::makeScalar(1), standin::makeRow({1, 2, 3})}},
      {"softzone:zoneindex:nodeClass", {standin::makeScalar(1), standin::makeClass(standin::ClassId::kInt32, 2, 3)}},
      {"softzone:zoneindex:nodeClass", {standin::makeScalar(1), standin::makeComplex(2, 3)}},
      {"softzone:zoneindex:edgeClass", {standin::makeScalar(1), node, standin::makeSparse(2, 1)}},
      {"softzone:zoneindex:edgeRows", {standin::makeScalar(1), node, standin::makeRow({1, 2})}},
      {"softzone:zoneindex:edgeEnds", {standin::makeScalar(1), node, standin::makeDouble(2, 1, {1, 4})}},
      {"softzone:zoneindex:edgeEnds", {standin::makeScalar(1), node, standin::makeDouble(2, 1, {0.5, 1})}},
  };
  for (const Bad& b : prepares) {
    standin::CallResult r = standin::call(mexFunction, 3, b.inputs);
    ASSERT_FALSE(r.failed) << b.id;
    EXPECT_EQ(idOf(r.outputs[2]), b.id);
    EXPECT_TRUE(standin::doubles(r.outputs[0]).empty());
    // Without the fault output: the error exit with the rule's text.
    r = standin::call(mexFunction, 1, b.inputs);
    EXPECT_TRUE(r.failed) << b.id;
    EXPECT_EQ(textOf(standin::call(mexFunction, 3, b.inputs).outputs[2]), std::string(b.id) + " " + r.message);
  }
  EXPECT_EQ(textOf(standin::call(mexFunction, 3, prepares[0].inputs).outputs[2]),
            "softzone:zoneindex:nodeRows node must be (2 x Nnode)");

  mxArray* handle = prepare({0, 0, 1, 0, 1, 1}, nullptr);
  const std::vector<std::pair<const char*, const mxArray*>> points = {
      {"softzone:zoneindex:XRows", standin::makeRow({1, 2, 3})},
      {"softzone:zoneindex:XClass", standin::makeClass(standin::ClassId::kSingle, 2, 3)},
      {"softzone:zoneindex:XClass", standin::makeSparse(2, 3)},
  };
  for (const auto& p : points) {
    const standin::CallResult r = standin::call(mexFunction, 3, {standin::makeScalar(2), handle, p.second});
    EXPECT_EQ(idOf(r.outputs[2]), p.first);
  }
}

TEST_F(ZoneindexGateway, HandlesThatNameNoIndexAreRefusedByName) {
  mxArray* handle = prepare({0, 0, 1, 0, 1, 1}, nullptr);
  const std::vector<double> h = standin::doubles(handle);
  const std::vector<std::pair<const char*, std::vector<double>>> forged = {
      {"softzone:zoneindex:stale", {h[0] == 1 ? 2 : h[0] - 1, h[1], h[2]}},  // another load's token
      {"softzone:zoneindex:handle", {h[0], h[1], 2}},                        // a zone set's kind
      {"softzone:zoneindex:released", {h[0], h[1] + 1000, h[2]}},
      {"softzone:zoneindex:handle", {h[0], h[1] + 0.5, h[2]}},
      {"softzone:zoneindex:handle", {h[0], std::nan(""), h[2]}},
      {"softzone:zoneindex:handle", {h[0], h[1]}},
  };
  for (const auto& f : forged) {
    const mxArray* bad = standin::makeRow(f.second);
    const standin::CallResult r = classify(bad, {{0.5, 0.2}});
    EXPECT_EQ(idOf(r.outputs[2]), f.first);
    // Releasing it releases nothing.
    standin::call(mexFunction, 0, {standin::makeScalar(3), bad});
    EXPECT_FALSE(classify(handle, {{0.5, 0.2}}).failed);
  }
  // The real handle, released (twice: the second does nothing).
  standin::call(mexFunction, 0, {standin::makeScalar(3), handle});
  standin::call(mexFunction, 0, {standin::makeScalar(3), handle});
  EXPECT_EQ(idOf(classify(handle, {{0.5, 0.2}}).outputs[2]), "softzone:zoneindex:released");
  const standin::CallResult r = classify(handle, {{0.5, 0.2}}, 2);
  EXPECT_TRUE(r.failed);
  EXPECT_NE(r.message.find("has been released"), std::string::npos);
  // Misuse of the engine itself.
  EXPECT_TRUE(standin::call(mexFunction, 1, {standin::makeScalar(9)}).failed);
  EXPECT_TRUE(standin::call(mexFunction, 1, {}).failed);
}

TEST_F(ZoneindexGateway, TheUnloadHookStopsThePoolAndLeavesTheIndexes) {
  ASSERT_EQ(parallel::threadSetting(), 4u) << "the program sets SOFTZONE_NUM_THREADS=4 before the core reads it";
  mxArray* handle = prepare({0, 0, 1, 0, 1, 1, 0, 1}, nullptr);
  std::vector<Pt> many;
  for (int i = 0; i < 100000; ++i) many.push_back({(i % 317) / 200.0 - 0.2, (i / 317) / 200.0 - 0.2});
  ASSERT_FALSE(classify(handle, many).failed);
  EXPECT_EQ(parallel::poolThreads(), 3u);
  EXPECT_TRUE(standin::unload());
  EXPECT_EQ(parallel::poolThreads(), 0u);
  // The hook may run for a host's old function object while the module
  // stays loaded: the index is still there.
  const standin::CallResult r = classify(handle, {{0.5, 0.5}});
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(standin::logicals(r.outputs[0]), (std::vector<std::uint8_t>{1}));
  standin::call(mexFunction, 0, {standin::makeScalar(3), handle});
}

}  // namespace
