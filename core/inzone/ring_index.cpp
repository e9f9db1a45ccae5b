#include "core/inzone/ring_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/inzone/ring_edges.h"
#include "core/parallel/pieces.h"

// The rules' arithmetic must round exactly as inpolygon's does: every double
// operation rounded to double, with no wider intermediates.
static_assert(FLT_EVAL_METHOD == 0, "inzone needs double arithmetic without excess precision");

namespace inzone {

namespace {

using std::size_t;
using zonetest::EdgeBox;
using zonetest::EdgeEnds;
using zonetest::PointState;

// Coordinates up to kBig in magnitude keep every difference below 2^501 and
// every product below 2^1002, so no operation of the rules overflows but
// the last product, whose sign survives; the guard boxes reach no further
// left than -kGuardFloor.
constexpr double kBig = 0x1p500;
constexpr double kGuardFloor = 0x1p501;

// Points per thread below which another thread costs more than it saves,
// points a thread gathers as x, y pairs for the zone index at a time, and
// the points of a chunk the threads take as they come (a front's interrupt
// check is asked between chunks).
constexpr size_t kMinPiece = 16384;
constexpr size_t kBlock = 1024;
constexpr size_t kChunk = kBlock / 2;

// Why the guard boxes suffice. Take an edge with dy != 0 and a point with
// px < xmin and ymin <= py < ymax, all coordinates within ±kBig; inpolygon
// counts a crossing exactly when fl(d * dy) > 0. Let u = 2^-53, s the sign of
// dy, E = |fl(dy)|, beta = s * fl(py - y1), which lies in [0, E] since
// rounding never decreases, h = xmin - px > 0. Rounding is symmetric, so
// s * d = fl(fl(dx * beta) + fl(|c| * E)) with |c| = fl(x1 - px) > 0, and
// fl(d * dy) = fl((s * d) * E).
//  - dx >= 0 (x1 = xmin): both terms are >= 0, so s * d >= fl(fl(h) * E).
//    When h * E >= 2^-1000 and h * E^2 >= 2^-1000, that is at least
//    h * E / 2, and (s * d) * E >= 2^-1001 rounds to a positive number.
//  - dx < 0 (xmin = x2, a = x1 - x2 > 0): s * d = fl(Q - P) with
//    Q = fl(fl(a + h) * E) and P = fl(fl(a) * beta) <= fl(fl(a) * E), so
//    Q - P >= E * (h (1 - u)^2 - 4 u a) - 2^-1074. When moreover
//    h >= 2^-49 a, Q - P >= 0.73 h E > 0, and (s * d) * E >= 0.72 h E^2
//    rounds to a positive number.
// So a crossing the box decides is inpolygon's once h >= H, with
// H = max(2^-49 a (dx < 0 only), 2^-1000 / E, 2^-1000 / E^2); the guard uses
// twice that (a = fl(x1 - x2) may be one rounding short) and covers
// [fl(xmin - 2 H), xmin] x [ymin, ymax]: any double px below fl(xmin - 2 H)
// has xmin - px > 2 H. A horizontal edge never crosses, so it has no guard,
// nor has an edge whose fl(xmin - 2 H) is xmin itself. For a point right of
// the box (px > xmax) the same monotonicity gives s * d <= 0 for every
// double, so no crossing, as the index decides.
struct Guard {
  double left, xmin, ymin, ymax;
};

// The guard of edge s (coordinates within ±kBig), or one with left == xmin
// when it needs none. When E and |xmin| are at least 2^-300, the terms of
// 2^-1000 are below 2^-399 and cannot move fl(xmin - 2 H) off xmin unless
// the other term exceeds them, so they are left out (and their divisions).
Guard guardOf(const EdgeEnds& s) {
  const EdgeBox b = zonetest::boxOf(s);
  Guard g{b.xmin, b.xmin, b.ymin, b.ymax};
  if (s.y1 == s.y2) return g;
  const double E = std::fabs(s.y2 - s.y1);
  double H = s.x2 < s.x1 ? 0x1p-48 * (s.x1 - s.x2) : 0.0;
  if (!(E >= 0x1p-300 && std::fabs(b.xmin) >= 0x1p-300)) {
    const double tiny = 0x1p-999 / E;
    H = H > tiny ? H : tiny;
    H = H > tiny / E ? H : tiny / E;
  }
  const double left = b.xmin - 2.0 * H;
  g.left = left > -kGuardFloor ? left : -kGuardFloor;
  return g;
}

// The guard boxes' rule: a point in any of them is marked.
struct GuardRule {
  void operator()(const EdgeEnds&, const EdgeBox&, double, double, PointState& st) const {
    st.onBoundary = true;
  }
};

// A block of the allocator's, given back when the holder goes.
class TempBlock {
 public:
  TempBlock(const zonetest::ZoneAllocator& a, size_t bytes)
      : a_(a), p_(bytes > 0 ? a.allocate(a.context, bytes) : nullptr), wanted_(bytes > 0) {}
  ~TempBlock() {
    if (p_ != nullptr) a_.release(a_.context, p_);
  }
  TempBlock(const TempBlock&) = delete;
  TempBlock& operator=(const TempBlock&) = delete;
  bool missing() const { return wanted_ && p_ == nullptr; }
  double* doubles() const { return static_cast<double*>(p_); }

