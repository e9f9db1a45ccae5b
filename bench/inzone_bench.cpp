// Google Benchmark program for inzone's core beside zonetest's, on the same
// shapes and points: the ring index's set-up, the classification of the
// points, and both together as a call of the module makes them; zonetest's
// index set-up and classification alike. Each whole call runs on one thread
// (/1) and on every core (/all: zoneThreadSetting(), SOFTZONE_NUM_THREADS or
// the cores); times are wall-clock. Items are points, so the rates read as
// points per second; ns_per_point is the whole time over the points. The
// shapes are those of zonetest's benchmarks (bench_shapes.h); inzone takes a
// shape's rings separated by NaN.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_shapes.h"
#include "core/inzone/ring_index.h"
#include "core/zonetest/zone_index.h"

namespace {

constexpr std::int32_t kPoints = 1000000;

// A shape with its points, as both functions take them, made once per process.
struct Case {
  bench::Shape shape;
  std::vector<double> xy;     // zonetest: x, y pairs
  std::vector<double> x, y;   // inzone: two arrays
  std::vector<double> xv, yv; // inzone: the rings, NaN between them
};

const Case& cached(const std::string& key, bench::Shape (*make)(int), int size) {
  static std::map<std::string, std::unique_ptr<Case>> cases;
  const std::string name = key + "/" + std::to_string(size);
  auto it = cases.find(name);
  if (it == cases.end()) {
    auto c = std::make_unique<Case>();
    c->shape = make(size);
    c->xy = bench::uniformPoints(c->shape, kPoints, 1234);
    for (std::size_t i = 0; i < c->xy.size(); i += 2) {
      c->x.push_back(c->xy[i]);
      c->y.push_back(c->xy[i + 1]);
    }
    for (const std::vector<double>& ring : c->shape.rings) {
      if (!c->xv.empty()) {
        c->xv.push_back(std::numeric_limits<double>::quiet_NaN());
        c->yv.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      for (std::size_t i = 0; i < ring.size(); i += 2) {
        c->xv.push_back(ring[i]);
        c->yv.push_back(ring[i + 1]);
      }
    }
    it = cases.emplace(name, std::move(c)).first;
  }
  return *it->second;
}

bench::Shape holes(int) { return bench::discWithHoles(50000, 25, 20, 100); }
const Case& star(int E) { return cached("star", bench::sineStar, E); }
const Case& holesCase() { return cached("holes", holes, 0); }
const Case& combCase() { return cached("comb", bench::comb, 2500); }

void perPoint(benchmark::State& state, std::size_t points) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(points));
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(points),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void inzoneSetUp(benchmark::State& state, const Case& c, unsigned threads) {
  for (auto _ : state) {
    const inzone::RingIndex index(c.xv.data(), c.yv.data(), c.xv.size(), zonetest::heapAllocator(),
                                  threads);
    benchmark::DoNotOptimize(index.ready());
  }
}

void inzoneQuery(benchmark::State& state, const Case& c, std::size_t N, unsigned threads) {
  const inzone::RingIndex index(c.xv.data(), c.yv.data(), c.xv.size(), zonetest::heapAllocator(),
                                threads);
  state.counters["guards"] = static_cast<double>(index.guardCount());
  std::vector<std::uint8_t> in(N), on(N);
  for (auto _ : state) {
    index.classify(c.x.data(), c.y.data(), N, in.data(), on.data(), threads);
    benchmark::ClobberMemory();
  }
  perPoint(state, N);
}

// The index over the rings and the points, as the module does them.
void inzoneWhole(benchmark::State& state, const Case& c, std::size_t N, unsigned threads) {
  std::vector<std::uint8_t> in(N), on(N);
  for (auto _ : state) {
    const inzone::RingIndex index(c.xv.data(), c.yv.data(), c.xv.size(), zonetest::heapAllocator(),
                                  threads);
    index.classify(c.x.data(), c.y.data(), N, in.data(), on.data(), threads);
    benchmark::ClobberMemory();
  }
  perPoint(state, N);
}

zonetest::Polygon polygonOf(const bench::Shape& s) {
  return {s.node.data(), s.nodeCount(), s.edge.data(), s.edgeCount()};
}

void zonetestSetUp(benchmark::State& state, const Case& c, unsigned threads) {
  for (auto _ : state) {
    const zonetest::ZoneIndex index(polygonOf(c.shape), zonetest::heapAllocator(), threads);
    benchmark::DoNotOptimize(index.ready());
  }
}

void zonetestWhole(benchmark::State& state, const Case& c, std::size_t N, unsigned threads) {
  std::vector<std::uint8_t> in(N), on(N);
  for (auto _ : state) {
    const zonetest::ZoneIndex index(polygonOf(c.shape), zonetest::heapAllocator(), threads);
    index.classify(c.xy.data(), N, in.data(), on.data(), threads);
    benchmark::ClobberMemory();
  }
  perPoint(state, N);
}

void registerAll() {
  struct Shape {
    const char* name;
    const Case& (*get)();
    std::size_t points;
  };
  static const Shape shapes[] = {
      {"star1000", [] () -> const Case& { return star(1000); }, kPoints},
      {"star10000", [] () -> const Case& { return star(10000); }, kPoints},
      {"star100000", [] () -> const Case& { return star(100000); }, kPoints},
      {"holes", holesCase, kPoints},
      {"comb", combCase, kPoints / 10},
  };
  const unsigned all = zonetest::zoneThreadSetting();
  for (const Shape& s : shapes) {
    for (unsigned threads : {1u, all}) {
      const std::string n = std::string(s.name) + (threads == 1 ? "/1" : "/all");
      benchmark::RegisterBenchmark(("inzone_setup/" + n).c_str(), [&s, threads](benchmark::State& st) {
        inzoneSetUp(st, s.get(), threads);
      })->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("inzone_query/" + n).c_str(), [&s, threads](benchmark::State& st) {
        inzoneQuery(st, s.get(), s.points, threads);
      })->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("inzone_whole/" + n).c_str(), [&s, threads](benchmark::State& st) {
        inzoneWhole(st, s.get(), s.points, threads);
      })->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("zonetest_setup/" + n).c_str(), [&s, threads](benchmark::State& st) {
        zonetestSetUp(st, s.get(), threads);
      })->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("zonetest_whole/" + n).c_str(), [&s, threads](benchmark::State& st) {
        zonetestWhole(st, s.get(), s.points, threads);
      })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
