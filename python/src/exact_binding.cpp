// The exact soft-data integrals for Python: the normalising integral, the
// moments of a power factor and the posterior mean and variance over a batch
// of normal densities, each with its error bound and status, on the core's
// threads. The Python layer broadcasts Mean, C, As, bs and p to one shape and
// passes each as a flat array of that many values, or of one value (repeated).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/softexact/soft_exact.h"
#include "python/src/arrays.h"
#include "python/src/bindings.h"
#include "python/src/runtime.h"

namespace pyfront {

namespace {

// Joins the core's message, the place if one is given, and the identifier in brackets at the end.
// As it never returns, readKind can end with it and leave its outputs unset.
[[noreturn]] void raiseFault(softexact::Fault f, const std::string& where = "") {
  throw py::value_error(std::string(softexact::faultMessage(f)) + where + " [" +
                        softexact::faultIdentifier(f) + "]");
}

// The shape and grid of a kind's name.
void readKind(const std::string& kind, softexact::Shape& shape, bool& grid) {
  // Only these four names get past this line, so the two tests below merely tell them apart.
  if (kind == "histogram" || kind == "linear" || kind == "histogram grid" || kind == "linear grid") {
    shape = kind.rfind("histogram", 0) == 0 ? softexact::Shape::histogram : softexact::Shape::linear;
    // "linear grid" has 11 characters and its last four, from position 7, are "grid"; "linear"
    // ends in "near" and gives false. The length test keeps size() - 4 from wrapping below zero.
    grid = kind.size() > 5 && kind.compare(kind.size() - 4, 4, "grid") == 0;
    return;
  }
  raiseFault(softexact::Fault::kind, ": got '" + kind + "'");
}

// A 1-d real array of the density.
DoubleArray readVector(py::handle obj, const char* name) {
  // A bare number arrives as a 0-d array and is refused here too, with "got 0 dimensions".
  DoubleArray a = readDoubles(obj, name);
  if (a.shape.size() != 1)
    throw py::value_error(std::string(name) + " must be a 1-d array; got " + std::to_string(a.shape.size()) +
                          " dimensions");
  return a;
}

// One per-pair argument: count values, or one repeated (step 0).
struct Column {
  DoubleArray values;
  std::size_t step = 1;
  // With step 0 every k reads element 0, so one value serves all pairs without being copied out; k
  // must be below the count given to readColumn.
  double at(std::size_t k) const { return values.data[k * step]; }
};

Column readColumn(py::handle obj, const char* name, std::size_t count) {
  Column c{readDoubles(obj, name), 1};
  // Only the number of values matters, not their shape. For count = 3, one value gives step 0,
  // three values keep step 1, and two raise the error.
  if (c.values.size == 1 && count != 1) c.step = 0;
  else if (c.values.size != count)
    throw py::value_error(std::string(name) + " must hold 1 or " + std::to_string(count) + " values");
  return c;
}

template <class T>
py::array_t<T> newArray(std::size_t count) {
  // The new array's elements are not initialised, so each must be set before the array goes back
  // to Python.
  return py::array_t<T>(static_cast<py::ssize_t>(count));
}

// The value, bound and status arrays of count results, filled one estimate
// at a time (set may run without the GIL: the pointers are taken here).
struct Results {
  // The pointers are taken from the arrays in the initialiser list, and members are initialised in
  // the order they are declared, so the arrays must stay declared ahead of pv, pb and ps.
  explicit Results(std::size_t count)
      : value(newArray<double>(count)), bound(newArray<double>(count)),
        status(newArray<std::int32_t>(count)), pv(value.mutable_data()), pb(bound.mutable_data()),
        ps(status.mutable_data()) {}
  void set(std::size_t k, const softexact::Estimate& e) const {
    pv[k] = e.value;
    pb[k] = e.bound;
    ps[k] = static_cast<std::int32_t>(e.status);
  }
  py::array_t<double> value, bound;
  py::array_t<std::int32_t> status;
  double* pv;
  double* pb;
  std::int32_t* ps;
};

// Checked input of one computation. Mean and C own the arrays their pointers read, so a Call has
// to outlive the core's work on it.
struct Call {
  softexact::Density density;
  softexact::Tolerance tol;
  Column mean, C;
  std::size_t count = 0;
  unsigned threads = 0;  // as readThreads gives it
};

// Reads and checks what the three computations share, raising the first rule broken: threads,
// kind, limits and values, density, tolerance, then Mean and C. The arrays behind limits and
// values go into the caller's heldLimits and heldValues, which keep them alive after this returns,
// while the core works on call.density.
Call readCall(const std::string& kind, py::handle limits, py::handle values, py::handle mean,
              py::handle C, std::size_t count, double absTol, double relTol, py::handle threads,
              DoubleArray& heldLimits, DoubleArray& heldValues) {
  Call call;
  call.threads = readThreads(threads);
  softexact::Shape shape;
  bool grid;
  readKind(kind, shape, grid);
  heldLimits = readVector(limits, "limits");
  heldValues = readVector(values, "values");
  const softexact::Fault df = softexact::checkDensity(shape, grid, heldLimits.data, heldLimits.size,
                                                      heldValues.data, heldValues.size, call.density);
  if (df != softexact::Fault::none) raiseFault(df);
  call.tol = {absTol, relTol};
  if (softexact::checkTolerance(call.tol) != softexact::Fault::none)
    raiseFault(softexact::Fault::toleranceBad);
  call.count = count;
  call.mean = readColumn(mean, "Mean", count);
  call.C = readColumn(C, "C", count);
  // Each pair is checked before any computing starts, so one bad element fails the whole call, and
  // the error names the first one, counted from 0.
  for (std::size_t k = 0; k < count; ++k) {
    const softexact::Fault f = softexact::checkNormal(call.mean.at(k), call.C.at(k));
    if (f != softexact::Fault::none) raiseFault(f, " (element " + std::to_string(k) + ")");
  }
  return call;
}

// Passes bare pointers with their steps, so a repeated value stays a single double with step 0.
// Nothing here owns the data; call must stay alive while the result is in use.
softexact::Normals normalsOf(const Call& call) {
  return {call.mean.values.data, call.mean.step, call.C.values.data, call.C.step, call.count};
}

py::tuple integralCall(const std::string& kind, py::handle limits, py::handle values, py::handle mean,
                       py::handle C, std::size_t count, double absTol, double relTol,
                       py::handle threads) {
  // Declared in this scope, not inside readCall, so that the limits and values last until the core
  // has finished.
  DoubleArray l, v;
  const Call call = readCall(kind, limits, values, mean, C, count, absTol, relTol, threads, l, v);
  // Creating numpy arrays needs the GIL, so the results are allocated before runWithoutGil.
  const Results r(count);
  std::vector<softexact::Estimate> out(count);
  // The work handed over touches only plain C++ data: pointers already taken, the out vector and
  // the thread count. Any Python object used in it would need the GIL.
  runWithoutGil([&] {
    softexact::integrals(call.density, normalsOf(call), call.tol, out.data(), coreThreads(call.threads));
  });
  for (std::size_t k = 0; k < count; ++k) r.set(k, out[k]);
  return py::make_tuple(r.value, r.bound, r.status);
}

// Follows the same path as integralCall, with one power factor per pair added; the factors are
// read after readCall, so a fault in the density or the normals is raised ahead of one in As, bs
// or p.
py::tuple momentCall(const std::string& kind, py::handle limits, py::handle values, py::handle mean,
                     py::handle C, py::handle As, py::handle bs, py::handle p, std::size_t count,
                     double absTol, double relTol, py::handle threads) {
  DoubleArray l, v;
  const Call call = readCall(kind, limits, values, mean, C, count, absTol, relTol, threads, l, v);
  const Column a = readColumn(As, "As", count);
  const Column b = readColumn(bs, "bs", count);
  const Column e = readColumn(p, "p", count);
  // Unlike Mean and C, the factors are written out in full: a single As, bs or p is repeated into
  // all count entries, since each Power joins values from three columns.
  std::vector<softexact::Power> powers(count);
  for (std::size_t k = 0; k < count; ++k) {
    powers[k] = {a.at(k), b.at(k), e.at(k)};
    if (softexact::checkPower(powers[k]) != softexact::Fault::none)
      raiseFault(softexact::Fault::powerNotFinite, " (element " + std::to_string(k) + ")");
  }
  const Results r(count);
  std::vector<softexact::Estimate> out(count);
  runWithoutGil([&] {
    softexact::moments(call.density, normalsOf(call), powers.data(), 1, call.tol, out.data(),
                       coreThreads(call.threads));
  });
  for (std::size_t k = 0; k < count; ++k) r.set(k, out[k]);
  return py::make_tuple(r.value, r.bound, r.status);
}

// Runs one core call that yields three estimates per pair, then splits them into nine flat arrays:
// value, bound and status of the mass, then of the mean, then of the variance. A caller unpacks
// the tuple by position, so that order must be kept.
py::tuple posteriorCall(const std::string& kind, py::handle limits, py::handle values,
                        py::handle mean, py::handle C, std::size_t count, double absTol,
                        double relTol, py::handle threads) {
  DoubleArray l, v;
  const Call call = readCall(kind, limits, values, mean, C, count, absTol, relTol, threads, l, v);
  // The mass, the mean and the variance.
  const Results mass(count), mu(count), variance(count);
  std::vector<softexact::Posterior> out(count);
  runWithoutGil([&] {
    softexact::posteriors(call.density, normalsOf(call), call.tol, out.data(), coreThreads(call.threads));
  });
  // out groups the three estimates by pair, while Python gets them grouped by quantity, hence the
  // regrouping here.
  for (std::size_t k = 0; k < count; ++k) {
    mass.set(k, out[k].mass);
    mu.set(k, out[k].mean);
    variance.set(k, out[k].variance);
  }
  return py::make_tuple(mass.value, mass.bound, mass.status, mu.value, mu.bound, mu.status,
                        variance.value, variance.bound, variance.status);
}

}  // namespace

// No argument names are registered, so Python can pass these arguments by position only, and
// changing a parameter's place changes the interface.
void bindExact(py::module_& m) {
  m.def("softintegral", &integralCall);
  m.def("softmoment", &momentCall);
  m.def("softposterior", &posteriorCall);
  // Exposes the core's own constant, so the Python side needs no second copy of the number.
  m.attr("MAX_WHOLE_POWER") = softexact::kMaxWholePower;
}

}  // namespace pyfront
