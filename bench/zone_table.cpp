// The side-by-side table of zonetest against its peers, in two steps that
// tools/bench.sh runs around the Octave measurements:
//
//   zone_table run DIR [--quick]   measures the stripe index (set-up, queries,
//                                  the whole call through the stand-in host),
//                                  GEOS's IndexedPointInAreaLocator and the
//                                  sorted walk in one process, checks they
//                                  agree, and writes the shapes, the points,
//                                  our flags and the figures into DIR;
//   zone_table report DIR          adds what the Octave script left in DIR
//                                  (the whole zonetest call from Octave,
//                                  inpolygon) and prints the tables, with
//                                  ratios and the goals met or missed.
//
// Every figure is the least of several repetitions, taken in turn for each
// contender, so that a busy machine slows all of them alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_shapes.h"
#include "bench/bench_timing.h"
#include "core/zonetest/zone_index.h"
#include "bench/geos_peer.h"
#include "bench/zone_arena.h"
#include "tests/zonetest/zone_index_probe.h"
#include "bench/baseline/sort_by_key.h"
#include "bench/baseline/sorted_walk.h"
#include "mex/host/standin/standin.h"

namespace {

using bench::Clock;
using bench::leastOfTurns;
using bench::seconds;

// One benchmark shape and how it is measured.
struct BenchCase {
  // Prefix of the shape's files in DIR and key of its table rows. It must be unique and hold no
  // white space, since report reads it back word by word.
  std::string id;
  bench::Shape shape;
  std::int32_t points;      // N
  std::int32_t walkPoints;  // the sorted walk runs on the first walkPoints
  // The report only asks whether a goal is set; the limits it compares with are written there.
  std::string goal;         // the goal for the whole call from Octave on all cores / GEOS, or ""
  // Only "uniform" and "grid" are recognised; with other text the points come from xy.
  std::string pointsKind;   // "uniform", "grid" or a description of the points given in xy
  std::vector<double> xy;   // the points when not uniform or grid
};

// What the run step measured for one shape.
struct Figures {
  // Ms fields are milliseconds for a whole step, Ns fields nanoseconds per point. A "1" marks
  // set-up on one thread; queryNs is on one thread too, queryAllNs on the default number.
  // freeShare is a fraction from 0 to 1.
  double setupMs = 0, setup1Ms = 0, queryNs = 0, queryAllNs = 0, wholeNs = 0, gatewayNs = 0, freeShare = 0;
  double geosBuildMs = 0, geosQueryNs = 0, walkNs = 0, sortMs = 0;
  // The peaks are bytes the call holds from the host, spread over edges and over points.
  double entriesPerEdge = 0, levels = 0, peakPerEdge = 0, peakPerPoint = 0;
  // Counts of points: flags unlike GEOS's, those of them outside the band, and points where the
  // walk's in or on flag differs from the index's.
  long geosDisagree = 0, geosBeyondBand = 0, walkDiffers = 0;
  double band = 0;
};

// Distance from (px, py) to the nearest edge of the shape.
double boundaryDistance(const bench::Shape& s, double px, double py) {
  // Also the result for a shape without edges. Each call scans every edge, so it is meant for a
  // few points only.
  double best = 1e300;
  for (std::int32_t k = 0; k < s.edgeCount(); ++k) {
    const auto a = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k)]) - 1;
    const auto b = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k) + 1]) - 1;
    const double ax = s.node[2 * a], ay = s.node[2 * a + 1];
    const double dx = s.node[2 * b] - ax, dy = s.node[2 * b + 1] - ay;
    const double len2 = dx * dx + dy * dy;
    // t is the place of the point's projection along the edge, 0 at the first node and 1 at the
    // second. An edge of zero length takes t = 0, which gives the distance to its node and avoids
    // dividing by zero.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    // Clamping keeps the nearest place on the segment. For the edge (0, 0) to (4, 0) and the point
    // (5, 3), t = 20 / 16 = 1.25 becomes 1, and the distance is that to (4, 0), about 3.16.
    t = std::max(0.0, std::min(1.0, t));
    best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
  }
  return best;
}

