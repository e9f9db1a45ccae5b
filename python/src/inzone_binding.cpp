// inzone for Python: Octave's inpolygon rules, bit for bit, for points given
// as two arrays x, y of any shape (or shapes that broadcast) against rings
// given as vertex vectors xv, yv separated by NaN, through the core's ring
// index (core/inzone/ring_index.h) on the core's threads.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/inzone/ring_index.h"
#include "python/src/arrays.h"
#include "python/src/bindings.h"
#include "python/src/runtime.h"

namespace pyfront {

namespace {

// numpy.broadcast_arrays, looked up once.
py::object& numpyBroadcastArrays() {
  static py::object* fn = new py::object(py::module_::import("numpy").attr("broadcast_arrays"));
  return *fn;
}

// The vertices of one coordinate: a vector, given as a 1-d array, a (1, n) or
// (n, 1) array, or a single number.
DoubleArray readVertexVector(py::handle obj, const char* name) {
  DoubleArray a = readDoubles(obj, name);
  const std::size_t dims = a.shape.size();
  if (dims <= 1 || (dims == 2 && (a.shape[0] == 1 || a.shape[1] == 1))) return a;
  throw py::value_error(std::string(name) + " must be a vector of vertex coordinates (1-d); got shape " +
                        shapeText(a.array));
}

// x and y as float64 arrays of one shape: the same arrays when their shapes
// agree, else their broadcast (converted once).
std::pair<DoubleArray, DoubleArray> readPointCoordinates(py::handle x, py::handle y) {
  DoubleArray xs = readDoubles(x, "x");
  DoubleArray ys = readDoubles(y, "y");
  if (xs.shape == ys.shape) return {std::move(xs), std::move(ys)};
  py::tuple both;
  try {
    both = numpyBroadcastArrays()(xs.array, ys.array);
  } catch (py::error_already_set&) {
    throw py::value_error("x and y must have the same shape, or shapes that broadcast; got " +
                          shapeText(xs.array) + " and " + shapeText(ys.array));
  }
  return {readDoubles(both[0], "x"), readDoubles(both[1], "y")};
}

// inzone(x, y, xv, yv, threads) -> (inside, on), each a bool array shaped
// like x and y.
py::tuple inzoneCall(py::handle x, py::handle y, py::handle xv, py::handle yv, py::handle threads) {
  const unsigned requested = readThreads(threads);
  const auto [xs, ys] = readPointCoordinates(x, y);
  const DoubleArray vx = readVertexVector(xv, "xv");
  const DoubleArray vy = readVertexVector(yv, "yv");
  if (vx.size != vy.size)
    throw py::value_error("xv and yv must hold the same number of vertices; got " +
                          std::to_string(vx.size) + " and " + std::to_string(vy.size));
  if (vx.size > inzone::kMaxVertices)
    throw py::value_error("xv and yv hold too many vertices (at most " +
                          std::to_string(inzone::kMaxVertices) + ")");

  std::vector<py::ssize_t> shape(xs.shape.begin(), xs.shape.end());
  py::array_t<bool> inside(shape), on(shape);
  auto* in = reinterpret_cast<std::uint8_t*>(inside.mutable_data());
  auto* onFlags = reinterpret_cast<std::uint8_t*>(on.mutable_data());
  bool ready;
  runWithoutGil([&] {
    const unsigned used = coreThreads(requested);
    const inzone::RingIndex index(vx.data, vy.data, vx.size, zonetest::heapAllocator(), used, xs.size);
    ready = index.ready();
    if (ready) index.classify(xs.data, ys.data, xs.size, in, onFlags, used);
  });
  if (!ready) throw std::bad_alloc();
  return py::make_tuple(std::move(inside), std::move(on));
}

}  // namespace

void bindInzone(py::module_& m) {
  m.def("inzone", &inzoneCall, py::arg("x"), py::arg("y"), py::arg("xv"), py::arg("yv"),
        py::arg("threads"));
}

}  // namespace pyfront
