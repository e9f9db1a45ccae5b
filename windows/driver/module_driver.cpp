// Loads the toolbox's modules by file name, as a host does, and calls each one
// on its table of cases through the stand-in host's plain C face: results,
// error exits with their messages, and zero or one requested results. Prints
// one line per case and closes with "N passed, N failed"; exits non-zero when
// any case failed.
//
//   module_driver [--values FILE] [--reference FILE] MODULE...
//
// The function a module holds is its file name up to the first dot; a file
// name with ".mexw32" in it is the build that creates its logical results
// through mxCreateLogicalMatrix_700, any other the one that uses
// mxCreateLogicalMatrix. A trailing ".so" is not part of the name: the Linux
// builds of the same modules carry it.
//
// With --values, every result of the cases is also written to FILE as its
// exact bit pattern, one line per value; with --reference, each case's results
// must match, bit for bit, those another build of the modules wrote there.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "standin_driver.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// ---------------------------------------------------------------- loading

struct Module {
  std::string path;
  std::string function;  // zonetest, softdens, softstat
  bool logical700;       // the .mexw32 build
  StandinEntry entry;
};

// The module's file name without its directory and without a trailing ".so".
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
  return name;
}

// Loads the module file and finds its entry; null when either fails.
StandinEntry loadEntry(const std::string& path, std::string& why) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    why = "LoadLibrary failed, error " + std::to_string(GetLastError());
    return nullptr;
  }
  FARPROC found = GetProcAddress(handle, "mexFunction");
  if (found == nullptr) {
    why = "no export mexFunction";
    return nullptr;
  }
  StandinEntry entry;
  static_assert(sizeof entry == sizeof found, "entry and procedure addresses differ in size");
  std::memcpy(&entry, &found, sizeof entry);
  return entry;
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  void* found = dlsym(handle, "mexFunction");
  if (found == nullptr) {
    why = "no export mexFunction";
    return nullptr;
  }
  StandinEntry entry;
  static_assert(sizeof entry == sizeof found, "entry and data addresses differ in size");
  std::memcpy(&entry, &found, sizeof entry);
  return entry;
#endif
}

// ---------------------------------------------------------------- calls

// What one call did, read back through the stand-in's C face.
struct Outcome {
  bool failed = false;
  std::string message;
  std::vector<mxArray*> slots;
  std::vector<std::string> created;
  std::vector<std::string> console;
  bool storedOutsideSlots = false;
  std::size_t unreleasedBlocks = 0;
  bool badFree = false;
};

Outcome run(StandinEntry entry, int nlhs, const std::vector<mxArray*>& inputs) {
  std::vector<const mxArray*> args(inputs.begin(), inputs.end());
  args.push_back(nullptr);  // keeps data() valid for an empty list
  Outcome o;
  o.failed = standinDriverCall(entry, nlhs, static_cast<int>(inputs.size()), args.data()) != 0;
  o.message = standinDriverMessage();
  for (int i = 0; i < standinDriverSlotCount(); ++i) o.slots.push_back(standinDriverSlot(i));
  for (std::size_t i = 0; i < standinDriverCreatedCount(); ++i)
    o.created.emplace_back(standinDriverCreated(i));
  for (std::size_t i = 0; i < standinDriverConsoleCount(); ++i)
    o.console.emplace_back(standinDriverConsole(i));
  o.storedOutsideSlots = standinDriverStoredOutsideSlots() != 0;
  o.unreleasedBlocks = standinDriverUnreleasedBlocks();
  o.badFree = standinDriverBadFree() != 0;
  return o;
}

mxArray* matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {}) {
  return standinDriverDouble(m, n, values.data(), values.size());
}

mxArray* row(const std::vector<double>& values) { return matrix(1, values.size(), values); }

mxArray* scalar(double value) { return matrix(1, 1, {value}); }

