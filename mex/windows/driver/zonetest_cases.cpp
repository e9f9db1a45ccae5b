// zonetest's cases: small polygons with their expected flags, points at the
// edges of the boundary band, and the two defined error messages.
#include <cmath>
#include <string>
#include <vector>

#include "core/zonetest/zone_input.h"
#include "mex/windows/driver/cases.h"
#include "mex/windows/driver/driver_calls.h"

namespace driver {

namespace {

struct ZoneCase {
  const char* name;
  std::vector<double> X;     // 2 x N, column-major
  std::vector<double> node;  // 2 x Nnode
  bool hasEdge;
  std::vector<double> edge;  // 2 x Nedge
  int nlhs;
  std::vector<unsigned char> in, on;
};

// Reads slot i as a 1 x N logical array; empty why when it is one.
std::vector<unsigned char> logicalRow(const Outcome& o, std::size_t i, std::size_t n,
                                      std::string& why) {
  if (i >= o.slots.size() || o.slots[i] == nullptr) {
    why = "result " + std::to_string(i + 1) + " missing";
    return {};
  }
  const mxArray* a = o.slots[i];
  if (!standinDriverIsLogical(a) || standinDriverRows(a) != 1 || standinDriverColumns(a) != n) {
    why = "result " + std::to_string(i + 1) + " is not a 1 x " + std::to_string(n) + " logical";
    return {};
  }
  std::vector<unsigned char> v(n + 1);
  standinDriverLogicals(a, v.data(), n);
  v.resize(n);
  return v;
}

std::string showFlags(const std::vector<unsigned char>& flags) {
  std::string text = "[";
  for (unsigned char f : flags) text += (text.size() > 1 ? " " : "") + std::to_string(f);
  return text + "]";
}

std::string checkZone(const Module& m, const ZoneCase& c, std::vector<double>& values) {
  std::vector<mxArray*> inputs = {matrix(2, c.X.size() / 2, c.X),
                                  matrix(2, c.node.size() / 2, c.node)};
  if (c.hasEdge) inputs.push_back(matrix(2, c.edge.size() / 2, c.edge));
  const Outcome o = run(m.entry, c.nlhs, inputs);
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  const std::size_t results = c.nlhs > 1 ? 2 : 1;
  if (o.slots.size() != results) return "offered " + std::to_string(o.slots.size()) + " slots";
  const char* entry = m.logical700 ? "mxCreateLogicalMatrix_700" : "mxCreateLogicalMatrix";
  if (o.created.size() != results) return std::to_string(o.created.size()) + " arrays created";
  for (const std::string& made : o.created)
    if (made != entry) return "created its results through " + made + ", expected " + entry;
  const std::size_t n = c.X.size() / 2;
  const std::vector<unsigned char> in = logicalRow(o, 0, n, why);
  if (!why.empty()) return why;
  if (in != c.in) return "in is " + showFlags(in) + ", expected " + showFlags(c.in);
  values.assign(in.begin(), in.end());
  if (results == 2) {
    const std::vector<unsigned char> on = logicalRow(o, 1, n, why);
    if (!why.empty()) return why;
    if (on != c.on) return "on is " + showFlags(on) + ", expected " + showFlags(c.on);
    values.insert(values.end(), on.begin(), on.end());
  }
  return "";
}

// Points whose answers hang on the last bits of the arithmetic: for every
// edge of an irregular polygon, points off its middle and off its ends by
// the boundary band's half width times 1 - 1e-6 ... 1 + 1e-6, on both sides.
// Only consistency is checked here (a point on the boundary is inside); the
// answers themselves are compared with the reference build's.
std::string checkBandSweep(const Module& m, std::vector<double>& values) {
  const double tol = 0x1.999954E169F90p-17;  // the core's boundary tolerance
  const std::vector<double> node = {0.1, 0.2, 3.7, -0.4, 5.3, 2.9, 2.2, 1.7, 1.1, 4.3, -0.6, 2.5};
  const std::size_t vertices = node.size() / 2;
  const double factors[] = {1 - 1e-6, 1 - 1e-12, 1, 1 + 1e-12, 1 + 1e-6};
  const double along[] = {0.5, 0.03, 0.97};
  std::vector<double> X;
  for (std::size_t e = 0; e < vertices; ++e) {
    const double x1 = node[2 * e], y1 = node[2 * e + 1];
    const double x2 = node[2 * ((e + 1) % vertices)], y2 = node[2 * ((e + 1) % vertices) + 1];
    const double length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const double nx = -(y2 - y1) / length, ny = (x2 - x1) / length;  // unit normal
    for (double u : along) {
      for (double f : factors) {
        for (double side : {-1.0, 1.0}) {
          const double d = side * f * tol / length;
          X.push_back(x1 + u * (x2 - x1) + d * nx);
          X.push_back(y1 + u * (y2 - y1) + d * ny);
        }
      }
    }
  }
  const std::size_t n = X.size() / 2;
  const Outcome o = run(m.entry, 2, {matrix(2, n, X), matrix(2, vertices, node)});
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  const std::vector<unsigned char> in = logicalRow(o, 0, n, why);
  if (!why.empty()) return why;
  const std::vector<unsigned char> on = logicalRow(o, 1, n, why);
  if (!why.empty()) return why;
  for (std::size_t i = 0; i < n; ++i) {
    if (in[i] > 1 || on[i] > 1) return "point " + std::to_string(i + 1) + ": a flag neither 0 nor 1";
    if (on[i] != 0 && in[i] == 0) return "point " + std::to_string(i + 1) + ": on but not in";
  }
  values.assign(in.begin(), in.end());
  values.insert(values.end(), on.begin(), on.end());
  return "";
}

}  // namespace

void runZonetest(const Module& m, Tally& t) {
  const std::string file = baseName(m.path);
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  // Outer square 0..4 and a hole 1..3 as two rings of an explicit edge list.
  const std::vector<double> frame = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 1, 3, 3, 1, 3};
  const std::vector<double> frameEdges = {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5};
  // The diagonal edge (0,0)-(2,2) of a triangle: a point 6.0e-6 above or
  // below its middle is inside the boundary band (|cross| = 1.2e-5), 6.2e-6
  // above is not.
  const std::vector<double> triangle = {0, 0, 2, 2, 2, 0};
  const std::vector<ZoneCase> cases = {
      {"square: inside, outside, on an edge, on a vertex, far away",
       {0.5, 0.5, 1.5, 0.5, 1, 0.5, 0, 0, -3, 7}, square, false, {}, 2,
       {1, 0, 1, 1, 0}, {0, 0, 1, 1, 0}},
      {"ring with a hole from an explicit edge list",
       {2, 2, 0.5, 0.5, 1, 2, 3.5, 2, 5, 2}, frame, true, frameEdges, 2,
       {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}},
      {"boundary band of a diagonal edge",
       {1, 1 + 6.0e-6, 1, 1 + 6.2e-6, 1, 1 - 6.0e-6, 1, 0.5}, triangle, false, {}, 2,
       {1, 0, 1, 1}, {1, 0, 1, 0}},
      {"no points", {}, square, false, {}, 2, {}, {}},
      {"no edges at all", {0.5, 0.5}, square, true, {}, 2, {0}, {0}},
      {"one result requested", {0.5, 0.5, 2, 2}, square, false, {}, 1, {1, 0}, {}},
      {"no result requested", {0.5, 0.5, 1, 1}, square, false, {}, 0, {1, 1}, {}},
  };
  for (const ZoneCase& c : cases) {
    std::vector<double> values;
    const std::string why = checkZone(m, c, values);
    report(t, file, c.name, why);
    if (why.empty()) recordValues(t, file, c.name, values);
    standinDriverReset();
  }
  std::vector<double> sweep;
  const std::string sweepWhy = checkBandSweep(m, sweep);
  report(t, file, "points at the edges of the boundary band", sweepWhy);
  if (sweepWhy.empty()) recordValues(t, file, "points at the edges of the boundary band", sweep);
  standinDriverReset();

  struct ZoneError {
    const char* name;
    std::vector<mxArray*> inputs;
    const char* message;
  };
  const std::vector<ZoneError> errors = {
      {"X of 3 rows", {matrix(3, 5), matrix(1, 4)}, zonetest::zoneMessage(zonetest::ZoneRule::kXRows).text},
      {"node of 1 row", {matrix(2, 1, {0.5, 0.5}), matrix(1, 4)}, zonetest::zoneMessage(zonetest::ZoneRule::kNodeRows).text},
  };
  for (const ZoneError& e : errors)
    report(t, file, std::string("error: ") + e.name, expectError(run(m.entry, 2, e.inputs), e.message));
  standinDriverReset();
}

}  // namespace driver
