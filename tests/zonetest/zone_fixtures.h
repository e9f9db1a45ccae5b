// Small polygons and a plain reference of the classification rules, shared by
// the core's and the gateway's tests, and what the tests read of an index.
#ifndef TESTS_ZONE_FIXTURES_H
#define TESTS_ZONE_FIXTURES_H

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/zonetest/zone_index.h"
#include "tests/zonetest/zone_index_probe.h"

namespace zonefix {

using zonetest::kCrossHigh;
using zonetest::kCrossLow;
using zonetest::kZoneTol;

struct Pt {
  double x, y;
};

// Vertices as the host's 2 x Nnode layout.
inline std::vector<double> flatten(const std::vector<Pt>& pts) {
  std::vector<double> v;
  for (const Pt& p : pts) {
    v.push_back(p.x);
    v.push_back(p.y);
  }
  return v;
}

// The default closed ring (1,2), (2,3), ..., (n,1).
inline std::vector<double> ring(std::size_t n) {
  std::vector<double> e;
  for (std::size_t k = 1; k <= n; ++k) {
    e.push_back(static_cast<double>(k));
    e.push_back(static_cast<double>(k < n ? k + 1 : 1));
  }
  return e;
}

struct Flags {
  int in, on;
  bool operator==(const Flags& o) const { return in == o.in && on == o.on; }
};

// The polygon of vertices and edges given as the host's layouts.
inline zonetest::Polygon polygonOf(const std::vector<double>& vertices,
                                   const std::vector<double>& edges) {
  return {vertices.data(), static_cast<std::int32_t>(vertices.size() / 2), edges.data(),
          static_cast<std::int32_t>(edges.size() / 2)};
}

// A heap allocator that books the size of every block it gives, in order.
struct RecordingAllocator {
  std::vector<std::size_t> sizes;

  zonetest::ZoneAllocator allocator() {
    return {[](void* self, std::size_t bytes) {
              static_cast<RecordingAllocator*>(self)->sizes.push_back(bytes);
              return zonetest::heapAllocator().allocate(nullptr, bytes);
            },
            [](void*, void* block) { zonetest::heapAllocator().release(nullptr, block); }, this};
  }
};

// Runs the core's index on the heap.
inline std::vector<Flags> classify(const std::vector<double>& vertices,
                                   const std::vector<double>& edges,
                                   const std::vector<Pt>& points) {
  std::vector<double> xy = flatten(points);
  std::vector<std::uint8_t> in(points.size(), 0xCD), on(points.size(), 0xCD);
  const zonetest::ZoneIndex index(polygonOf(vertices, edges));
  index.classify(xy.data(), points.size(), in.data(), on.data());
  std::vector<Flags> out;
  for (std::size_t i = 0; i < points.size(); ++i) out.push_back({in[i], on[i]});
  return out;
}

// The rules applied to every edge directly, with no sorting and no walk.
inline Flags reference(const std::vector<double>& vertices, const std::vector<double>& edges,
                       Pt p) {
  if (std::isnan(p.x) || std::isnan(p.y)) return {0, 0};
  double xFar = 0.0;
  for (std::size_t v = 0; v < vertices.size() / 2; ++v)
    if (xFar < vertices[2 * v]) xFar = vertices[2 * v];
  xFar = xFar + kZoneTol;
  unsigned count = 0;
  bool on = false;
  for (std::size_t k = 0; k < edges.size() / 2; ++k) {
    const std::size_t a = static_cast<std::size_t>(edges[2 * k]) - 1;
    const std::size_t b = static_cast<std::size_t>(edges[2 * k + 1]) - 1;
    const double x1 = vertices[2 * a], y1 = vertices[2 * a + 1];
    const double x2 = vertices[2 * b], y2 = vertices[2 * b + 1];
    const double ymin = y1 < y2 ? y1 : y2, ymax = y1 < y2 ? y2 : y1;
    const double xmin = x1 < x2 ? x1 : x2, xmax = x1 < x2 ? x2 : x1;
    if (p.y < ymin || p.y > ymax) continue;
    if (p.x < xmin) {
      if (p.y != ymax) ++count;
      continue;
    }
    if (p.x > xmax || on) continue;
    const double cross = (x1 - p.x) * (y2 - p.y) - (x2 - p.x) * (y1 - p.y);
    if (std::fabs(cross) < kZoneTol) {
      on = true;
      continue;
    }
    if (p.y == ymax) continue;
    const double t = ((x2 - x1) * (y1 - p.y) - (y2 - y1) * (x1 - p.x)) / (-((xFar - p.x) * (y2 - y1)));
    if (t > kCrossLow && t < kCrossHigh) ++count;
  }
  return {(count % 2 == 1 || on) ? 1 : 0, on ? 1 : 0};
}

}  // namespace zonefix

#endif  // TESTS_ZONE_FIXTURES_H