// How far from the boundary our classification may differ from an exact
// one: the boundary test holds only inside an edge's bounding box and within
// kZoneTol / length of its line, so within sqrt(kZoneTol) of the edge; a
// crossing is accepted up to kZoneTol * (xFar - px) left of the point.
double boundaryBand(const bench::Shape& s, const std::vector<double>& xy) {
  // There must be at least one point, since xy[0] is read. xFar starts at 0, so a shape wholly at
  // negative abscissae gets a wider band, not a narrower one.
  double xFar = 0, xMin = xy[0];
  for (std::size_t i = 0; i < s.node.size(); i += 2) xFar = std::max(xFar, s.node[i]);
  for (std::size_t i = 0; i < xy.size(); i += 2) xMin = std::min(xMin, xy[i]);
  using zonetest::kZoneTol;
  // The leftmost point has the longest reach to xFar, so its value bounds the crossing term of the
  // other points. The two terms are added, which covers both effects together.
  return std::sqrt(kZoneTol) + kZoneTol * (xFar + kZoneTol - xMin);
}

// Counts the points whose inside flags differ, and those of them farther from
// the boundary than band.
void compareInside(const bench::Shape& s, const std::vector<double>& xy, const std::uint8_t* ours,
                   const std::uint8_t* theirs, std::size_t n, double band, long& differ,
                   long& beyond) {
  // Both counts start again here, so callers need not clear them.
  differ = 0;
  beyond = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Flags are compared as zero or not zero, so peers may write any nonzero value for inside.
    if ((ours[i] != 0) == (theirs[i] != 0)) continue;
    ++differ;
    // The distance costs a scan of all edges, so it is taken only for points that differ.
    if (boundaryDistance(s, xy[2 * i], xy[2 * i + 1]) > band) ++beyond;
  }
}

// The stand-in inputs of a whole zonetest call.
std::vector<const mxArray*> gatewayInputs(const BenchCase& benchCase, const std::vector<double>& xy) {
  const bench::Shape& s = benchCase.shape;
  // Each point or node is one column of a matrix with 2 rows, which matches the interleaved x, y
  // order of the vectors.
  std::vector<const mxArray*> inputs = {
      standin::makeDouble(2, xy.size() / 2, xy),
      standin::makeDouble(2, static_cast<std::size_t>(s.nodeCount()), s.node)};
  // Without the third argument the call makes the default ring itself, so that work is part of its
  // time.
  if (!s.defaultRing)
    inputs.push_back(standin::makeDouble(2, static_cast<std::size_t>(s.edgeCount()), s.edge));
  return inputs;
}

// The most bytes the call holds from the host at once.
double peakBytes(const standin::CallResult& r) {
  // Replays the requests in order. For malloc 100, malloc 50, free 100, malloc 30, live goes 100,
  // 150, 50, 80 and the peak is 150. Live is unsigned, so a release has to come after the request
  // it undoes.
  std::size_t live = 0, peak = 0;
  for (const standin::Request& q : r.requests) {
    if (q.kind == standin::Request::kMalloc) {
      live += q.bytes;
    } else {
      live -= q.bytes;
    }
    peak = std::max(peak, live);
  }
  return static_cast<double>(peak);
}

void writeDoubles(const std::string& path, const std::vector<double>& v) {
  // Raw doubles in the machine's own byte order, with no header; readers take the count from the
  // file's size.
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(8 * v.size()));
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& v) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, which report takes to mean that the peer
  // was not measured.
  std::ifstream f(path, std::ios::binary);
  // The stream buffer iterator passes every byte on; a formatted read would skip bytes that look
  // like white space. The empty braces are the end iterator.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<double> readDoubles(const std::string& path) {
  const std::vector<std::uint8_t> b = readBytes(path);
  // Bytes after the last whole double are dropped.
  std::vector<double> v(b.size() / 8);
  // The bytes are copied because the byte buffer may not be read as doubles in place.
  if (!v.empty()) std::memcpy(v.data(), b.data(), 8 * v.size());
  return v;
}

