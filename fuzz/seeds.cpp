// Writes the seed corpora of the harnesses: the calls that the C++ tests make,
// in each harness's byte layout, one file per case under
// <directory>/<harness>/. Run by tools/fuzz.sh before every fuzzing run, so the
// seeds always match the layouts.
//
//   fuzz_seeds <directory>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"

namespace {

using fuzzargs::ArgKind;
using fuzzargs::ArgWriter;
using Bytes = std::vector<std::uint8_t>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Pt {
  double x, y;
};

// Lays the points out as a column-major (2 x N) array, x before y: (0,0), (1,0) becomes 0, 0, 1,
// 0.
std::vector<double> flatten(const std::vector<Pt>& pts) {
  std::vector<double> v;
  for (const Pt& p : pts) {
    v.push_back(p.x);
    v.push_back(p.y);
  }
  return v;
}

// A polygon of the classification tests with its points.
struct Polygon {
  std::vector<Pt> vertices;
  std::vector<double> edges;  // empty: the default ring
  std::vector<Pt> points;
};

// The shapes that both zonetest corpora are built from. Vertex, edge and point counts must stay
// below 250: a count is written as one byte, and the gateway layout gives 250 and above another
// meaning.
const std::vector<Polygon>& polygons() {
  static const std::vector<Polygon> cases = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {},
       {{0.5, 0.5}, {2, 0.5}, {1, 0.5}, {0, 0}, {0.5, 1}, {1 + 1e-9, 0.5}, {1 - 1e-9, 0.5},
        {-1, 0}, {-1, 1}, {kNaN, 0.5}, {0.5, kNaN}, {kInf, 0.5}, {-kInf, 0.5}, {0.5, kInf}}},
      {{{0, 0}, {2, 0}, {0, 2}}, {}, {{1, 1}, {1, 1.000005}, {1, 1.00001}, {1, 1.00002}}},
      {{{0, 0}, {2000, 0}, {0, 2000}}, {}, {{1000, 1000.01}, {1000, 1000.02}, {1000, 1000.000000005}}},
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}},
       {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5},
       {{2, 2}, {0.5, 2}, {1, 2}, {3.5, 3.5}}},
      {{{0, 0}, {2, 0}, {0, 2}, {1000, 0}}, {1, 2, 2, 3, 3, 1}, {{1, 1.00002}, {1, 1.0001}}},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2}, {{0, 0}, {0.5, 0.5}, {0.5, 0}}},
      {{{0, 0}, {2, 1}}, {}, {{1, 0.5}, {1, 0.7}, {2, 1}}},
      {{{3, 4}}, {}, {{3, 4}, {3, 4.5}}},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1.9, 2.5, 2, 3.99, 3, 4, 4.2, 1}, {{0.5, 0.5}}},
      {{{0, 0}, {4, 0}, {4, 1}, {0, 1}, {0, 2}, {4, 2}}, {1, 2, 2, 3, 3, 4, 4, 1, 4, 5, 5, 6, 6, 3},
       {{2, 1}, {2, 1.5}, {-1, 1}, {5, 1}}},
  };
  // The coded cases are copied and the computed ones appended, once, at the first call; later
  // calls return the same list.
  static const std::vector<Polygon> all = [] {
    std::vector<Polygon> v = cases;
    // Coordinates at the ends of the double range, which the edge index must
    // still cut into stripes without leaving its arrays.
    v.push_back({{{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}}, {}, {{5e299, 5e299}, {1e300, 1}, {-1, 0}}});
    v.push_back({{{0, 0}, {kInf, 0}, {0, 1}}, {}, {{1, 0.5}, {0.5, 0.5}, {-1, 0}}});
    // The height of this triangle, DBL_MAX - (-DBL_MAX), overflows to infinity although each
    // vertex is finite.
    v.push_back({{{-DBL_MAX, -DBL_MAX}, {DBL_MAX, -DBL_MAX}, {0, DBL_MAX}}, {}, {{0, 0}, {0, -DBL_MAX}}});
    // Many edges: a 60-gon, and a zigzag of 40 vertices whose edges share two
    // heights, with points on vertices, on edges and between them.
    Polygon circle;
    for (int k = 0; k < 60; ++k) {
      const double a = 2.0 * 3.14159265358979323846 * k / 60.0;
      circle.vertices.push_back({10.0 * std::cos(a), 10.0 * std::sin(a)});
    }
    // Takes vertices 0, 7, ..., 56 and adds three points for each: the vertex itself, one pulled
    // towards the centre and so inside, and one pushed sideways and so outside. The step skips k =
    // 15 and 45, the top and bottom vertices, where x is about 0 and the sideways push would
    // vanish.
    for (int k = 0; k < 60; k += 7) {
      const Pt& q = circle.vertices[static_cast<std::size_t>(k)];
      circle.points.push_back(q);
      circle.points.push_back({0.999 * q.x, 0.999 * q.y});
      circle.points.push_back({1.001 * q.x, q.y});
    }
    circle.points.push_back({0, 0});
    v.push_back(circle);
    Polygon zigzag;
    // Vertex k is (k, 0) for even k and (k, 1) for odd k. The two vertices added below lead back
    // under the zigzag at height -1, and the default ring closes the shape from (0,-1) to (0,0).
    for (int k = 0; k < 40; ++k) zigzag.vertices.push_back({static_cast<double>(k), static_cast<double>(k % 2)});
    zigzag.vertices.push_back({39, -1});
    zigzag.vertices.push_back({0, -1});
    for (int k = 0; k < 40; k += 3) {
      // The midpoint of the edge from vertex k to k + 1, so it lies on the edge; for k = 39 there
      // is no such edge and the point falls to the right of the shape.
      zigzag.points.push_back({k + 0.5, 0.5});
      zigzag.points.push_back({static_cast<double>(k), static_cast<double>(k % 2)});
      zigzag.points.push_back({k + 0.25, -0.5});
    }
    v.push_back(zigzag);
    return v;
  }();
  return all;
}

