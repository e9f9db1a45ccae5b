// zonetest through the stand-in host: shapes and messages, the default ring,
// the results, the host-memory requests and the result slots. Compiled once
// per build of the gateway; EXPECTED_LOGICAL_ENTRY names the entry that build
// must use to create its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "mex/host/standin/standin.h"
#include "tests/zonetest/zone_fixtures.h"

namespace {

using standin::Request;

// One gateway call: the host's record of it and the flags read from its results. The vectors stay
// empty when the call failed or the slot holds nothing, so a test looks at r.failed before it
// trusts them.
struct Call {
  standin::CallResult r;
  std::vector<std::uint8_t> in, on;
};

class ZonetestGateway : public ::testing::Test {
 protected:
  // The tests do not destroy the arrays they make; this reset is their one clean-up. GoogleTest
  // runs it even when an ASSERT has ended the test early.
  void TearDown() override { standin::reset(); }

  // With nlhs 0 the first slot is still read, because a successful call may store one result
  // there. The second is read if the host offered it and the gateway filled it.
  static Call run(const std::vector<const mxArray*>& inputs, int nlhs = 2) {
    Call c{standin::call(mexFunction, nlhs, inputs), {}, {}};
    if (!c.r.failed) {
      if (c.r.outputs[0] != nullptr) c.in = standin::logicals(c.r.outputs[0]);
      if (c.r.outputs.size() > 1 && c.r.outputs[1] != nullptr)
        c.on = standin::logicals(c.r.outputs[1]);
    }
    return c;
  }