// The bits of a double, for exact comparison and for the values file.
std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string show(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Faults any call may show, whatever it computed; empty when there are none.
std::string hostFaults(const Outcome& o) {
  if (o.storedOutsideSlots) return "stored a result outside the offered slots";
  if (o.unreleasedBlocks != 0)
    return std::to_string(o.unreleasedBlocks) + " host blocks not released";
  if (o.badFree) return "released a block the host never gave";
  if (!o.console.empty()) return "printed \"" + o.console.front() + "\"";
  return "";
}

// The call must have ended through the error exit with exactly message.
std::string expectError(const Outcome& o, const char* message) {
  if (!o.failed) return "returned normally, expected the error \"" + std::string(message) + "\"";
  if (o.message != message) return "error \"" + o.message + "\", expected \"" + message + "\"";
  if (!o.created.empty()) return "created " + o.created.front() + " before the error";
  if (o.unreleasedBlocks != 0) return "left host blocks behind after the error";
  return "";
}

// ---------------------------------------------------------------- report

struct Tally {
  int passed = 0;
  int failed = 0;
  std::FILE* values = nullptr;
  // The reference build's values: "module | case" to the bit patterns.
  std::map<std::string, std::vector<std::string>> reference;
  bool compare = false;
};

void report(Tally& t, const std::string& module, const std::string& name, const std::string& why) {
  if (why.empty()) {
    ++t.passed;
    std::printf("ok   %s: %s\n", module.c_str(), name.c_str());
  } else {
    ++t.failed;
    std::printf("FAIL %s: %s: %s\n", module.c_str(), name.c_str(), why.c_str());
  }
}

// The bit pattern of v as 16 hexadecimal digits.
std::string hexBits(double v) {
  const std::uint64_t b = bitsOf(v);
  char text[24];
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(b >> 32),
                static_cast<unsigned>(b & 0xffffffffu));
  return text;
}

// Writes a case's results to the values file, and compares them with the
// reference build's, as one more case. A case without results has nothing
// to compare.
void recordValues(Tally& t, const std::string& module, const std::string& name,
                  const std::vector<double>& values) {
  if (values.empty()) return;
  std::vector<std::string> bits;
  for (double v : values) bits.push_back(hexBits(v));
  if (t.values != nullptr) {
    for (std::size_t i = 0; i < bits.size(); ++i)
      std::fprintf(t.values, "%s | %s | %u | %s\n", module.c_str(), name.c_str(),
                   static_cast<unsigned>(i), bits[i].c_str());
  }
  if (!t.compare) return;
  std::string why;
  const auto found = t.reference.find(module + " | " + name);
  if (found == t.reference.end()) {
    why = "no values of the reference build";
  } else if (found->second.size() != bits.size()) {
    why = std::to_string(bits.size()) + " values, the reference build " +
          std::to_string(found->second.size());
  } else {
    for (std::size_t i = 0; i < bits.size() && why.empty(); ++i)
      if (bits[i] != found->second[i])
        why = "value " + std::to_string(i + 1) + " is " + bits[i] + ", the reference build's " +
              found->second[i];
  }
  report(t, module, name + ": same bits as the reference build", why);
}

// Reads a values file into the reference; false when it cannot be read.
bool readReference(Tally& t, const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[1024];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t last = text.rfind(" | ");
    const std::size_t index = last == std::string::npos ? last : text.rfind(" | ", last - 1);
    if (index == std::string::npos) continue;
    t.reference[text.substr(0, index)].push_back(text.substr(last + 3));
  }
  std::fclose(f);
  t.compare = true;
  return true;
}

// ---------------------------------------------------------------- zonetest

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
  const double tol = 0x1.999954E169F90p-17;  // the kernel's boundary tolerance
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
      {"X of 3 rows", {matrix(3, 5), matrix(1, 4)}, "X must be (2 x N)"},
      {"node of 1 row", {matrix(2, 1, {0.5, 0.5}), matrix(1, 4)}, "node must be (2 x Nnode)"},
  };
  for (const ZoneError& e : errors)
    report(t, file, std::string("error: ") + e.name, expectError(run(m.entry, 2, e.inputs), e.message));
  standinDriverReset();
}

// ---------------------------------------------------------------- soft data

// Standard normal distribution function.
double normalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// The integral of x^order times the normal density with mean m and variance C
// over [a, b], by the recurrence from integrating by parts:
//   I(k) = m I(k-1) + C (k-1) I(k-2) + C (a^(k-1) pdf(a) - b^(k-1) pdf(b)).
double normalMoment(int order, double a, double b, double m, double C) {
  const double s = std::sqrt(C);
  const double pi = 3.14159265358979323846;
  auto pdf = [&](double x) { return std::exp(-(x - m) * (x - m) / (2 * C)) / (s * std::sqrt(2 * pi)); };
  double previous = 0.0;
  double current = normalCdf((b - m) / s) - normalCdf((a - m) / s);
  for (int k = 1; k <= order; ++k) {
    const double next = m * current + C * (k - 1) * previous +
                        C * (std::pow(a, k - 1) * pdf(a) - std::pow(b, k - 1) * pdf(b));
    previous = current;
    current = next;
  }
  return current;
}

