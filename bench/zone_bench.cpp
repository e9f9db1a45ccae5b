// Google Benchmark programs for the zonetest core: the stripe index's set-up
// and queries, the whole call through the stand-in host, the sorted walk kept
// as the baseline, GEOS's indexed locator, and sortByKey on the keys of a
// comb, whose many equal keys are its worst case. Items are points (or keys),
// so the rates read as points per second.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_shapes.h"
#include "core/zonetest/zone_index.h"
#include "bench/geos_peer.h"
#include "bench/zone_arena.h"
#include "tests/zonetest/zone_index_probe.h"
#include "bench/baseline/sort_by_key.h"
#include "bench/baseline/sorted_walk.h"
#include "mex/host/standin/standin.h"

namespace {

// The star and holes shapes get this many points unless the caller passes its own count; the comb
// and the sorted walk always pass fewer.
constexpr std::int32_t kPoints = 1000000;

// A shape with its points, made once per process.
struct Case {
  bench::Shape shape;
  std::vector<double> xy;
};

// The name joins key, size and N, for example "star/1000/1000000", so one shape with two point
// counts makes two entries. The maker function is not part of the name, so each maker needs a key
// of its own. The library may enter a benchmark several times while it settles the iteration
// count, and the map spares it making the shape again each time.
const Case& cached(const std::string& key, bench::Shape (*make)(int), int size, std::int32_t N) {
  static std::map<std::string, std::unique_ptr<Case>> cases;
  const std::string name = key + "/" + std::to_string(size) + "/" + std::to_string(N);
  auto it = cases.find(name);
  if (it == cases.end()) {
    auto c = std::make_unique<Case>();
    c->shape = make(size);
    // The fixed seed gives every contender and every run the same points.
    c->xy = bench::uniformPoints(c->shape, N, 1234);
    it = cases.emplace(name, std::move(c)).first;
  }
  return *it->second;
}

// The size is ignored and is there only to fit the maker signature that cached() takes; holesCase
// passes 0.
bench::Shape holes(int) { return bench::discWithHoles(50000, 25, 20, 100); }

const Case& star(int E, std::int32_t N = kPoints) { return cached("star", bench::sineStar, E, N); }
const Case& holesCase(std::int32_t N = kPoints) { return cached("holes", holes, 0, N); }
const Case& combCase(int teeth, std::int32_t N) { return cached("comb", bench::comb, teeth, N); }

// The polygon of a shape.
zonetest::Polygon polygonOf(const bench::Shape& s) {
  // The polygon only points into the shape's vectors, so the shape must outlive its use. Cached
  // cases live until the process ends.
  return {s.node.data(), s.nodeCount(), s.edge.data(), s.edgeCount()};
}

// The rate here is edges per second, not points. The arena outlives the loop, so once the first
// build has grown the buffers, later builds reuse them.
void zoneSetUp(benchmark::State& state, const Case& c) {
  bench::ZoneArena arena;
  double entries = 0;
  for (auto _ : state) {
    // The index dies at the end of each iteration, before the next allocator() call hands out the
    // same buffers from the first one again.
    const zonetest::ZoneIndex index(polygonOf(c.shape), arena.allocator());
    benchmark::DoNotOptimize(index.ready());
    // Read inside the loop because the index is gone after it; each build is of the same polygon,
    // so the last value stands for all.
    entries = zonetest::detail::ZoneIndexProbe::layout(index).entryCount;
  }
  state.SetItemsProcessed(state.iterations() * c.shape.edgeCount());
  state.counters["entries_per_edge"] = entries / c.shape.edgeCount();
}

void zoneQuery(benchmark::State& state, const Case& c) {
  // Built before the loop, so that only classify is timed. The points are x, y pairs, hence half
  // the length of xy.
  const zonetest::ZoneIndex index(polygonOf(c.shape));
  const std::size_t N = c.xy.size() / 2;
  std::vector<std::uint8_t> in(N), on(N);
  for (auto _ : state) {
    index.classify(c.xy.data(), N, in.data(), on.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N));
}

// The whole call through the stand-in host: checks, default ring, index
// set-up, classification and the results.
void zoneGateway(benchmark::State& state, const Case& c) {
  const auto N = c.xy.size() / 2;
  std::vector<const mxArray*> inputs = {
      standin::makeDouble(2, N, c.xy),
      standin::makeDouble(2, static_cast<std::size_t>(c.shape.nodeCount()), c.shape.node)};
  // A shape with the default ring passes no edge argument, which makes the call supply the ring
  // itself.
  if (!c.shape.defaultRing)
    inputs.push_back(standin::makeDouble(2, static_cast<std::size_t>(c.shape.edgeCount()), c.shape.edge));
  for (auto _ : state) {
    const standin::CallResult r = standin::call(mexFunction, 2, inputs);
    benchmark::DoNotOptimize(r.outputs.data());
    // Clearing the host and making the inputs again is kept out of the measured time. The inputs
    // must be replaced after the reset and before the next call, since the old pointers are not
    // used across it.
    state.PauseTiming();
    standin::reset();
    inputs[0] = standin::makeDouble(2, N, c.xy);
    inputs[1] = standin::makeDouble(2, static_cast<std::size_t>(c.shape.nodeCount()), c.shape.node);
    // The third slot exists only if the same condition pushed it before the loop.
    if (!c.shape.defaultRing)
      inputs[2] = standin::makeDouble(2, static_cast<std::size_t>(c.shape.edgeCount()), c.shape.edge);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N));
  standin::reset();
}