// The corpora being written, by harness.
std::map<std::string, std::vector<Bytes>> gSeeds;

// The harness name later becomes the directory name, and the order of adding gives the file
// numbers.
void add(const std::string& harness, const Bytes& bytes) { gSeeds[harness].push_back(bytes); }

// zonetest's calls: the polygons, and the argument errors of its tests.
void zonetestGatewaySeeds() {
  for (const Polygon& p : polygons()) {
    // A polygon without edges is sent with two arguments, since an empty third argument would mean
    // no edges and not the default ring.
    const bool withEdges = !p.edges.empty();
    for (int nlhs : {1, 2}) {
      ArgWriter w(nlhs, withEdges ? 3 : 2);
      w.doubles(2, p.points.size(), flatten(p.points));
      w.doubles(2, p.vertices.size(), flatten(p.vertices));
      if (withEdges) w.doubles(2, p.edges.size() / 2, p.edges);
      add("zonetest_gateway_fuzz", w.bytes());
    }
  }
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<double> point = {0.5, 0.5};
  // Three rows break the row rule of X; the values do not matter and are written as zeros.
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).doubles(3, 5, {}).doubles(2, 4, square).bytes());
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).doubles(2, 1, point).doubles(1, 4, {}).bytes());
  add("zonetest_gateway_fuzz", ArgWriter(0, 0).bytes());
  // X alone has a valid shape here, so the call gets past the row check and fails for its missing
  // node.
  add("zonetest_gateway_fuzz", ArgWriter(2, 1).doubles(2, 1, point).bytes());
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).other(ArgKind::kInt32, 2, 3).doubles(2, 4, square).bytes());
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).other(ArgKind::kComplex, 2, 1).doubles(2, 4, square).bytes());
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).doubles(2, 1, point).other(ArgKind::kSparse, 2, 4).bytes());
  // Column byte 255 names the last entry of kHugeDims, 3000000000, which only a sparse array
  // keeps. It is past INT32_MAX, but checkZoneCall tests the class of X before its columns.
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).other(ArgKind::kSparse, 2, 255).doubles(2, 4, square).bytes());
  add("zonetest_gateway_fuzz",
      ArgWriter(2, 3).doubles(2, 1, point).doubles(2, 4, square).other(ArgKind::kLogical, 2, 2).bytes());
  // Each list has one end that names none of the square's four vertices: 0 is too low, 5 too high,
  // 0.99 truncates to 0, and NaN and -infinity fail the comparison.
  for (const std::vector<double>& edge :
       std::vector<std::vector<double>>{{1, 2, 0, 3}, {1, 5}, {0.99, 2}, {1, kNaN}, {-kInf, 1}}) {
    add("zonetest_gateway_fuzz", ArgWriter(2, 3)
                                     .doubles(2, 1, point)
                                     .doubles(2, 4, square)
                                     .doubles(2, edge.size() / 2, edge)
                                     .bytes());
  }
  // Four columns but a single row, so the edge has too few rows to hold pairs.
  add("zonetest_gateway_fuzz",
      ArgWriter(2, 3).doubles(2, 1, point).doubles(2, 4, square).doubles(1, 4, {1, 2, 3, 4}).bytes());
  // Three rows are allowed, and the first 2 * 2 values in storage order count: the edges are (1,2)
  // and (2,3), and the last 3 and 4 go unread.
  add("zonetest_gateway_fuzz",
      ArgWriter(2, 3).doubles(2, 1, point).doubles(2, 4, square).doubles(3, 2, {1, 2, 2, 3, 3, 4}).bytes());
  // A 0 x 0 edge passes the row rule because it has no columns, and stands for a list of no edges.
  add("zonetest_gateway_fuzz",
      ArgWriter(2, 3).doubles(2, 1, point).doubles(2, 4, square).doubles(0, 0, {}).bytes());
  // The fourth argument is ignored by zonetest, so its char class must not cause an error.
  add("zonetest_gateway_fuzz", ArgWriter(2, 4)
                                   .doubles(2, 1, point)
                                   .doubles(2, 4, square)
                                   .doubles(2, 4, {1, 2, 2, 3, 3, 4, 4, 1})
                                   .other(ArgKind::kChar, 1, 1)
                                   .bytes());
  add("zonetest_gateway_fuzz", ArgWriter(2, 2).doubles(2, 0, {}).doubles(2, 4, square).bytes());
  // With no vertices the upper bound for an edge end is 0 + 1, so even vertex 1 is refused.
  add("zonetest_gateway_fuzz",
      ArgWriter(2, 3).doubles(2, 1, point).doubles(2, 0, {}).doubles(2, 1, {1, 1}).bytes());
}