// The shapes: sine stars, the disc with holes, the comb, real borders (from
// the gmt text files in $SOFTZONE_BENCH_BORDERS, when set) with uniform and
// lattice points, and the clustered and stretched shapes with points where
// they are hardest.
std::vector<BenchCase> benchCases(bool quick) {
  // The quick run uses a tenth of the points; the numbers of edges stay the same.
  const std::int32_t N = quick ? 100000 : 1000000;
  std::vector<BenchCase> v;
  for (int E : {1000, 10000, 100000}) {
    // Holds the walk to about 5e9 point-edge pairs. With N = 1000000, the three stars give 1000000
    // (capped at N), 500000 and 50000 points.
    const std::int32_t walk = std::min<std::int32_t>(N, static_cast<std::int32_t>(5e9 / E));
    v.push_back({"star" + std::to_string(E), bench::sineStar(E), N, walk, "0.05", "uniform", {}});
  }
  v.push_back({"holes", bench::discWithHoles(50000, 25, 20, 100), N, 50000, "0.05", "uniform", {}});
  // The comb gets a tenth of the points, the walk a hundredth, and no goal, so the report shows
  // dashes in its goal columns.
  v.push_back({"comb", bench::comb(2500), N / 10, N / 100, "", "uniform", {}});
  const char* dir = std::getenv("SOFTZONE_BENCH_BORDERS");
  struct Border {
    const char* code;
    const char* name;
    bool largestOnly;
  };
  const Border borders[] = {{"CH", "Switzerland", true},      {"NO", "Norway mainland", true},
                            {"GB", "Great Britain, all islands", false},
                            {"CA", "Canada mainland", true},  {"AU", "Australia mainland", true},
                            {"US", "United States, all parts", false}, {"CN", "China mainland", true}};
  for (const Border& b : borders) {
    // With the variable unset no border is read, and the table goes on with the made shapes.
    if (dir == nullptr) break;
    bench::Shape shape = bench::gmtBorder(std::string(dir) + "/" + b.code + ".txt", b.name, b.largestOnly);
    // A border without edges is left out, which also keeps the division by the edge count below
    // from meeting zero.
    if (shape.edgeCount() == 0) continue;
    // The edge count becomes part of the printed name, since nothing in the border list tells it.
    shape.name += " E=" + std::to_string(shape.edgeCount());
    const std::int32_t walk =
        std::min<std::int32_t>(N, static_cast<std::int32_t>(5e9 / shape.edgeCount()));
    // The two cases differ in their points only: the suffix u is for uniform, g for the lattice.
    // Both need their own id, or their files in DIR would overwrite each other.
    v.push_back({std::string(b.code) + "u", shape, N, walk, "0.05", "uniform", {}});
    v.push_back({std::string(b.code) + "g", shape, N, walk, "0.05", "grid", {}});
  }
  // The stretched zigzag with points in its tall part just above the
  // cluster, and the cluster under a tall edge with points inside it.
  const std::int32_t hard = N / 10;
  BenchCase far{"farzigzag", bench::farZigzag(100000), hard, hard, "", "on y = 30 above the zigzag", {}};
  for (std::int32_t i = 0; i < hard; ++i) {
    // Even steps from x = 0.001 at the first point to 9.999 at the last. The product is a double,
    // so it cannot overflow an integer.
    far.xy.push_back(0.001 + 9.998 * i / (hard - 1));
    far.xy.push_back(30);
  }
  v.push_back(std::move(far));
  BenchCase cluster{"cluster", bench::tallAndCluster(100000), hard, hard, "", "uniform in the cluster", {}};
  cluster.xy = bench::boxPoints(0, 1, 0, 1e-3, hard, 99);
  v.push_back(std::move(cluster));
  v.push_back({"spiral", bench::shrinkingSpiral(100000), hard, hard, "", "uniform", {}});
  return v;
}

// The share of points that a free cell answers.
double freeCellShare(const zonetest::ZoneIndex& index, const std::vector<double>& xy) {
  // Reads the index's inner layout through the test probe and repeats the cell lookup without
  // classifying anything.
  const zonetest::detail::ZoneLayout& x = zonetest::detail::ZoneIndexProbe::layout(index);
  // An index that built no grid has no free cells to answer from.
  if (!x.gridOn) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    const double px = xy[i], py = xy[i + 1];
    // Written as a negated range so that a NaN ordinate is skipped as well; a NaN abscissa needs
    // its own test. Skipped points still count in the divisor below, so they lower the share.
    if (!(py >= x.yLo && py <= x.yHi) || std::isnan(px)) continue;
    // Cells lie row after row: row 2 and column 3 of a grid with 10 columns is cell 23. The row is
    // widened first so that the product is taken in size_t.
    const std::size_t c = static_cast<std::size_t>(zonetest::detail::cellOf(py, x.yLo, x.rowScale, x.gridRows)) *
                              x.gridCols +
                          zonetest::detail::cellOf(px, x.gxLo, x.colScale, x.gridCols);
    // The mark is a bit within the cell's value, so it is masked out rather than compared.
    if ((x.cells[c] & zonetest::detail::kCellFree) != 0) ++n;
  }
  return static_cast<double>(n) / static_cast<double>(xy.size() / 2);
}