void sortedWalk(benchmark::State& state, const Case& c) {
  const auto N = static_cast<std::int32_t>(c.xy.size() / 2);
  std::vector<std::uint8_t> in(c.xy.size() / 2), on(in.size());
  // The scratch is allocated once, so the loop measures the walk and not the allocator.
  bench::OwnedWalkScratch scratch(c.shape.edgeCount());
  for (auto _ : state) {
    bench::classifyPointsSortedWalk(c.xy.data(), N, c.shape.node.data(), c.shape.nodeCount(),
                                    c.shape.edge.data(), c.shape.edgeCount(), in.data(), on.data(),
                                    scratch.view());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

void geosBuild(benchmark::State& state, const Case& c) {
  // Converting the shape happens once, outside the loop; only the locator's build is repeated.
  bench::GeosPeer peer(c.shape);
  for (auto _ : state) peer.buildLocator();
  state.SetItemsProcessed(state.iterations() * c.shape.edgeCount());
}

void geosQuery(benchmark::State& state, const Case& c) {
  bench::GeosPeer peer(c.shape);
  // The locator has to exist before the loop, or its build would count as query time. Unlike the
  // index, this peer returns inside flags only.
  peer.buildLocator();
  const auto N = static_cast<std::int32_t>(c.xy.size() / 2);
  std::vector<std::uint8_t> in(c.xy.size() / 2);
  for (auto _ : state) {
    peer.classify(c.xy.data(), N, in.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

// sortByKey on the lower ordinates of a shape's edges, as the defined set-up
// sorts them.
void sortLowKeys(benchmark::State& state, const bench::Shape& s) {
  std::vector<double> keys;
  for (std::int32_t k = 0; k < s.edgeCount(); ++k) {
    // Edges hold node numbers from 1. An edge with nodes 1 and 3 gives a = 0 and b = 2, whose
    // ordinates are node[1] and node[5].
    const auto a = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k)]) - 1;
    const auto b = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k) + 1]) - 1;
    keys.push_back(std::min(s.node[2 * a + 1], s.node[2 * b + 1]));
  }
  std::vector<double> key(keys.size());
  std::vector<std::int32_t> idx(keys.size());
  for (auto _ : state) {
    // The sort works in place, so the keys and the identity permutation are restored before each
    // run; otherwise every iteration after the first would sort sorted keys.
    state.PauseTiming();
    key = keys;
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::int32_t>(i);
    state.ResumeTiming();
    // Both bounds are inclusive, hence the size less one.
    sortByKey(key.data(), idx.data(), 0, static_cast<std::int32_t>(key.size()) - 1);
    benchmark::DoNotOptimize(idx.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

// The lambdas take their sizes by value because they run after this function has returned. They
// also make the shapes only when run, so a benchmark that is filtered out costs nothing.
void registerAll() {
  for (int E : {1000, 10000, 100000}) {
    const std::string e = std::to_string(E);
    benchmark::RegisterBenchmark(("zone/setup/star/" + e).c_str(),
                                 [E](benchmark::State& s) { zoneSetUp(s, star(E)); });
    benchmark::RegisterBenchmark(("zone/query/star/" + e).c_str(),
                                 [E](benchmark::State& s) { zoneQuery(s, star(E)); });
    // The count is fixed because paused time does not count towards the library's time target, and
    // a calibrated count could repeat the untimed remaking of inputs many times.
    benchmark::RegisterBenchmark(("zone/gateway/star/" + e).c_str(),
                                 [E](benchmark::State& s) { zoneGateway(s, star(E)); })
        ->Iterations(5);
    benchmark::RegisterBenchmark(("geos/build/star/" + e).c_str(),
                                 [E](benchmark::State& s) { geosBuild(s, star(E)); });
    benchmark::RegisterBenchmark(("geos/query/star/" + e).c_str(),
                                 [E](benchmark::State& s) { geosQuery(s, star(E)); });
    // The walk visits about E/2 rows per point: fewer points keep it short.
    const std::int32_t walkPoints = E >= 100000 ? 20000 : 200000;
    // With E/2 rows per point, 10000 edges and 200000 points make about 1e9 visits, and so do
    // 100000 edges with 20000 points.
    benchmark::RegisterBenchmark(("walk/query/star/" + e).c_str(), [E, walkPoints](benchmark::State& s) {
      sortedWalk(s, star(E, walkPoints));
    })->Iterations(2);
  }
  benchmark::RegisterBenchmark("zone/setup/holes", [](benchmark::State& s) { zoneSetUp(s, holesCase()); });
  benchmark::RegisterBenchmark("zone/query/holes", [](benchmark::State& s) { zoneQuery(s, holesCase()); });
  benchmark::RegisterBenchmark("zone/gateway/holes", [](benchmark::State& s) {
    zoneGateway(s, holesCase());
  })->Iterations(5);
  benchmark::RegisterBenchmark("geos/query/holes", [](benchmark::State& s) { geosQuery(s, holesCase()); });
  for (int teeth : {250, 2500}) {
    const std::string t = std::to_string(teeth);
    benchmark::RegisterBenchmark(("zone/query/comb/" + t).c_str(), [teeth](benchmark::State& s) {
      zoneQuery(s, combCase(teeth, 10000));
    });
    // The comb is made before sortLowKeys starts its loop and lives until that call returns.
    benchmark::RegisterBenchmark(("sortByKey/comb/" + t).c_str(), [teeth](benchmark::State& s) {
      sortLowKeys(s, bench::comb(teeth));
    });
  }
  for (int E : {1000, 10000}) {
    benchmark::RegisterBenchmark(("sortByKey/star/" + std::to_string(E)).c_str(),
                                 [E](benchmark::State& s) { sortLowKeys(s, bench::sineStar(E)); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Registration has to come before the run, which only sees benchmarks already registered.
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