// A coordinate of the reference harness: a lattice byte or a raw double.
void coordinate(fuzzbytes::ByteWriter& w, double v) {
  // Lattice bytes count half units from -10: -10 gives 0, 0.5 gives 21 and 89.5 gives 199.
  // Anything off the lattice, such as 0.999, 1000 or NaN, goes out as nine raw bytes. Negative
  // zero does too, because byte 20 could not carry its sign.
  const double b = (v + 10.0) * 2.0;
  if (b >= 0 && b < 200 && b == std::floor(b) && !(v == 0.0 && std::signbit(v))) {
    w.byte(static_cast<unsigned>(b));
  } else {
    w.byte(fuzzbytes::kRawValue);
    w.rawDouble(v);
  }
}

// Writes, for each polygon, the vertex count and coordinates, the edge count and ends, then the
// point count and points. An edge count of 0 stands for the default ring.
void zonetestReferenceSeeds() {
  for (const Polygon& p : polygons()) {
    fuzzbytes::ByteWriter w;
    w.byte(static_cast<unsigned>(p.vertices.size()));
    for (const Pt& v : p.vertices) {
      coordinate(w, v.x);
      coordinate(w, v.y);
    }
    if (p.edges.empty()) {
      w.byte(0);
    } else {
      w.byte(static_cast<unsigned>(p.edges.size() / 2));
      for (double e : p.edges) {
        const double whole = std::floor(e);
        // The low seven bits hold the vertex number less one and the high bit marks a fraction: 2
        // becomes 1, 1.9 becomes 0x80 and 3.99 becomes 0x82. The size of the fraction is not kept.
        w.byte(static_cast<unsigned>(whole - 1.0) | (e != whole ? 0x80u : 0u));
      }
    }
    w.byte(static_cast<unsigned>(p.points.size()));
    for (const Pt& q : p.points) {
      w.byte(0);
      coordinate(w, q.x);
      coordinate(w, q.y);
    }
    add("zonetest_reference_fuzz", w.bytes());
  }
}

// The arguments of one soft-data call; the power factor is left out for
// softdens.
struct SoftCall {
  // The fields stand in argument order, and validSoft fills them by position, so a field moved
  // here must be moved there and in addSoft too.
  std::vector<double> softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol;
};

// The starting point that the soft-data gateway seeds alter one part at a time: kind 1 with four
// limits and the three values between them.
SoftCall validSoft() {
  return {{1}, {4}, {0, 1, 2, 3}, {0.2, 0.5, 0.3}, {1.5}, {1}, {0}, {1}, {1}, {1e-10}, {1e-10}};
}

