/*
 * Turns a benchmark shape into a GEOS geometry and answers point queries through GEOS's indexed
 * locator. The constructor only builds the geometry; buildLocator then creates the locator over
 * it, and classify queries that locator point by point. The steps must run in that order, since
 * the locator pointer is null until the second.
 */
#include "bench/geos_peer.h"

#include <geos/algorithm/locate/IndexedPointInAreaLocator.h>
#include <geos/geom/Coordinate.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/MultiPolygon.h>
#include <geos/geom/Polygon.h>

#include <vector>

namespace bench {

// The order of the members matters: they are destroyed in reverse, so the locator goes before the
// polygon it refers to, and the polygon before its factory.
struct GeosPeer::Impl {
  geos::geom::GeometryFactory::Ptr factory = geos::geom::GeometryFactory::create();
  std::unique_ptr<geos::geom::Geometry> polygon;
  std::unique_ptr<geos::algorithm::locate::IndexedPointInAreaLocator> locator;
};

namespace {

// A closed GEOS ring from x, y pairs.
std::unique_ptr<geos::geom::LinearRing> closedRing(const geos::geom::GeometryFactory& factory,
                                                   const std::vector<double>& ring) {
  auto coords = std::make_unique<geos::geom::CoordinateArraySequence>();
  const std::size_t n = ring.size() / 2;
  // One step beyond the last vertex wraps to the first, since GEOS requires a ring's ends to
  // coincide: n = 3 adds vertices 0, 1, 2, 0. The ring must not be empty, as n is the divisor.
  for (std::size_t k = 0; k <= n; ++k) {
    const std::size_t v = k % n;
    coords->add(geos::geom::Coordinate(ring[2 * v], ring[2 * v + 1]));
  }
  return factory.createLinearRing(std::move(coords));
}

}  // namespace

GeosPeer::GeosPeer(const Shape& shape) : impl_(std::make_unique<Impl>()) {
  // gmtBorder sets this flag even when it finds no rings, so such a shape becomes an empty
  // multipolygon and never reaches rings[0] below.
  if (shape.separateRings) {
    std::vector<std::unique_ptr<geos::geom::Polygon>> parts;
    for (const std::vector<double>& ring : shape.rings)
      parts.push_back(impl_->factory->createPolygon(closedRing(*impl_->factory, ring)));
    impl_->polygon = impl_->factory->createMultiPolygon(std::move(parts));
    return;
  }
  std::vector<std::unique_ptr<geos::geom::LinearRing>> holes;
  for (std::size_t r = 1; r < shape.rings.size(); ++r)
    holes.push_back(closedRing(*impl_->factory, shape.rings[r]));
  impl_->polygon =
      impl_->factory->createPolygon(closedRing(*impl_->factory, shape.rings[0]), std::move(holes));
}

// Defined here because unique_ptr needs the complete Impl to delete it.
GeosPeer::~GeosPeer() = default;

void GeosPeer::buildLocator() {
  impl_->locator =
      std::make_unique<geos::algorithm::locate::IndexedPointInAreaLocator>(*impl_->polygon);
  // The answer is discarded; the query only makes the index build fall here and not within the
  // first classify.
  const geos::geom::Coordinate probe(0, 0);
  impl_->locator->locate(&probe);
}

void GeosPeer::classify(const double* xy, std::int32_t N, std::uint8_t* in) {
  for (std::int32_t i = 0; i < N; ++i) {
    const std::size_t p = static_cast<std::size_t>(i);
    const geos::geom::Coordinate c(xy[2 * p], xy[2 * p + 1]);
    in[p] = impl_->locator->locate(&c) != geos::geom::Location::EXTERIOR ? 1 : 0;
  }
}

}  // namespace bench