int run(const std::string& dir, bool quick) {
  const int reps = quick ? 2 : 5;
  // Opening a stream does not create directories, so DIR must already exist.
  std::ofstream out(dir + "/cpp.txt");
  std::ofstream ids(dir + "/ids.txt");
  for (const BenchCase& benchCase : benchCases(quick)) {
    const bench::Shape& s = benchCase.shape;
    // The seed is fixed, so two runs measure the same uniform points.
    const std::vector<double> xy = benchCase.pointsKind == "uniform" ? bench::uniformPoints(s, benchCase.points, 20240601)
                                   : benchCase.pointsKind == "grid"  ? bench::gridPoints(s, benchCase.points)
                                                                     : benchCase.xy;
    // The count of points in hand, not the count asked for; every figure per point divides by it.
    const std::int32_t N = static_cast<std::int32_t>(xy.size() / 2);
    const std::int32_t E = s.edgeCount();
    // Progress goes to stderr, as the figures go to files and the tables of the report step to
    // stdout.
    std::fprintf(stderr, "measuring %s ...\n", s.name.c_str());
    Figures f;

    // The index's blocks come from buffers kept across turns, so that
    // set-up is measured apart from the allocator; the whole call below
    // allocates as the module does.
    const zonetest::Polygon polygon{s.node.data(), s.nodeCount(), s.edge.data(), E};
    // Declared before the index that uses its buffers, so it is destroyed after it.
    bench::ZoneArena arena;
    // A new index is written into the same buffers while the old one still exists; only the
    // assignment afterwards destroys the old one. The old index must not be used once this has
    // been called.
    auto setUp = [&] { return std::make_unique<zonetest::ZoneIndex>(polygon, arena.allocator()); };
    // The last argument limits the build to one thread.
    auto setUp1 = [&] { return std::make_unique<zonetest::ZoneIndex>(polygon, arena.allocator(), 1); };
    std::unique_ptr<zonetest::ZoneIndex> index = setUp();
    f.entriesPerEdge =
        static_cast<double>(zonetest::detail::ZoneIndexProbe::layout(*index).entryCount) / E;
    f.levels = zonetest::detail::ZoneIndexProbe::layout(*index).usedLevelCount;
    const auto count = static_cast<std::size_t>(N);

    // Taken before the turns, on the index that setUp built with the default number of threads.
    f.freeShare = freeCellShare(*index, xy);
    std::vector<std::uint8_t> in(static_cast<std::size_t>(N)), on(in.size()), geosIn(in.size());
    // A case may ask for more walk points than there are, so the count is capped before the
    // buffers are sized.
    const std::int32_t walkN = std::min(benchCase.walkPoints, N);
    std::vector<std::uint8_t> walkIn(static_cast<std::size_t>(walkN)), walkOn(walkIn.size());
    bench::GeosPeer geos(s);
    geos.buildLocator();
    std::vector<const mxArray*> inputs = gatewayInputs(benchCase, xy);

    // The times come back in the order of this list, and the lines below pick them by position, so
    // a contender added in the middle shifts t[0] to t[7]. The order also matters within a turn:
    // the queries use whichever index was stored last.
    const std::vector<double> t = leastOfTurns(
        reps, {[&] { index = setUp(); },
               [&] { index = setUp1(); },
               [&] { index->classify(xy.data(), count, in.data(), on.data(), 1); },
               [&] { index->classify(xy.data(), count, in.data(), on.data()); },
               [&] {
                 // Set-up and query together, with the index's own allocation in place of the
                 // arena.
                 const zonetest::ZoneIndex owned(polygon);
                 owned.classify(xy.data(), count, in.data(), on.data());
               },
               [&] {
                 // The module's entry itself, asked for both results, on inputs made once before
                 // the turns.
                 const standin::CallResult r = standin::call(mexFunction, 2, inputs);
                 benchmark::DoNotOptimize(r.outputs.data());
               },
               [&] { geos.buildLocator(); },
               [&] { geos.classify(xy.data(), N, geosIn.data()); }});
    f.setupMs = 1e3 * t[0];
    f.setup1Ms = 1e3 * t[1];
    // Seconds to nanoseconds per point: 0.02 s for 1000000 points is 20 ns.
    f.queryNs = 1e9 * t[2] / N;
    f.queryAllNs = 1e9 * t[3] / N;
    // This and the gateway figure include the set-up, spread over the points, so they fall as N
    // grows for the same shape.
    f.wholeNs = 1e9 * t[4] / N;
    f.gatewayNs = 1e9 * t[5] / N;
    f.geosBuildMs = 1e3 * t[6];
    f.geosQueryNs = 1e9 * t[7] / N;

    // The sorted walk: set-up and queries, on the first walkPoints points.
    bench::OwnedWalkScratch walkScratch(E);
    // At most two repetitions, even in the full run. The walk's set-up is inside the timed call,
    // so walkNs holds a share of it.
    const std::vector<double> w = leastOfTurns(std::min(reps, 2), {[&] {
      bench::classifyPointsSortedWalk(xy.data(), walkN, s.node.data(), s.nodeCount(),
                                      s.edge.data(), E, walkIn.data(), walkOn.data(),
                                      walkScratch.view());
    }});
    f.walkNs = 1e9 * w[0] / walkN;
    // The walk saw the first walkN points, so its flags line up with the start of in and on. This
    // has to follow the turns, which fill those two.
    for (std::size_t i = 0; i < walkIn.size(); ++i)
      f.walkDiffers += (walkIn[i] != in[i] || walkOn[i] != on[i]) ? 1 : 0;

    // sortByKey on the lower ordinates, as the walk's set-up sorts them.
    std::vector<double> keys;
    std::vector<std::int32_t> idx;
    // The node numbers start at 1, hence the subtractions. The permutation starts as the identity,
    // each key paired with its own edge.
    for (std::int32_t k = 0; k < E; ++k) {
      const auto a = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k)]) - 1;
      const auto b = static_cast<std::size_t>(s.edge[2 * static_cast<std::size_t>(k) + 1]) - 1;
      keys.push_back(std::min(s.node[2 * a + 1], s.node[2 * b + 1]));
      idx.push_back(k);
    }
    // Timed once and not as a least of turns: the sort is in place, and a second go would find the
    // keys already sorted.
    const auto s0 = Clock::now();
    sortByKey(keys.data(), idx.data(), 0, E - 1);
    f.sortMs = 1e3 * seconds(s0, Clock::now());

    f.band = boundaryBand(s, xy);
    // All N points are compared, not just those of the walk.
    compareInside(s, xy, in.data(), geosIn.data(), in.size(), f.band, f.geosDisagree, f.geosBeyondBand);

    // Peak host memory of a whole call, with both results and with one.
    standin::reset();
    // The earlier inputs were made before the reset, so they are made again and not reused.
    inputs = gatewayInputs(benchCase, xy);
    // Only the number of results asked for differs between the two calls, so the difference of
    // their peaks shows what leaving out the second one costs.
    const double peak2 = peakBytes(standin::call(mexFunction, 2, inputs));
    const double peak1 = peakBytes(standin::call(mexFunction, 1, inputs));
    f.peakPerEdge = peak2 / E;
    // If the call with one result holds 1000000 bytes more for N = 1000000 points, this is 1 byte
    // per point. A negative figure would mean the call with both results holds more.
    f.peakPerPoint = (peak1 - peak2) / N;
    standin::reset();

    // The data for the Octave step.
    writeDoubles(dir + "/" + benchCase.id + ".points", xy);
    writeDoubles(dir + "/" + benchCase.id + ".node", s.node);
    writeDoubles(dir + "/" + benchCase.id + ".edge", s.edge);
    // The file holds N inside flags and then N boundary flags, one byte each. The report relies on
    // this order when it compares a peer's N inside flags with the start of the file.
    std::vector<std::uint8_t> flags(in);
    flags.insert(flags.end(), on.begin(), on.end());
    writeBytes(dir + "/" + benchCase.id + ".ours", flags);

    // Written after the shape's data files and flushed at once, so a reader that follows this list
    // finds those files in place.
    ids << benchCase.id << "\n";
    ids.flush();
    std::string name = s.name;
    // The rows are split at white space, so spaces become underscores and commas semicolons, and
    // nameOf turns them back. "Great Britain, all islands" is stored as
    // "Great_Britain;_all_islands". A name that held an underscore or a semicolon itself would
    // come back changed.
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), ',', ';');
    // The id stands first without a key, then key=value words in free order. A missing goal is
    // written as "-", and points described in words as "special", since the description contains
    // spaces. The keys are those the report looks up, so a renamed key must change there too.
    out << benchCase.id << " name=" << name
        << " E=" << E << " N=" << N << " walkN=" << walkN << " goal=" << (benchCase.goal.empty() ? "-" : benchCase.goal)
        << " defaultRing=" << (s.defaultRing ? 1 : 0) << " setupMs=" << f.setupMs << " setup1Ms=" << f.setup1Ms
        << " queryNs=" << f.queryNs << " queryAllNs=" << f.queryAllNs << " freeShare=" << f.freeShare
        << " points=" << (benchCase.pointsKind == "uniform" || benchCase.pointsKind == "grid" ? benchCase.pointsKind : "special")
        << " wholeNs=" << f.wholeNs << " gatewayNs=" << f.gatewayNs
        << " geosBuildMs=" << f.geosBuildMs << " geosQueryNs=" << f.geosQueryNs
        << " walkNs=" << f.walkNs << " sortMs=" << f.sortMs << " entriesPerEdge=" << f.entriesPerEdge
        << " levels=" << f.levels << " peakPerEdge=" << f.peakPerEdge
        << " peakPerPoint=" << f.peakPerPoint << " geosDisagree=" << f.geosDisagree
        << " geosBeyondBand=" << f.geosBeyondBand << " walkDiffers=" << f.walkDiffers
        << " band=" << f.band << "\n";
  }
  return 0;
}