// The integral of (alpha x + beta) times the normal density over [a, b], times
// the power moment of the given order: order 0 for the plain density, 1 for x.
double linearPiece(int order, double alpha, double beta, double a, double b, double m, double C) {
  return alpha * normalMoment(order + 1, a, b, m, C) + beta * normalMoment(order, a, b, m, C);
}

// Argument positions of softstat; softdens has the same up to C, then the
// tolerances.
enum SoftArg { kKindArg, kNlArg, kLimiArg, kProbArg, kMeanArg, kCArg, kAsArg, kBsArg, kPArg };

// "0 results requested", "1 result requested".
std::string requested(int nlhs) {
  return std::to_string(nlhs) + (nlhs == 1 ? " result requested" : " results requested");
}

// The soft-data functions' arguments that the cases vary.
struct SoftArgs {
  int kind;
  int Nl;
  std::vector<double> Limi, Prob;
  double Mean, C;
};

// Builds the argument list of softdens (As, bs, p absent) or softstat.
std::vector<mxArray*> softInputs(const SoftArgs& s, bool power, double As, double bs, double p) {
  std::vector<mxArray*> in = {scalar(s.kind), scalar(s.Nl), row(s.Limi), row(s.Prob),
                              scalar(s.Mean), scalar(s.C)};
  if (power) {
    in.push_back(scalar(As));
    in.push_back(scalar(bs));
    in.push_back(scalar(p));
  }
  in.push_back(scalar(1e-12));  // AbsTol
  in.push_back(scalar(1e-10));  // RelTol
  return in;
}

// Reads the 1 x 1 double in slot i.
double softResult(const Outcome& o, std::size_t i, std::string& why) {
  if (i >= o.slots.size() || o.slots[i] == nullptr) {
    why = "result " + std::to_string(i + 1) + " missing";
    return 0.0;
  }
  const mxArray* a = o.slots[i];
  if (standinDriverIsLogical(a) || standinDriverRows(a) != 1 || standinDriverColumns(a) != 1) {
    why = "result " + std::to_string(i + 1) + " is not a 1 x 1 double";
    return 0.0;
  }
  double v = 0.0;
  standinDriverDoubles(a, &v, 1);
  return v;
}

// One call with three results: the integral must lie within 1e-7 (relative)
// of the expected value, the error estimate be finite and not negative, and
// the quadrature have converged. Without an expected value (NaN) the integral
// need only be finite, and the status may be 1 as well. The three values come
// back in results.
std::string checkSoft(const Module& m, const std::vector<mxArray*>& inputs, double expected,
                      std::vector<double>& results) {
  const Outcome o = run(m.entry, 3, inputs);
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  if (o.slots.size() != 3) return "offered " + std::to_string(o.slots.size()) + " slots";
  results.clear();
  for (std::size_t i = 0; i < 3; ++i) {
    results.push_back(softResult(o, i, why));
    if (!why.empty()) return why;
  }
  for (const std::string& made : o.created)
    if (made != "mxCreateFull") return "created a result through " + made;
  if (!(results[1] >= 0.0 && std::isfinite(results[1]))) return "error estimate " + show(results[1]);
  if (std::isnan(expected)) {
    if (!std::isfinite(results[0])) return "integral " + show(results[0]);
    if (results[2] != 0.0 && results[2] != 1.0) return "status " + show(results[2]);
    return "";
  }
  if (!(std::fabs(results[0] - expected) <= 1e-7 * std::fmax(1.0, std::fabs(expected))))
    return "integral " + show(results[0]) + ", expected about " + show(expected);
  if (results[2] != 0.0) return "status " + show(results[2]) + ", expected 0";
  return "";
}