  static mxArray* points(const std::vector<zonefix::Pt>& pts) {
    return standin::makeDouble(2, pts.size(), zonefix::flatten(pts));
  }
  // Column by column: (0,0), (1,0), (1,1), (0,1), so the default ring runs once around the unit
  // square.
  static mxArray* square() { return standin::makeDouble(2, 4, {0, 0, 1, 0, 1, 1, 0, 1}); }
};

struct ErrorCase {
  const char* name;
  std::vector<const mxArray*> inputs;
  const char* message;
};

TEST_F(ZonetestGateway, RejectsBadInputsBeforeObtainingAnything) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  mxArray* goodX = standin::makeDouble(2, 1, {0.5, 0.5});
  mxArray* node = square();
  // Cases with several faults pin down which message wins. The last row is a sparse X with
  // 3000000000 columns, past the 32-bit range, yet the class message is expected because the class
  // is checked before the width.
  const std::vector<ErrorCase> cases = {
      {"X with 3 rows", {standin::makeDouble(3, 5), node}, "X must be (2 x N)"},
      {"X and node both wrong", {standin::makeDouble(3, 5), standin::makeDouble(1, 4)},
       "X must be (2 x N)"},
      {"node 1 x 4", {goodX, standin::makeDouble(1, 4)}, "node must be (2 x Nnode)"},
      {"no inputs", {}, "zonetest requires at least 2 input arguments"},
      {"only X", {goodX}, "zonetest requires at least 2 input arguments"},
      {"only a bad X", {standin::makeDouble(1, 1)}, "X must be (2 x N)"},
      {"X int32", {standin::makeClass(standin::ClassId::kInt32, 2, 3), node},
       "X must be a real double array"},
      {"X complex", {standin::makeComplex(2, 1), node}, "X must be a real double array"},
      {"node char", {goodX, standin::makeClass(standin::ClassId::kChar, 2, 4)},
       "node must be a real double array"},
      {"node sparse", {goodX, standin::makeSparse(2, 4)}, "node must be a real double array"},
      {"edge logical", {goodX, node, standin::makeClass(standin::ClassId::kLogical, 2, 2)},
       "edge must be a real double array"},
      {"edge 1 x 4", {goodX, node, standin::makeDouble(1, 4, {1, 2, 3, 4})},
       "edge must be (2 x Nedge)"},
      {"edge end 0", {goodX, node, standin::makeDouble(2, 2, {1, 2, 0, 3})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"edge end past Nnode", {goodX, node, standin::makeDouble(2, 1, {1, 5})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"edge end 0.99", {goodX, node, standin::makeDouble(2, 1, {0.99, 2})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"edge end NaN", {goodX, node, standin::makeDouble(2, 1, {1, nan})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"edge end -Inf", {goodX, node, standin::makeDouble(2, 1, {-1.0 / 0.0, 1})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"edge with no vertices", {goodX, standin::makeDouble(2, 0), standin::makeDouble(2, 1, {1, 1})},
       "edge must hold vertex numbers from 1 to Nnode"},
      {"X too many columns", {standin::makeSparse(2, 3000000000u), node}, "X must be a real double array"},
  };
  for (const ErrorCase& c : cases) {
    // The refusal must not depend on how many results the caller wants.
    for (int nlhs : {0, 1, 2}) {
      const Call call = run(c.inputs, nlhs);
      EXPECT_TRUE(call.r.failed) << c.name;
      EXPECT_EQ(call.r.message, c.message) << c.name;
      // No block requested and no result created means the arguments were checked first, so an
      // error exit leaves nothing to release.
      EXPECT_TRUE(call.r.requests.empty()) << c.name;
      EXPECT_TRUE(call.r.created.empty()) << c.name;
    }
  }
}

// The expected flags hold one entry per point, in the order of the points.
struct OkCase {
  const char* name;
  std::vector<const mxArray*> inputs;
  std::vector<std::uint8_t> in, on;
};

TEST_F(ZonetestGateway, ClassifiesThroughTheHost) {
  using zonefix::Pt;
  mxArray* sq = square();
  // An edge list with 2 rows and no columns, or an empty 0 x 0 one, means no edges and not the
  // default ring, so even (0.5, 0.5) is outside. The 3 x 2 list is read through its six values as
  // (1,2), (2,3), (3,4). The fractional list 1.9 2.5 2 3.99 3 4 4.2 1 truncates to the full ring.
  // In the xFar row (1, 1.0001) lies just beyond the side x + y = 2 and still counts as inside,
  // while the fourth vertex, at x = 100, belongs to no edge.
  const std::vector<OkCase> cases = {
      {"default ring of the unit square",
       {points({{0.5, 0.5}, {2, 0.5}, {1, 0.5}, {0, 0}, {-1, 0}}), sq},
       {1, 0, 1, 1, 0},
       {0, 0, 1, 1, 0}},
      {"no points", {standin::makeDouble(2, 0), sq}, {}, {}},
      {"one vertex: the edge (1,1)",
       {points({{3, 4}, {3, 4.5}}), standin::makeDouble(2, 1, {3, 4})},
       {1, 0},
       {1, 0}},
      {"two vertices: edges (1,2) and (2,1)",
       {points({{1, 0.5}, {1, 0.7}}), standin::makeDouble(2, 2, {0, 0, 2, 1})},
       {1, 0},
       {1, 0}},
      {"a third input with no columns", {points({{0.5, 0.5}, {0, 0}}), sq, standin::makeDouble(2, 0)},
       {0, 0},
       {0, 0}},
      {"an empty 0 x 0 third input", {points({{0.5, 0.5}}), sq, standin::makeDouble(0, 0)}, {0}, {0}},
      {"explicit edges leave out a vertex that still sets xFar",
       {points({{1, 1.0001}, {1, 1.002}}), standin::makeDouble(2, 4, {0, 0, 2, 0, 0, 2, 100, 0}),
        standin::makeDouble(2, 3, {1, 2, 2, 3, 3, 1})},
       {1, 0},
       {0, 0}},
      {"fractional vertex numbers truncate",
       {points({{0.5, 0.5}}), sq, standin::makeDouble(2, 4, {1.9, 2.5, 2, 3.99, 3, 4, 4.2, 1})},
       {1},
       {0}},
      {"a third input with 3 rows is read as consecutive pairs",
       {points({{0.5, 0.5}}), sq, standin::makeDouble(3, 2, {1, 2, 2, 3, 3, 4})},
       {1},
       {0}},
      {"a fourth input is ignored",
       {points({{0.5, 0.5}}), sq, standin::makeDouble(2, 4, {1, 2, 2, 3, 3, 4, 4, 1}),
        standin::makeClass(standin::ClassId::kChar, 1, 1)},
       {1},
       {0}},
  };
  for (const OkCase& c : cases) {
    // Two results are requested by default, so both slots can be inspected in the loop below.
    const Call call = run(c.inputs);
    ASSERT_FALSE(call.r.failed) << c.name << ": " << call.r.message;
    EXPECT_EQ(call.in, c.in) << c.name;
    EXPECT_EQ(call.on, c.on) << c.name;
    for (mxArray* out : call.r.outputs) {
      EXPECT_EQ(standin::classOf(out), standin::ClassId::kLogical) << c.name;
      EXPECT_EQ(mxGetM(out), 1u) << c.name;
      // Results are rows of one flag per point; without points they are 1 x 0, not 0 x 0.
      EXPECT_EQ(mxGetN(out), c.in.size()) << c.name;
    }
    EXPECT_EQ(call.r.unreleasedBlocks, 0u) << c.name;
    EXPECT_FALSE(call.r.badFree) << c.name;
  }
}

TEST_F(ZonetestGateway, UsesTheLogicalEntryOfItsBuild) {
  const Call call = run({points({{0.5, 0.5}}), square()});
  ASSERT_FALSE(call.r.failed);
  // The entry appears twice, once for each of the two results.
  EXPECT_EQ(call.r.created, (std::vector<std::string>{EXPECTED_LOGICAL_ENTRY, EXPECTED_LOGICAL_ENTRY}));
}

// Zero or one requested output: the first slot holds the same in as with two,
// and nothing is stored past the slots the host offers.
TEST_F(ZonetestGateway, StoresOnlyIntoTheOfferedSlots) {
  // One point inside, one on the right side and one outside: in is 1 1 0 and on is 0 1 0, so
  // storing the wrong result in the first slot would show.
  const std::vector<const mxArray*> inputs = {points({{0.5, 0.5}, {1, 0.5}, {3, 3}}), square()};
  const Call two = run(inputs, 2);
  for (int nlhs : {0, 1, 2, 3}) {
    const Call c = run(inputs, nlhs);
    ASSERT_FALSE(c.r.failed);
    EXPECT_FALSE(c.r.storedOutsideSlots) << nlhs;
    EXPECT_EQ(c.in, two.in) << nlhs;
    EXPECT_EQ(c.r.unreleasedBlocks, 0u) << nlhs;
    // Below two slots there is no second result to compare.
    if (nlhs >= 2) {
      EXPECT_EQ(c.on, two.on) << nlhs;
    }
    if (nlhs == 3) {
      // The gateway has two results, so a third slot must stay as the host offered it.
      EXPECT_EQ(c.r.outputs[2], nullptr);
    }
  }
}

// What a call must ask of the host, block by block, for one edge set: the
// default ring when no edge list is given, the boundary flags when the second
// result has no slot, and the index's blocks sized and ordered as the core
// plans them for the call's points (with the free-cell grid's blocks where
// the edge set allows a grid, without them for an open chain).
struct RequestCase {
  // An empty edge list makes the test leave out the third argument, and nlhs below 2 makes the
  // gateway need a block of its own for the boundary flags. The rows combine these choices.
  const char* name;
  std::vector<zonefix::Pt> vertices;
  std::vector<double> edges;  // empty: the default ring
  int nlhs;
};

TEST_F(ZonetestGateway, RequestsEveryBlockOnceAndReleasesIt) {
  const std::vector<RequestCase> cases = {
      {"unit square, default ring", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, 2},
      {"triangle as an edge list, one result", {{0, 0}, {2, 0}, {0, 2}}, {1, 2, 2, 3, 3, 1}, 1},
      {"one vertex", {{3, 4}}, {}, 0},
      {"an open chain: no free-cell grid", {{0, 0}, {2, 0}, {0, 2}}, {1, 2, 2, 3}, 2},
      {"tall and short edges on several levels",
       {{0, 0}, {1, 0}, {1, 50}, {0.5, 50.2}, {0, 50}, {0.2, 25}, {0.1, 25.1}, {0.3, 10}, {0.9, 10.5},
        {0.8, 40}, {0.4, 40.3}, {0.6, 20}, {0.7, 20.1}, {0.2, 5}, {0.3, 5.05}, {0.5, 30}, {0.6, 30.2}},
       {},
       2},
  };
  for (const RequestCase& c : cases) {
    const std::vector<double> flat = zonefix::flatten(c.vertices);
    // The plan needs the edges spelled out even when the call leaves them to the gateway, so the
    // ring is written here to give both the same polygon.
    const std::vector<double> edges = c.edges.empty() ? zonefix::ring(c.vertices.size()) : c.edges;
    const std::size_t E = edges.size() / 2;
    std::vector<const mxArray*> inputs = {points({{0.5, 0.5}, {0.25, 0.75}}),
                                          standin::makeDouble(2, c.vertices.size(), flat)};
    if (!c.edges.empty()) inputs.push_back(standin::makeDouble(2, E, edges));
    const Call call = run(inputs, c.nlhs);
    ASSERT_FALSE(call.r.failed) << c.name;

    // Building the same index outside the gateway gives the expected sizes, so the test need not
    // repeat the core's size formulas. The sizes remain in the recorder after the index is gone.
    zonefix::RecordingAllocator plan;  // what the core's index asks for, block by block
    {  // the index of a call sizes its grid for the call's two points
      // The thread setting and the number of points must be those of the call, or the two plans
      // could differ.
      const zonetest::ZoneIndex index(zonefix::polygonOf(flat, edges), plan.allocator(),
                                      zonetest::zoneThreadSetting(), 2);
    }
    std::vector<std::size_t> want;  // bytes of each block, in order of request
    // Each vertex starts one ring edge of two 8-byte doubles: the unit square needs 4 * 16 = 64
    // bytes.
    if (c.edges.empty()) want.push_back(16 * c.vertices.size());
    if (c.nlhs < 2) want.push_back(2);  // one byte per point
    // Guards against a recorder that saw nothing, which would leave the comparison below with
    // little to prove.
    ASSERT_GE(plan.sizes.size(), 5u) << c.name;
    want.insert(want.end(), plan.sizes.begin(), plan.sizes.end());

    std::vector<std::size_t> mallocs, frees;
    for (const Request& r : call.r.requests) {
      if (r.kind == Request::kMalloc) {
        EXPECT_TRUE(frees.empty()) << c.name << ": a block requested after the first release";
        // Blocks are numbered from 0 in the order requested, so a block's number is also its place
        // in mallocs.
        EXPECT_EQ(r.block, mallocs.size()) << c.name;
        mallocs.push_back(r.bytes);
      } else {
        frees.push_back(r.block);
      }
    }
    EXPECT_EQ(mallocs, want) << c.name;
    std::vector<std::size_t> everyBlock(mallocs.size());
    for (std::size_t b = 0; b < everyBlock.size(); ++b) everyBlock[b] = b;
    // Sorted, the releases must read 0, 1, 2 and so on. A block released twice would give 0, 1, 1,
    // 2 and a forgotten one a gap. The order of release is left to the next test.
    std::sort(frees.begin(), frees.end());
    EXPECT_EQ(frees, everyBlock) << c.name << ": each block released exactly once";
    EXPECT_EQ(call.r.unreleasedBlocks, 0u) << c.name;
    EXPECT_FALSE(call.r.badFree) << c.name;
  }
}

// Release order: the default ring, the index's blocks as requested, and the
// boundary flags' block last.
TEST_F(ZonetestGateway, ReleasesInAFixedOrder) {
  // One result and no edge list: the one combination in which both the ring and the boundary flags
  // need a block.
  const Call c = run({points({{0.5, 0.5}}), square()}, 1);
  ASSERT_FALSE(c.r.failed);
  const std::vector<double> flat = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<double> ring = zonefix::ring(4);
  zonefix::RecordingAllocator plan;
  {
    // Planned for one point, as in the call above.
    const zonetest::ZoneIndex index(zonefix::polygonOf(flat, ring), plan.allocator(),
                                    zonetest::zoneThreadSetting(), 1);
  }
  std::vector<std::size_t> released;
  for (const Request& r : c.r.requests)
    if (r.kind == Request::kFree) released.push_back(r.block);
  // blocks: 0 ring, 1 boundary flags, 2.. the index
  std::vector<std::size_t> want = {0};
  // The index's blocks follow the two of the gateway, hence the offset of 2. If the index asked
  // for 5 blocks, the expected order would be 0, 2, 3, 4, 5, 6, 1.
  for (std::size_t b = 0; b < plan.sizes.size(); ++b) want.push_back(2 + b);
  want.push_back(1);
  EXPECT_EQ(released, want);
}

}  // namespace