void addSoft(const SoftCall& c, bool power, int nlhs, const std::string& harness) {
  std::vector<const std::vector<double>*> list = {&c.softPdfType, &c.Nl, &c.Limi, &c.Prob, &c.Mean, &c.C};
  // As, bs and p go between C and AbsTol, which makes 11 arguments; without them there are 8.
  if (power) list.insert(list.end(), {&c.As, &c.bs, &c.p});
  list.insert(list.end(), {&c.AbsTol, &c.RelTol});
  // The count written here must match the rows written below, or the reader would decode the
  // arguments differently.
  ArgWriter w(nlhs, static_cast<int>(list.size()));
  // Every argument is a row vector; an empty one is written as 1 x 0.
  for (const std::vector<double>* v : list) w.row(*v);
  add(harness, w.bytes());
}

// Gives 0, 1, ..., n - 1, used as evenly spaced limits: iota(4) is 0, 1, 2, 3.
std::vector<double> iota(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i);
  return v;
}

// The densities of the gateway tests, as kind, Nl and the two rows.
struct Density {
  double kind, Nl;
  std::vector<double> Limi, Prob;
};

// Shared by the gateway and the soft_pdf_fuzz seeds. Entries need not be well formed: one has no
// limits at all, one has Nl = NaN and the last has limits out of order. The longest row has 102
// values, which still fits a plain shape byte.
const std::vector<Density>& densities() {
  static const std::vector<Density> cases = {
      {1, 4, {0, 1, 2, 3}, {0.2, 0.5, 0.3}},
      {2, 3, {0, 1, 2}, {0, 1, 0}},
      {3, 4, {0, 1, 3}, {0.2, 0.5, 0.3}},
      {4, 3, {0, 1, 2}, {0, 1, 0}},
      {1, 2.7, {0, 1}, {0.1}},
      {1, 101, iota(101), std::vector<double>(100, 0.1)},
      {2, 101.9, iota(101), std::vector<double>(101, 0.1)},
      {4.9, 5, {0, 1, 4}, {0.1, 0.1, 0.1, 0.1, 0.1}},
      {1, 1, {0}, {}},
      {3, 4, {0, 0.1, 0.3}, {0.1, 0.1, 0.1}},
      {4, 1, {2, 1, 2}, {0.1}},
      {1, 102, iota(102), std::vector<double>(101, 0.1)},
      {1, kNaN, iota(4), {0.1, 0.1, 0.1}},
      {3, -3, {0, 1, 2}, {}},
      {5, 4, {0, 1, 2}, {0.1, 0.1, 0.1, 0.1}},
      {3, 4, {0, 0, 3}, {0.1, 0.1, 0.1}},
      {4, 4, {3, -1, 0}, {0.1, 0.1, 0.1, 0.1}},
      {3, 4, {0, 1, 2.5}, {0.1, 0.1, 0.1}},
      {2, 0, {}, {}},
      {1, 4, {1, 2, 2.5, 4}, {0.3, 0.9, 0.1}},
      {2, 4, {1, 2, 2.5, 4}, {0.0, 0.9, 0.4, 0.0}},
      {3, 5, {1, 0.5, 3}, {0.3, 0.9, 0.1, 0.2}},
      {4, 5, {1, 0.5, 3}, {0.0, 0.3, 0.9, 0.1, 0.2}},
      {2, 3, {-1, 0, 2}, {0.2, 0.6, 0.1}},
      {2, 3, {0, 0, 2}, {0.2, 0.6, 0.1}},
      {1, 4, {0, 2, 1, 3}, {0.2, 0.5, 0.3}},
  };
  return cases;
}