// With zero and with one result requested only the first slot is offered; it
// must hold the same integral, bit for bit, as the call with three results.
std::string checkFewResults(const Module& m, const std::vector<mxArray*>& inputs, int nlhs,
                            double integral) {
  const Outcome o = run(m.entry, nlhs, inputs);
  if (o.failed) return "error \"" + o.message + "\"";
  std::string why = hostFaults(o);
  if (!why.empty()) return why;
  if (o.slots.size() != 1) return "offered " + std::to_string(o.slots.size()) + " slots";
  const double v = softResult(o, 0, why);
  if (!why.empty()) return why;
  if (bitsOf(v) != bitsOf(integral))
    return "integral " + show(v) + ", with three results " + show(integral);
  return "";
}

// The densities of the cases, with the exact integral of each times the
// normal density (order 0) or times x (order 1) or x^2 (order 2). A density
// with jumps inside its support has none: Romberg's extrapolation does not
// fit it, so only the reference build's bits say what the result must be.
struct SoftCase {
  const char* name;
  SoftArgs args;
  double (*exact)(int order);
};

double expectedOf(const SoftCase& c, int order) {
  return c.exact != nullptr ? c.exact(order) : std::nan("");
}

const std::vector<SoftCase>& softCases() {
  static const std::vector<SoftCase> cases = {
      {"one-bin histogram on explicit limits",
       {1, 2, {-1, 2}, {0.5}, 0.3, 0.8},
       [](int k) { return 0.5 * normalMoment(k, -1, 2, 0.3, 0.8); }},
      {"triangle on explicit limits",
       {2, 3, {0, 1, 2}, {0, 1, 0}, 1.2, 0.25},
       [](int k) {
         return linearPiece(k, 1, 0, 0, 1, 1.2, 0.25) + linearPiece(k, -1, 2, 1, 2, 1.2, 0.25);
       }},
      {"one-bin histogram on a grid",
       {3, 2, {0, 2, 2}, {0.7}, -0.4, 1.5},
       [](int k) { return 0.7 * normalMoment(k, 0, 2, -0.4, 1.5); }},
      {"triangle on a grid",
       {4, 3, {-1, 1, 1}, {0, 2, 0}, 0.25, 0.5},
       [](int k) {
         return linearPiece(k, 2, 2, -1, 0, 0.25, 0.5) + linearPiece(k, -2, 2, 0, 1, 0.25, 0.5);
       }},
      {"five-bin histogram on irregular limits",
       {1, 6, {-2.5, -1.1, -0.2, 0.35, 1.7, 3.05}, {0.05, 0.2, 0.4, 0.25, 0.1}, 0.1, 0.9},
       nullptr},
      {"four-bin histogram on a grid",
       {3, 5, {-1, 0.75, 2}, {0.1, 0.4, 0.3, 0.2}, 0.6, 0.3}, nullptr},
      {"piecewise linear on irregular limits",
       {2, 5, {-1.3, -0.4, 0.15, 0.9, 2.2}, {0, 0.3, 0.8, 0.4, 0}, -0.2, 2.1}, nullptr},
  };
  return cases;
}

void runSoftdens(const Module& m, Tally& t) {
  const std::string file = baseName(m.path);
  for (const SoftCase& c : softCases()) {
    std::vector<double> results;
    const std::vector<mxArray*> inputs = softInputs(c.args, false, 0, 0, 0);
    const std::string why = checkSoft(m, inputs, expectedOf(c, 0), results);
    report(t, file, c.name, why);
    if (why.empty()) {
      recordValues(t, file, c.name, results);
      for (int nlhs : {0, 1})
        report(t, file, std::string(c.name) + ", " + requested(nlhs),
               checkFewResults(m, inputs, nlhs, results[0]));
    }
    standinDriverReset();
  }
  const SoftArgs good = softCases().front().args;
  std::vector<mxArray*> seven = softInputs(good, false, 0, 0, 0);
  seven.pop_back();
  report(t, file, "error: seven arguments",
         expectError(run(m.entry, 3, seven), "softdens requires 8 input arguments"));
  std::vector<mxArray*> badC = softInputs(good, false, 0, 0, 0);
  badC[kCArg] = matrix(0, 0);
  report(t, file, "error: empty C", expectError(run(m.entry, 3, badC), "C must a scalar"));
  standinDriverReset();
}

