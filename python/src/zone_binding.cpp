// zonetest and the prepared zone for Python: the core's ZoneIndex over points,
// vertices and edges given as numpy (N, 2) arrays, edges counted from 0.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/zonetest/zone_index.h"
#include "core/zonetest/zone_input.h"
#include "python/src/arrays.h"
#include "python/src/bindings.h"
#include "python/src/runtime.h"

namespace pyfront {

namespace {

// The core's edge ends (1-based doubles) of the given edges, or of the
// closed ring through all vertices when edges is None.
std::vector<double> edgeEnds(py::handle edges, std::size_t vertexCount) {
  if (edges.is_none()) {
    std::vector<double> ring(2 * vertexCount);
    zonetest::fillDefaultRing(ring.data(), static_cast<std::int32_t>(vertexCount));
    return ring;
  }
  return readEdges(edges, "edges", vertexCount);
}

// Fails unless the core's own rules accept the polygon: counts that its
// index can hold and edge ends that name vertices. The front's checks come
// first, so this fails only on counts past the core's limits.
void requireCoreRules(const DoubleArray& nodes, const std::vector<double>& ends, bool givenEdges) {
  if (nodes.shape[0] > static_cast<std::size_t>(INT32_MAX))
    throw py::value_error("nodes has too many vertices (at most 2147483647)");
  zonetest::ZoneCall call;
  call.inputCount = 3;
  call.X = {2, 0, 0, true, nullptr};
  call.node = {2, nodes.shape[0], nodes.size, true, nodes.data};
  call.edge = {2, ends.size() / 2, ends.size(), true, ends.data()};
  const zonetest::ZoneRule rule = zonetest::checkZoneCall(call);
  if (rule == zonetest::ZoneRule::kNone) return;
  if (rule == zonetest::ZoneRule::kEdgeColumns || rule == zonetest::ZoneRule::kNodeColumns)
    throw py::value_error(std::string(givenEdges ? "edges" : "nodes") + " gives too many edges (at most " +
                          std::to_string(zonetest::kZoneMaxEdges) + ")");
  throw py::value_error(std::string("zonetest: ") + zonetest::zoneMessage(rule).text);
}

// Two new boolean arrays of count elements.
std::pair<py::array_t<bool>, py::array_t<bool>> newFlags(std::size_t count) {
  return {py::array_t<bool>(static_cast<py::ssize_t>(count)),
          py::array_t<bool>(static_cast<py::ssize_t>(count))};
}

// Classifies the points against index into the two arrays, without the GIL,
// on up to `threads` of the core's threads (0: the core's setting); Ctrl-C
// stops it (runtime.h).
py::tuple classifyInto(const zonetest::ZoneIndex& index, const DoubleArray& points, unsigned threads) {
  const std::size_t count = points.shape[0];
  auto flags = newFlags(count);
  auto* in = reinterpret_cast<std::uint8_t*>(flags.first.mutable_data());
  auto* on = reinterpret_cast<std::uint8_t*>(flags.second.mutable_data());
  const double* xy = points.data;
  if (count > 0) runWithoutGil([&] { index.classify(xy, count, in, on, coreThreads(threads)); });
  return py::make_tuple(std::move(flags.first), std::move(flags.second));
}

// A polygon built once, queried with any number of point batches. It keeps
// its own copies of the vertices and the given edges, so that it can be
// pickled and rebuilt, and nothing the caller changes later reaches it.
class PreparedZone {
 public:
  PreparedZone(py::handle nodes, py::handle edges) {
    const DoubleArray read = readPairs(nodes, "nodes", true, false);
    const std::size_t count = read.shape[0];
    std::vector<double> ends = edgeEnds(edges, count);
    requireCoreRules(read, ends, !edges.is_none());

    py::array_t<double> copy({static_cast<py::ssize_t>(count), py::ssize_t{2}});
    std::copy(read.data, read.data + read.size, copy.mutable_data());
    nodes_ = readOnly(std::move(copy));
    if (!edges.is_none()) {
      const std::size_t edgeCount = ends.size() / 2;
      py::array_t<std::int64_t> given({static_cast<py::ssize_t>(edgeCount), py::ssize_t{2}});
      std::int64_t* g = given.mutable_data();
      for (std::size_t i = 0; i < ends.size(); ++i) g[i] = static_cast<std::int64_t>(ends[i]) - 1;
      givenEdges_ = readOnly(std::move(given));
    }

    const zonetest::Polygon polygon{static_cast<const double*>(nodes_.data()),
                                    static_cast<std::int32_t>(count), ends.data(),
                                    static_cast<std::int32_t>(ends.size() / 2)};
    {
      py::gil_scoped_release release;
      index_ = std::make_unique<zonetest::ZoneIndex>(polygon);
    }
    if (!index_->ready()) throw std::bad_alloc();
    edgeCount_ = ends.size() / 2;
  }