void softGatewaySeeds(bool power) {
  const std::string harness = power ? "softstat_gateway_fuzz" : "softdens_gateway_fuzz";
  // Only the four arguments that describe the density change, so an odd result points to the
  // density and not to the rest of the call.
  for (const Density& d : densities()) {
    SoftCall c = validSoft();
    c.softPdfType = {d.kind};
    c.Nl = {d.Nl};
    c.Limi = d.Limi;
    c.Prob = d.Prob;
    addSoft(c, power, 3, harness);
  }
  // The shapes and values of the other arguments.
  std::vector<SoftCall> calls(12, validSoft());
  // Each entry is a valid call with the change shown. The vector has exactly twelve entries, 0 to
  // 11, so a new case needs a larger count above.
  calls[0].Mean = {1, 2};
  calls[1].C = {};
  calls[2].AbsTol = {};
  calls[3].RelTol = {1e-10, -1, 7};
  calls[4].AbsTol = {-1};
  calls[4].RelTol = {-1};
  // Extra elements follow the kind, and the limits are a grid: from 0 to 4 in steps of 1, four
  // pieces with one value each.
  calls[5].softPdfType = {3, 9, 9};
  calls[5].Limi = {0, 1, 4};
  calls[5].Nl = {5};
  calls[5].Prob = {0.1, 0.1, 0.1, 0.1};
  calls[6].C = {0};
  calls[7].C = {-1};
  // The next three cases change only As, bs and p, which addSoft leaves out for softdens; there
  // they repeat the plain valid call.
  calls[8].As = {1};
  calls[8].bs = {0};
  calls[8].p = {2};
  calls[9].As = {-1};
  calls[9].bs = {0};
  calls[9].p = {0.5};
  calls[10].p = {1, 2};
  calls[11].Nl = {4, 4};
  for (const SoftCall& c : calls) addSoft(c, power, 3, harness);
  // The seeds above ask for three results; these ask for none, one and four.
  for (int nlhs : {0, 1, 4}) addSoft(validSoft(), power, nlhs, harness);
  const int argCount = power ? 11 : 8;
  // One argument is missing, and no argument bytes follow the two counts. The reader yields zeros
  // once its input runs out, so each argument decodes as a 0 x 0 real double array.
  add(harness, ArgWriter(3, argCount - 1).bytes());
  add(harness, ArgWriter(3, 0).bytes());
  ArgWriter classes(3, argCount);
  // Only the first four arguments are written, two of them of a wrong class; the rest decode from
  // zeros as empty double arrays.
  classes.other(ArgKind::kInt32, 1, 1).scalar(4).row({0, 1, 2, 3}).other(ArgKind::kSingle, 1, 3);
  add(harness, classes.bytes());
}

void softPdfSeeds() {
  for (const Density& d : densities()) {
    fuzzbytes::ByteWriter w;
    w.value(d.kind);
    w.value(d.Nl);
    w.byte(1);
    // Both counts come before the values, so the two rows may differ in length, as they do for
    // most densities.
    w.byte(static_cast<unsigned>(d.Limi.size()));
    w.byte(static_cast<unsigned>(d.Prob.size()));
    for (double v : d.Limi) w.value(v);
    for (double v : d.Prob) w.value(v);
    // Positions on common limits, between them and far outside, plus 1 - 5e-11, which lies just
    // below the limit 1.
    const std::vector<double> xs = {1, 1.5, 3, -5, 7, 0.5, 2, 1 - 5e-11, 2.5, 0, -1, kNaN};
    w.byte(static_cast<unsigned>(xs.size()));
    for (double x : xs) w.value(x);
    add("soft_pdf_fuzz", w.bytes());
  }
}

// inzone_mex's calls: points on and off the edges of rings with and
// without separators, special values, and the argument errors of its tests.
void inzoneGatewaySeeds() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Eight points, read in pairs with y and sent as 2 x 4 so that the results must keep a shape
  // that is not a vector. Against the unit square, (0.5, 0.5) is inside, (1, 0.5) on an edge, (2,
  // 0.5) outside and (0, 0) on a vertex.
  const std::vector<double> x = {0.5, 1, 2, 0, 0.5, -1, nan, inf};
  const std::vector<double> y = {0.5, 0.5, 0.5, 0, 1, 0, 0.5, 0.5};
  // Entry k pairs with entry k of yvs, with NaN at the same places to separate rings. They are a
  // square, a square with a second ring within it, separators doubled and at both ends, a single
  // vertex, no vertices, and an infinite coordinate.
  const std::vector<std::vector<double>> xvs = {
      {0, 1, 1, 0}, {0, 4, 4, 0, nan, 1, 3, 3, 1}, {nan, 0, 1, nan, nan, 2, nan}, {5}, {}, {-inf, 1, 1}};
  const std::vector<std::vector<double>> yvs = {
      {0, 0, 1, 1}, {0, 0, 4, 4, nan, 1, 1, 3, 3}, {nan, 0, 1, nan, nan, 2, nan}, {6}, {}, {0, 0, 1}};
  for (std::size_t k = 0; k < xvs.size(); ++k) {
    for (int nlhs : {1, 2}) {
      // xv goes in as a row and yv as a column, so the two differ in orientation but not in
      // length.
      add("inzone_gateway_fuzz", ArgWriter(nlhs, 4)
                                     .doubles(2, 4, x)
                                     .doubles(2, 4, y)
                                     .row(xvs[k])
                                     .doubles(yvs[k].size(), 1, yvs[k])
                                     .bytes());
    }
  }
  add("inzone_gateway_fuzz", ArgWriter(2, 3).row(x).row(y).row(xvs[0]).bytes());
  add("inzone_gateway_fuzz", ArgWriter(3, 4).row(x).row(y).row(xvs[0]).row(yvs[0]).bytes());
  add("inzone_gateway_fuzz", ArgWriter(2, 4).other(ArgKind::kSingle, 1, 2).row(y).row(xvs[0]).row(yvs[0]).bytes());
  add("inzone_gateway_fuzz", ArgWriter(2, 4).row(x).row(y).other(ArgKind::kSparse, 1, 255).row(yvs[0]).bytes());
  // y has 2 elements where x has 8.
  add("inzone_gateway_fuzz", ArgWriter(2, 4).row(x).row({1, 2}).row(xvs[0]).row(yvs[0]).bytes());
}