void runSoftstat(const Module& m, const Module* softdens, Tally& t) {
  const std::string file = baseName(m.path);
  struct Power {
    const char* name;
    double As, bs, p;
    int order;  // the moment it gives, -1 for none
  };
  // The last power has no closed form here: a fractional power of a factor
  // that stays positive over every support of the cases.
  const Power powers[] = {{"(0x+1)^1", 0, 1, 1, 0},
                          {"x^1", 1, 0, 1, 1},
                          {"x^2", 1, 0, 2, 2},
                          {"(0.5x+2)^0.7", 0.5, 2, 0.7, -1}};
  for (const SoftCase& c : softCases()) {
    for (const Power& pw : powers) {
      const std::string name = std::string(c.name) + ", power " + pw.name;
      std::vector<double> results;
      const std::vector<mxArray*> inputs = softInputs(c.args, true, pw.As, pw.bs, pw.p);
      const double expected = pw.order >= 0 ? expectedOf(c, pw.order) : std::nan("");
      const std::string why = checkSoft(m, inputs, expected, results);
      report(t, file, name, why);
      if (why.empty()) recordValues(t, file, name, results);
      standinDriverReset();
    }
  }

  // With the power factor 1 softstat gives exactly softdens's three results.
  if (softdens != nullptr) {
    for (const SoftCase& c : softCases()) {
      const Outcome dens = run(softdens->entry, 3, softInputs(c.args, false, 0, 0, 0));
      std::vector<std::uint64_t> expected;
      std::string why;
      for (std::size_t i = 0; i < 3 && why.empty(); ++i) expected.push_back(bitsOf(softResult(dens, i, why)));
      const Outcome stat = run(m.entry, 3, softInputs(c.args, true, 0, 1, 1));
      for (std::size_t i = 0; i < 3 && why.empty(); ++i)
        if (bitsOf(softResult(stat, i, why)) != expected[i] && why.empty())
          why = "result " + std::to_string(i + 1) + " differs from softdens";
      report(t, file, std::string(c.name) + ", power 1 same as softdens", why);
      standinDriverReset();
    }
  }

  const SoftCase& first = softCases().front();
  const std::vector<mxArray*> inputs = softInputs(first.args, true, 1, 0, 1);
  std::vector<double> results;
  if (checkSoft(m, inputs, first.exact(1), results).empty()) {
    for (int nlhs : {0, 1})
      report(t, file, std::string(first.name) + ", " + requested(nlhs),
             checkFewResults(m, inputs, nlhs, results[0]));
  }
  std::vector<mxArray*> badP = softInputs(first.args, true, 1, 0, 1);
  badP[kPArg] = row({1, 2});
  report(t, file, "error: p of two elements", expectError(run(m.entry, 3, badP), "p must a scalar"));
  std::vector<mxArray*> twelve = softInputs(first.args, true, 1, 0, 1);
  twelve.push_back(scalar(0));
  report(t, file, "error: twelve arguments",
         expectError(run(m.entry, 3, twelve), "softstat requires 11 input arguments"));
  standinDriverReset();
}

}  // namespace

int main(int argc, char** argv) {
  Tally t;
  std::vector<Module> modules;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--values" && i + 1 < argc) {
      t.values = std::fopen(argv[++i], "w");
      if (t.values == nullptr) report(t, argv[i], "open the values file", "cannot write it");
      continue;
    }
    if (arg == "--reference" && i + 1 < argc) {
      ++i;
      report(t, argv[i], "read the reference values",
             readReference(t, argv[i]) ? "" : "cannot read it");
      continue;
    }
    const std::string file = baseName(arg);
    Module m{arg, file.substr(0, file.find('.')), file.find(".mexw32") != std::string::npos,
             nullptr};
    std::string why;
    if (m.function != "zonetest" && m.function != "softdens" && m.function != "softstat") {
      why = "not a module of this toolbox";
    } else {
      m.entry = loadEntry(arg, why);
    }
    report(t, file, "load and find mexFunction", why);
    if (m.entry != nullptr) modules.push_back(m);
  }
  if (modules.empty()) report(t, "module_driver", "modules given", "no module to run");

  const Module* softdens = nullptr;
  for (const Module& m : modules)
    if (m.function == "softdens") softdens = &m;
  for (const Module& m : modules) {
    if (m.function == "zonetest") runZonetest(m, t);
    if (m.function == "softdens") runSoftdens(m, t);
    if (m.function == "softstat") runSoftstat(m, softdens, t);
  }

  if (t.values != nullptr) std::fclose(t.values);
  std::printf("%d passed, %d failed\n", t.passed, t.failed);
  std::fflush(stdout);
  return t.failed == 0 ? 0 : 1;
}