  py::tuple classify(py::handle points, py::handle threads) const {
    const unsigned requested = readThreads(threads);
    const DoubleArray read = readPairs(points, "points", false, true);
    return classifyInto(*index_, read, requested);
  }

  const py::array& nodes() const { return nodes_; }
  const py::object& givenEdges() const { return givenEdges_; }

  // The edges as (E, 2) indices from 0: the given ones, or the closed ring.
  py::array edges() const {
    if (!givenEdges_.is_none()) return py::reinterpret_borrow<py::array>(givenEdges_);
    const auto count = static_cast<std::int64_t>(nodes_.shape(0));
    py::array_t<std::int64_t> ring({static_cast<py::ssize_t>(count), py::ssize_t{2}});
    std::int64_t* r = ring.mutable_data();
    for (std::int64_t k = 0; k < count; ++k) {
      r[2 * k] = k;
      r[2 * k + 1] = k + 1 < count ? k + 1 : 0;
    }
    return readOnly(std::move(ring));
  }

  std::size_t edgeCount() const { return edgeCount_; }
  std::size_t storageBytes() const { return index_->storageBytes(); }

 private:
  static py::array readOnly(py::array a) {
    a.attr("setflags")(py::arg("write") = false);
    return a;
  }

  py::array nodes_;
  py::object givenEdges_ = py::none();
  std::size_t edgeCount_ = 0;
  std::unique_ptr<zonetest::ZoneIndex> index_;
};

// zonetest(points, nodes, edges, threads): one index, built and queried once.
py::tuple zonetestCall(py::handle points, py::handle nodes, py::handle edges, py::handle threads) {
  const unsigned requested = readThreads(threads);
  const DoubleArray xy = readPairs(points, "points", false, true);
  const DoubleArray vertices = readPairs(nodes, "nodes", true, false);
  const std::vector<double> ends = edgeEnds(edges, vertices.shape[0]);
  requireCoreRules(vertices, ends, !edges.is_none());
  const zonetest::Polygon polygon{vertices.data, static_cast<std::int32_t>(vertices.shape[0]),
                                  ends.data(), static_cast<std::int32_t>(ends.size() / 2)};
  std::unique_ptr<zonetest::ZoneIndex> index;
  {
    py::gil_scoped_release release;
    index = std::make_unique<zonetest::ZoneIndex>(polygon, zonetest::heapAllocator(), coreThreads(requested),
                                                  xy.shape[0]);
  }
  if (!index->ready()) throw std::bad_alloc();
  return classifyInto(*index, xy, requested);
}

}  // namespace

void bindZone(py::module_& m) {
  m.def("zonetest", &zonetestCall, py::arg("points"), py::arg("nodes"), py::arg("edges"),
        py::arg("threads"));
  m.def("thread_setting", &parallel::threadSetting);
  py::class_<PreparedZone>(m, "PreparedZone")
      .def(py::init<py::handle, py::handle>(), py::arg("nodes"), py::arg("edges"))
      .def("classify", &PreparedZone::classify, py::arg("points"), py::arg("threads"))
      .def_property_readonly("nodes", &PreparedZone::nodes)
      .def_property_readonly("edges", &PreparedZone::edges)
      .def_property_readonly("given_edges", &PreparedZone::givenEdges)
      .def_property_readonly("edge_count", &PreparedZone::edgeCount)
      .def_property_readonly("storage_bytes", &PreparedZone::storageBytes);
}

}  // namespace pyfront