 private:
  zonetest::ZoneAllocator a_;
  void* p_;
  bool wanted_;
};

bool within(double v) { return std::fabs(v) <= kBig; }

}  // namespace

RingIndex::RingIndex(const double* xv, const double* yv, std::size_t n,
                     const zonetest::ZoneAllocator& allocator, unsigned threads, std::size_t points)
    : allocator_(allocator) {
  build(xv, yv, n, threads, points);
}

// The vertices as x, y pairs and the rings' edges, the zone index over them,
// then the guards; the two temporary blocks go back at the end.
void RingIndex::build(const double* xv, const double* yv, std::size_t n, unsigned threads,
                      std::size_t points) {
  if (n > kMaxVertices) return;
  edgeCount_ = ringEdgeCount(xv, yv, n);
  if (edgeCount_ == 0) {
    ready_ = true;
    return;
  }
  const TempBlock vertices(allocator_, 2 * n * sizeof(double));
  const TempBlock ends(allocator_, 2 * edgeCount_ * sizeof(double));
  if (vertices.missing() || ends.missing()) return;
  double* v = vertices.doubles();
  for (size_t k = 0; k < n; ++k) {
    v[2 * k] = xv[k];
    v[2 * k + 1] = yv[k];
  }
  fillRingEdges(xv, yv, n, ends.doubles());
  const zonetest::Polygon polygon{v, static_cast<std::int32_t>(n), ends.doubles(),
                                  static_cast<std::int32_t>(edgeCount_)};
  edges_.emplace(polygon, allocator_, threads, points);
  if (!edges_->ready()) return;
  buildGuards(v, ends.doubles(), threads, points);
}

// Every point is examined edge by edge when a vertex of an edge lies beyond
// ±kBig (infinite ones too), or when the guards outnumber what an index
// holds; otherwise the guards that are needed go into an index of their own,
// each as a ring of two edges over its box, so that every vertex has two
// edge ends and the index can use free cells.
void RingIndex::buildGuards(const double* vertices, const double* ends, unsigned threads,
                            std::size_t points) {
  auto endsOf = [&](size_t k) {
    const size_t a = static_cast<size_t>(ends[2 * k]) - 1;
    const size_t b = static_cast<size_t>(ends[2 * k + 1]) - 1;
    return EdgeEnds{vertices[2 * a], vertices[2 * a + 1], vertices[2 * b], vertices[2 * b + 1]};
  };
  size_t guards = 0;
  for (size_t k = 0; k < edgeCount_; ++k) {
    const EdgeEnds s = endsOf(k);
    if (!(within(s.x1) && within(s.y1) && within(s.x2) && within(s.y2))) {
      everyPoint_ = true;
      ready_ = true;
      return;
    }
    const Guard g = guardOf(s);
    guards += g.left < g.xmin ? 1 : 0;
  }
  if (guards > static_cast<size_t>(zonetest::kZoneMaxEdges) / 2) {
    everyPoint_ = true;
    ready_ = true;
    return;
  }
  guardCount_ = guards;
  if (guards == 0) {
    ready_ = true;
    return;
  }
  const TempBlock corners(allocator_, 4 * guards * sizeof(double));
  const TempBlock pairs(allocator_, 4 * guards * sizeof(double));
  if (corners.missing() || pairs.missing()) return;
  double* c = corners.doubles();
  double* p = pairs.doubles();
  size_t j = 0;
  guardBox_ = {kGuardFloor, -kGuardFloor, kGuardFloor, -kGuardFloor};  // ymin, ymax, xmin, xmax
  for (size_t k = 0; k < edgeCount_; ++k) {
    const Guard g = guardOf(endsOf(k));
    if (!(g.left < g.xmin)) continue;
    c[4 * j] = g.left;
    c[4 * j + 1] = g.ymin;
    c[4 * j + 2] = g.xmin;
    c[4 * j + 3] = g.ymax;
    guardBox_.xmin = std::min(guardBox_.xmin, g.left);
    guardBox_.xmax = std::max(guardBox_.xmax, g.xmin);
    guardBox_.ymin = std::min(guardBox_.ymin, g.ymin);
    guardBox_.ymax = std::max(guardBox_.ymax, g.ymax);
    const double a = static_cast<double>(2 * j + 1);
    p[4 * j] = a;
    p[4 * j + 1] = a + 1;
    p[4 * j + 2] = a + 1;
    p[4 * j + 3] = a;
    ++j;
  }
  const zonetest::Polygon boxes{c, static_cast<std::int32_t>(2 * guards), p,
                                static_cast<std::int32_t>(2 * guards)};
  guards_.emplace(boxes, allocator_, threads, points);
  ready_ = guards_->ready();
}

std::size_t RingIndex::storageBytes() const {
  return (edges_ ? edges_->storageBytes() : 0) + (guards_ ? guards_->storageBytes() : 0);
}

void RingIndex::classify(const double* x, const double* y, std::size_t count, std::uint8_t* in,
                         std::uint8_t* on, unsigned threads) const {
  if (!ready_ || edgeCount_ == 0) {
    for (size_t p = 0; p < count; ++p) in[p] = on[p] = 0;
    return;
  }
  parallel::forChunks(count, threads, kMinPiece, kChunk,
                      [&](size_t begin, size_t end) { classifyRange(x, y, begin, end, in, on); });
}

// Classifies points [begin, end) on one thread, kBlock at a time: the block's
// points as pairs, the zone index's answer with inpolygon's rules, then the
// points within the guards' bounding box gathered and marked by the guard
// boxes, and every marked or far point classified again edge by edge.
void RingIndex::classifyRange(const double* x, const double* y, std::size_t begin,
                              std::size_t end, std::uint8_t* in, std::uint8_t* on) const {
  double xy[2 * kBlock], near[2 * kBlock];
  std::uint16_t which[kBlock];
  std::uint8_t marked[kBlock], unused[kBlock];
  for (size_t b0 = begin; b0 < end; b0 += kBlock) {
    const size_t n = end - b0 < kBlock ? end - b0 : kBlock;
    if (everyPoint_) {
      for (size_t i = 0; i < n; ++i) classifyByEveryEdge(x[b0 + i], y[b0 + i], in[b0 + i], on[b0 + i]);
      continue;
    }
    for (size_t i = 0; i < n; ++i) {
      xy[2 * i] = x[b0 + i];
      xy[2 * i + 1] = y[b0 + i];
    }
    edges_->classifyWith(InpolygonRule{}, xy, n, in + b0, on + b0, 1);
    // Gathered without a branch on where a point lies: the far points and
    // those within the guards' box (none when there are no guards).
    const zonetest::EdgeBox g = guardBox_;
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
      const double px = xy[2 * i], py = xy[2 * i + 1];
      const bool far = !(within(px) & within(py));
      const bool guarded = (px >= g.xmin) & (px <= g.xmax) & (py >= g.ymin) & (py <= g.ymax);
      near[2 * m] = px;
      near[2 * m + 1] = py;
      which[m] = static_cast<std::uint16_t>(i);
      m += (far | guarded) ? 1 : 0;
    }
    if (m == 0) continue;
    if (guards_) {
      guards_->classifyWith(GuardRule{}, near, m, unused, marked, 1);
    } else {
      for (size_t k = 0; k < m; ++k) marked[k] = 0;
    }
    for (size_t k = 0; k < m; ++k) {
      const double px = near[2 * k], py = near[2 * k + 1];
      if (marked[k] == 0 && within(px) && within(py)) continue;
      const size_t p = b0 + which[k];
      classifyByEveryEdge(px, py, in[p], on[p]);
    }
  }
}

// One point by inpolygon's rules over every edge whose ordinate range holds py.
void RingIndex::classifyByEveryEdge(double px, double py, std::uint8_t& in, std::uint8_t& on) const {
  std::uint32_t crossings = 0;
  bool boundary = false;
  edges_->forEachCandidate(py, [&](const EdgeEnds& s, const EdgeBox& b) {
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double d = dx * (py - s.y1) - (px - s.x1) * dy;
    crossings += static_cast<std::uint32_t>((py < b.ymax) & (0.0 < d * dy));
    boundary |= (px >= b.xmin) & (px <= b.xmax) & ((d == 0.0) | (dx == 0.0));
  });
  in = ((crossings & 1u) != 0 || boundary) ? 1 : 0;
  on = boundary ? 1 : 0;
}

}  // namespace inzone
