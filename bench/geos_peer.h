// GEOS's IndexedPointInAreaLocator over a benchmark shape: the peer the
// zonetest index is compared with. It answers interior, boundary or exterior;
// a point counts as inside unless it is exterior.
#ifndef BENCH_GEOS_PEER_H
#define BENCH_GEOS_PEER_H

#include <cstdint>
#include <memory>

#include "bench/bench_shapes.h"

namespace bench {

class GeosPeer {
 public:
  // Builds the polygon: the first ring is the shell, the others its holes;
  // or, for a shape of separate rings, a multipolygon of one polygon each.
  explicit GeosPeer(const Shape& shape);
  ~GeosPeer();
  GeosPeer(const GeosPeer&) = delete;
  GeosPeer& operator=(const GeosPeer&) = delete;

  // Creates the locator and builds its index (GEOS builds it on the first
  // query, which is made here).
  void buildLocator();
  // in[i] = 1 unless point i is exterior; buildLocator must have run.
  void classify(const double* xy, std::int32_t N, std::uint8_t* in);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench

#endif  // BENCH_GEOS_PEER_H