// The exact integrals' harness: densities of the four kinds from the C++
// tests with normals inside, beside and far from their supports, whole and
// real powers, in its layout (kind, pieces - 1, form, limits, values, Mean,
// C, As, bs, p, AbsTol, RelTol).
void softexactSeeds() {
  struct Case {
    unsigned kind;  // 0 histogram, 1 linear, 2 histogram grid, 3 linear grid
    std::vector<double> limits, values;
  };
  // Kinds 0 and 1 list each limit, with one value per piece or one per limit. Kinds 2 and 3 give
  // start, step and end: 0, 0.25, 3 makes 12 pieces with 12 values, and -1, 0.5, 2 makes 6 pieces
  // with 7 values.
  const std::vector<Case> cases = {
      {0, {0, 0.5, 1.2, 2, 3.1, 4}, {0.2, 0.285, 0.375, 0.227, 0.167}},
      {1, {0, 1, 2.5, 3}, {0, 0.8, 0.3, 0}},
      {2, {0, 0.25, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, {-1, 0.5, 2}, {1, 2, 3, 2, 1, 0.5, 0.25}},
      {0, {29, 30}, {1}},
  };
  // Each row is Mean, then C; the rows of powers below are As, bs and p.
  const double normals[][2] = {{1.7, 0.3}, {-4, 0.01}, {7, 0.01}, {1.5, 1e-10}, {1.5, 1e8}, {-400, 100}};
  const double powers[][3] = {{0, 1, 0}, {1, 0, 1}, {1, 0, 2}, {2, -1, 3}, {1, 0.5, 0.5}, {1, 1, -0.5}};
  for (const Case& c : cases) {
    for (std::size_t n = 0; n < sizeof normals / sizeof normals[0]; ++n) {
      // Normals with an even index take all six powers, the others take powers 0, 2 and 4. That
      // makes 27 seeds for each density and 135 in all.
      for (std::size_t q = 0; q < sizeof powers / sizeof powers[0]; q += 1 + n % 2) {
        fuzzbytes::ByteWriter w;
        const bool grid = c.kind >= 2;
        // A linear grid has one value more than it has pieces, a histogram grid has as many. The
        // byte below holds pieces - 1, so the single piece from 29 to 30 is written as 0.
        const std::size_t pieces = grid ? c.values.size() - (c.kind == 3 ? 1 : 0) : c.limits.size() - 1;
        w.byte(c.kind);
        w.byte(static_cast<unsigned>(pieces - 1));
        w.byte(0);  // the limits and values as they are
        for (double v : c.limits) w.value(v);
        for (double v : c.values) w.value(v);
        w.value(normals[n][0]);
        w.value(normals[n][1]);
        for (double v : powers[q]) w.value(v);
        w.value(1e-300);
        w.value(q % 2 == 0 ? 1e-10 : 0.0);
        add("softexact_fuzz", w.bytes());
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  // The builders only fill gSeeds; nothing reaches the disk until the loop below.
  zonetestGatewaySeeds();
  zonetestReferenceSeeds();
  softGatewaySeeds(false);
  softGatewaySeeds(true);
  softPdfSeeds();
  inzoneGatewaySeeds();
  softexactSeeds();
  for (const auto& [harness, seeds] : gSeeds) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / harness;
    // Creates missing parent directories as well and accepts one that already exists.
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "seed-%03zu", i);
      // Binary mode matters: the value 2 is written as byte 10, a line feed, which a text stream
      // may expand on some platforms and so shift all the bytes after it.
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[i].data()),
                static_cast<std::streamsize>(seeds[i].size()));
    }
  }
  return 0;
}