// key=value fields of one line.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> m;
  std::istringstream in(line);
  std::string word;
  in >> m["id"];
  // A word without "=" is dropped. The split is at the first "=", so name=Switzerland_E=500 keeps
  // "Switzerland_E=500" as its value.
  while (in >> word) {
    const std::size_t eq = word.find('=');
    if (eq != std::string::npos) m[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return m;
}

std::map<std::string, std::map<std::string, std::string>> readTable(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> rows;
  // A file that is not there gives an empty table, and its columns then read "n/a".
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto m = fields(line);
    // When an id occurs twice, the later line wins.
    rows[m["id"]] = m;
  }
  return rows;
}

double num(const std::map<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  // An absent field becomes NaN, which passes through the sums and ratios of the report and comes
  // out of fmt as "n/a", so missing measurements need no tests of their own. Text that is not a
  // number reads as 0.
  return it == m.end() ? std::nan("") : std::atof(it->second.c_str());
}

std::string fmt(double v, const char* format = "%.0f") {
  if (std::isnan(v)) return "n/a";
  // Longer output would be cut to fit the buffer; the figures printed here are short.
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The ids in the order the run step measured them.
std::vector<std::string> measuredIds(const std::string& dir) {
  // This order is kept because the tables read from the files are maps, sorted by id.
  std::vector<std::string> ids;
  std::ifstream f(dir + "/ids.txt");
  std::string id;
  while (f >> id) ids.push_back(id);
  return ids;
}

std::string nameOf(const std::map<std::string, std::string>& c) {
  // Throws when the row has no name, so callers first skip ids whose row is empty.
  std::string name = c.at("name");
  std::replace(name.begin(), name.end(), '_', ' ');
  std::replace(name.begin(), name.end(), ';', ',');
  return name;
}

using Row = std::map<std::string, std::string>;
const Row& rowOf(const std::map<std::string, Row>& table, const std::string& id) {
  // A static empty row lets the function return a reference even for an unknown id; num then finds
  // no fields in it.
  static const Row none;
  auto it = table.find(id);
  return it == table.end() ? none : it->second;
}

int report(const std::string& dir) {
  // Only this table is required for a shape to be shown; the others may be missing as a whole or
  // for single shapes.
  const auto cpp = readTable(dir + "/cpp.txt");
  const auto oct = readTable(dir + "/octave.txt");     // all cores
  const auto oct1 = readTable(dir + "/octave1.txt");   // SOFTZONE_NUM_THREADS=1
  const auto mpl = readTable(dir + "/matplotlib.txt");
  std::ifstream notes(dir + "/notes.txt");
  const std::vector<std::string> order = measuredIds(dir);

  // The heading, the rule below it and the row format further down must keep the same number of
  // columns.
  std::printf("| shape | E | points | N | ours: set-up ms | set-up ns/edge | set-up, 1 thread, ns/edge | "
              "query, 1 thread, ns/pt | "
              "query, all cores, ns/pt | answered by a free cell | whole call, stand-in host, ns/pt | "
              "whole call from Octave, 1 thread, ns/pt | whole call from Octave, all cores, ns/pt | "
              "host floor (empty module), ns/pt | GEOS: index build ms | GEOS: query ns/pt | "
              "sorted walk ns/pt | Octave inpolygon ns/pt | matplotlib ns/pt |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& id : order) {
    const Row& c = rowOf(cpp, id);
    // An id can be listed without a row, for instance when the run step stopped early; it is
    // skipped in all three tables.
    if (c.empty()) continue;
    const Row& o = rowOf(oct, id);
    const Row& o1 = rowOf(oct1, id);
    const Row& m = rowOf(mpl, id);
    // Milliseconds become nanoseconds per edge with the factor 1e6: 5 ms for 100000 edges is 50
    // ns. Fields read with at() must be in the row, or it throws; those read through num may be
    // missing.
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                nameOf(c).c_str(), c.at("E").c_str(), c.at("points").c_str(), c.at("N").c_str(),
                fmt(num(c, "setupMs"), "%.2f").c_str(),
                fmt(1e6 * num(c, "setupMs") / num(c, "E"), "%.1f").c_str(),
                fmt(1e6 * num(c, "setup1Ms") / num(c, "E"), "%.1f").c_str(),
                fmt(num(c, "queryNs"), "%.1f").c_str(), fmt(num(c, "queryAllNs"), "%.2f").c_str(),
                fmt(100 * num(c, "freeShare"), "%.1f%%").c_str(), fmt(num(c, "gatewayNs"), "%.1f").c_str(),
                fmt(num(o1, "zonetestNs"), "%.1f").c_str(), fmt(num(o, "zonetestNs"), "%.2f").c_str(),
                fmt(num(o, "floorNs"), "%.2f").c_str(), fmt(num(c, "geosBuildMs"), "%.2f").c_str(),
                fmt(num(c, "geosQueryNs"), "%.1f").c_str(), fmt(num(c, "walkNs"), "%.0f").c_str(),
                fmt(num(o, "inpolygonNs"), "%.0f").c_str(), fmt(num(m, "matplotlibNs"), "%.0f").c_str());
  }

  std::printf("\nRatios (lower is better for zonetest):\n\n");
  std::printf("| shape | points | Octave all cores / GEOS query | goal <= 0.05 | Octave 1 thread / GEOS query | "
              "goal <= 0.15 | Octave all cores / host floor | Octave 1 thread / host floor | "
              "query 1 thread / sorted walk |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& id : order) {
    const Row& c = rowOf(cpp, id);
    if (c.empty()) continue;
    const Row& o = rowOf(oct, id);
    const Row& o1 = rowOf(oct1, id);
    // Both Octave ratios compare a whole call, set-up included, with GEOS's query alone.
    const double geos = num(c, "geosQueryNs");
    const double all = num(o, "zonetestNs") / geos;
    const double one = num(o1, "zonetestNs") / geos;
    // Only the presence of a goal counts here; the limits 0.05 and 0.15 are passed to met below.
    const bool goal = c.at("goal") != "-";
    // NaN is tested before the limit because a comparison with NaN is false and would report a
    // missing measurement as "NO". A ratio equal to the limit passes.
    auto met = [&](double r, double limit) {
      if (!goal) return std::string("-");
      if (std::isnan(r)) return std::string("not measured");
      return std::string(r <= limit ? "yes" : "NO");
    };
    // Each Octave run is divided by the empty-module floor of its own file, so the two thread
    // settings do not mix.
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", nameOf(c).c_str(), c.at("points").c_str(),
                fmt(all, "%.3f").c_str(), met(all, 0.05).c_str(), fmt(one, "%.3f").c_str(),
                met(one, 0.15).c_str(), fmt(num(o, "zonetestNs") / num(o, "floorNs"), "%.1f").c_str(),
                fmt(num(o1, "zonetestNs") / num(o1, "floorNs"), "%.1f").c_str(),
                fmt(num(c, "queryNs") / num(c, "walkNs"), "%.3f").c_str());
  }

  std::printf("\nAgreement and memory:\n\n");
  std::printf("| shape | points | differ from GEOS (inside) | of them beyond the boundary band | band | "
              "differ from inpolygon (inside) | beyond the band | Octave module vs core | "
              "sorted walk vs index (in, on) | index entries per edge | levels | peak host bytes per edge | "
              "per point | sortByKey on the lower ordinates, ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& id : order) {
    const Row& c = rowOf(cpp, id);
    if (c.empty()) continue;
    // inpolygon's flags and the Octave module's own, against ours.
    std::string inpoly = "n/a", inpolyBeyond = "n/a", module = "n/a";
    // Inside flags first, boundary flags after them, as the run step wrote them.
    const std::vector<std::uint8_t> ours = readBytes(dir + "/" + id + ".ours");
    // Each peer that left a file adds its counts to the same two cells.
    for (const char* peer : {".inpolygon", ".matplotlib"}) {
      const std::vector<std::uint8_t> theirs = readBytes(dir + "/" + id + peer);
      if (theirs.empty()) continue;
      // The shape is put together from the files with its nodes and edges only, which are what the
      // distance test reads.
      bench::Shape s;
      s.node = readDoubles(dir + "/" + id + ".node");
      s.edge = readDoubles(dir + "/" + id + ".edge");
      const std::vector<double> xy = readDoubles(dir + "/" + id + ".points");
      long differ = 0, beyond = 0;
      // The length of the peer's file sets how many points are compared, so it must hold one
      // inside flag per point and no boundary flags. The band is the one the run step stored,
      // rounded as it was printed.
      compareInside(s, xy, ours.data(), theirs.data(), theirs.size(), num(c, "band"), differ, beyond);
      const std::string who = std::string(peer) == ".inpolygon" ? "" : "matplotlib: ";
      const std::string a = who + std::to_string(differ) + " of " + std::to_string(theirs.size());
      const std::string b = who + std::to_string(beyond);
      // The first peer replaces "n/a" and a later one is appended, for example "3 of 1000000;
      // matplotlib: 5 of 1000000".
      inpoly = inpoly == "n/a" ? a : inpoly + "; " + a;
      inpolyBeyond = inpolyBeyond == "n/a" ? b : inpolyBeyond + "; " + b;
    }
    const std::vector<std::uint8_t> fromOctave = readBytes(dir + "/" + id + ".octave");
    const std::vector<std::uint8_t> fromOctave1 = readBytes(dir + "/" + id + ".octave1");
    // The whole files are compared, so both inside and boundary flags and their number must match.
    // The one-thread file is optional; without the all-cores file the cell stays "n/a".
    if (!fromOctave.empty())
      module = (fromOctave == ours && (fromOctave1.empty() || fromOctave1 == ours)) ? "identical" : "DIFFERENT";
    // The strings made for the arguments live until printf returns, so their c_str() pointers hold
    // for the call.
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", nameOf(c).c_str(),
                c.at("points").c_str(), c.at("geosDisagree").c_str(), c.at("geosBeyondBand").c_str(),
                fmt(num(c, "band"), "%.2g").c_str(), inpoly.c_str(), inpolyBeyond.c_str(), module.c_str(),
                num(c, "walkDiffers") == 0 ? ("identical on " + c.at("walkN") + " points").c_str()
                                           : ("DIFFER at " + c.at("walkDiffers")).c_str(),
                fmt(num(c, "entriesPerEdge"), "%.2f").c_str(), c.at("levels").c_str(),
                fmt(num(c, "peakPerEdge"), "%.1f").c_str(), fmt(num(c, "peakPerPoint"), "%.1f").c_str(),
                fmt(num(c, "sortMs"), "%.2f").c_str());
  }
  std::string line;
  bool first = true;
  // The heading is printed with the first note, so a missing or empty notes file leaves no empty
  // section.
  while (std::getline(notes, line)) {
    if (first) std::printf("\nNotes:\n\n");
    first = false;
    std::printf("- %s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The option counts only as the third argument, after DIR. The argument count is tested first,
  // so argv is not read past its end.
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
    return run(argv[2], argc >= 4 && std::strcmp(argv[3], "--quick") == 0);
  if (argc >= 3 && std::strcmp(argv[1], "report") == 0) return report(argv[2]);
  std::fprintf(stderr, "usage: zone_table run DIR [--quick] | zone_table report DIR\n");
  // A wrong call ends with 2, so the calling script can tell it from a finished step, which
  // returns 0.
  return 2;
}
