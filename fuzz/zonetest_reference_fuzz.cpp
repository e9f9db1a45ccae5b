// zonetest's classification against the plain rules applied to every edge
// (zonefix::reference), through the stand-in host, on polygons and points
// built to hit the rules' boundaries: vertices on a coarse lattice, points on
// vertices, on edges, on the ray through a vertex, just inside and just outside
// the boundary and crossing bands. Infinite coordinates take part; a vertex
// with a non-number coordinate has no defined classification, so there only
// the shape and range of the results are checked.
//
// Input layout (fuzz_bytes.h values unless said otherwise):
//   Nnode byte (mod 65), then 2·Nnode coordinates (coordinate());
//   edge byte: 0 for the default ring, otherwise Nedge = byte mod 129 followed
//   by 2·Nedge end bytes (vertex 1 + (byte mod 128) mod Nnode, plus 0.5 when
//   the byte's top bit is set) — with Nnode = 0 there are no edges;
//   N byte (mod 65), then per point a mode byte and its operands (point()).
// Up to 128 edges make an index of several stripes and levels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "fuzz/module_messages.h"
#include "mex/host/standin/standin.h"
#include "tests/zonetest/zone_fixtures.h"

namespace {

using fuzzargs::fail;

// Offsets that put a point just off a vertex or an edge: inside and outside
// the boundary band and the crossing band, at several scales.
const double kOffsets[] = {0.0,     1e-9,     -1e-9,     5e-6,   -5e-6,  1e-5,  -1e-5,
                           2e-5,    -2e-5,    1.2207e-5, 6e-6,   1e-3,   -1e-3, 0.5,
                           -0.5,    1e-12,    -1e-12,    1e-7,   -1e-7,  3e-5,  -3e-5};
constexpr std::size_t kOffsetCount = sizeof(kOffsets) / sizeof(kOffsets[0]);

// A coordinate: a byte below 200 is a lattice value (multiples of 0.5 from
// -10 to 89.5); 200..254 a fuzz_bytes value byte; 255 raw.
double coordinate(fuzzbytes::ByteReader& in) {
  const std::uint8_t b = in.byte();
  if (b < 200) return -10.0 + 0.5 * static_cast<double>(b);
  if (b == fuzzbytes::kRawValue) return in.rawDouble();
  const std::vector<double>& s = fuzzbytes::specialValues();
  return s[static_cast<std::size_t>(b - 200) % s.size()];
}

double offset(fuzzbytes::ByteReader& in) { return kOffsets[in.below(kOffsetCount)]; }

// Point modes: 0 a free point; 1 a vertex plus offsets; 2 a point along an
// edge (fraction k/8) plus offsets; 3 the row of a vertex, at a free x.
zonefix::Pt point(fuzzbytes::ByteReader& in, const std::vector<double>& v,
                  const std::vector<double>& edges) {
  const std::size_t Nnode = v.size() / 2;
  const std::size_t Nedge = edges.size() / 2;
  switch (in.below(4)) {
    case 1:
      if (Nnode > 0) {
        const std::size_t k = in.below(256) % Nnode;
        const double dx = offset(in);
        const double dy = offset(in);
        return {v[2 * k] + dx, v[2 * k + 1] + dy};
      }
      break;
    case 2:
      if (Nedge > 0) {
        const std::size_t e = in.below(256) % Nedge;
        const std::size_t a = static_cast<std::size_t>(edges[2 * e]) - 1;
        const std::size_t b = static_cast<std::size_t>(edges[2 * e + 1]) - 1;
        const double t = static_cast<double>(in.below(9)) / 8.0;
        const double dx = offset(in);
        const double dy = offset(in);
        return {v[2 * a] + t * (v[2 * b] - v[2 * a]) + dx, v[2 * a + 1] + t * (v[2 * b + 1] - v[2 * a + 1]) + dy};
      }
      break;
    case 3:
      if (Nnode > 0) {
        const std::size_t k = in.below(256) % Nnode;
        const double x = coordinate(in);
        return {x, v[2 * k + 1] + offset(in)};
      }
      break;
    default:
      break;
  }
  const double x = coordinate(in);
  return {x, coordinate(in)};
}

bool anyNaN(const std::vector<double>& v) {
  for (double d : v)
    if (std::isnan(d)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader in(data, size);
  const std::size_t Nnode = in.below(65);
  std::vector<double> vertices;
  for (std::size_t i = 0; i < 2 * Nnode; ++i) vertices.push_back(coordinate(in));

  const unsigned edgeByte = in.byte();
  const bool explicitEdges = edgeByte != 0;
  std::vector<double> edges;
  if (explicitEdges && Nnode > 0) {
    const unsigned Nedge = edgeByte % 129;
    for (unsigned k = 0; k < 2 * Nedge; ++k) {
      const unsigned b = in.byte();
      edges.push_back(static_cast<double>(1 + (b & 0x7Fu) % Nnode) + ((b & 0x80u) != 0 ? 0.5 : 0.0));
    }
  }
  const std::vector<double> used = explicitEdges ? edges : zonefix::ring(Nnode);

  std::vector<zonefix::Pt> pts(in.below(65));
  for (zonefix::Pt& p : pts) p = point(in, vertices, used);

  std::vector<const mxArray*> inputs = {standin::makeDouble(2, pts.size(), zonefix::flatten(pts)),
                                        standin::makeDouble(2, Nnode, vertices)};
  if (explicitEdges) inputs.push_back(standin::makeDouble(2, edges.size() / 2, edges));
  const standin::CallResult r = standin::call(mexFunction, 2, inputs);
  fuzzargs::checkCommon(r, fuzzargs::zonetestMessages());
  if (r.failed) fail("a well-formed call failed", r.message);
  const std::vector<std::uint8_t> inFlags = standin::logicals(r.outputs[0]);
  const std::vector<std::uint8_t> onFlags = standin::logicals(r.outputs[1]);
  if (inFlags.size() != pts.size() || onFlags.size() != pts.size()) fail("a result has the wrong size");
  const bool defined = !anyNaN(vertices);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (inFlags[i] > 1 || onFlags[i] > 1) fail("a result element is neither 0 nor 1");
    if (!defined) continue;
    const zonefix::Flags want = zonefix::reference(vertices, used, pts[i]);
    if (want.in != inFlags[i] || want.on != onFlags[i])
      fail("the classification differs from the plain rules",
           fuzzargs::describePoint(pts[i].x, pts[i].y, want.in, want.on, inFlags[i], onFlags[i]));
  }
  standin::reset();
  return 0;
}
