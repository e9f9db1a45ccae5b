/*
 * Builds the benchmark inputs as flat arrays of x, y pairs: synthetic polygons, borders read from
 * a text file, and clouds of points. Each polygon function lays out one or more rings and hands
 * them to addRing, which keeps a shape's node list, edge list and ring list in agreement. Names
 * that carry the edge count through edgeCount() are therefore set after addRing has run. The point
 * functions keep no state between calls; two of them read the node list for a bounding box, so
 * they need a shape with at least one vertex.
 */
#include "bench/bench_shapes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace bench {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Appends a ring to the shape's node and edge lists.
void addRing(Shape& shape, std::vector<double> ring) {
  // Taken before the insertion, this is the number of vertices already present, which shifts the
  // new ring's indices. A ring of 3 vertices after one of 4 gets the edges 5-6, 6-7 and 7-5; the
  // modulo closes it.
  const std::size_t first = shape.node.size() / 2;
  const std::size_t n = ring.size() / 2;
  shape.node.insert(shape.node.end(), ring.begin(), ring.end());
  for (std::size_t k = 0; k < n; ++k) {
    shape.edge.push_back(static_cast<double>(first + k + 1));
    shape.edge.push_back(static_cast<double>(first + (k + 1) % n + 1));
  }
  // The ring is moved away last because the node list is copied from it above.
  shape.rings.push_back(std::move(ring));
}

// A circle of n vertices, counter-clockwise.
std::vector<double> circle(double cx, double cy, double r, int n) {
  std::vector<double> ring;
  for (int k = 0; k < n; ++k) {
    const double t = kTwoPi * k / n;
    ring.push_back(cx + r * std::cos(t));
    ring.push_back(cy + r * std::sin(t));
  }
  return ring;
}

}  // namespace

Shape sineStar(int E) {
  Shape s;
  s.name = "sine star E=" + std::to_string(E);
  std::vector<double> ring;
  for (int k = 0; k < E; ++k) {
    const double t = kTwoPi * k / E;
    // The radius stays between 0.7 and 1.3, so the outline has eight lobes and never passes
    // through the origin.
    const double r = 1 + 0.3 * std::sin(8 * t);
    ring.push_back(r * std::cos(t));
    ring.push_back(r * std::sin(t));
  }
  addRing(s, std::move(ring));
  s.defaultRing = true;
  return s;
}

Shape discWithHoles(int outerEdges, int holesX, int holesY, int holeEdges) {
  Shape s;
  s.name = "disc with " + std::to_string(holesX * holesY) + " holes E=" +
           std::to_string(outerEdges + holesX * holesY * holeEdges);
  addRing(s, circle(0, 0, 1, outerEdges));
  // Holes on a grid inside the square [-0.6, 0.6]^2, well inside the disc.
  const double radius = 0.4 * 1.2 / std::max(holesX, holesY);
  // Neighbouring centres are 1.2 / (count - 1) apart, more than a hole's diameter, so the holes
  // never touch. For 25 x 20 holes the radius is 0.0192 and the closest centres are 0.05 apart.
  for (int i = 0; i < holesX; ++i) {
    for (int j = 0; j < holesY; ++j) {
      // A single column or row sits at 0, which also avoids dividing by zero.
      const double cx = holesX > 1 ? -0.6 + 1.2 * i / (holesX - 1) : 0.0;
      const double cy = holesY > 1 ? -0.6 + 1.2 * j / (holesY - 1) : 0.0;
      std::vector<double> hole = circle(cx, cy, radius, holeEdges);
      // Clockwise, as a hole's ring usually runs.
      std::vector<double> reversed;
      // The test comes before the decrement, so the unsigned index visits n - 1 down to 0 without
      // wrapping. Whole pairs are reversed, keeping x before y.
      for (std::size_t k = hole.size() / 2; k-- > 0;) {
        reversed.push_back(hole[2 * k]);
        reversed.push_back(hole[2 * k + 1]);
      }
      addRing(s, std::move(reversed));
    }
  }
  return s;
}

Shape comb(int teeth) {
  Shape s;
  std::vector<double> ring = {0, -1, 2.0 * teeth - 1, -1};
  // Teeth are laid from right to left, tooth k covering x from 2k to 2k + 1 with a gap of 1 to the
  // next. Each adds four vertices, so the ring has 4 * teeth + 2 edges.
  for (int k = teeth - 1; k >= 0; --k) {
    const double right = 2.0 * k + 1, left = 2.0 * k;
    ring.insert(ring.end(), {right, 0, right, 1, left, 1, left, 0});
  }
  // The first vertex after the base is (2 teeth - 1, 0); the ring closes from
  // (0, 0) back down to (0, -1).
  addRing(s, std::move(ring));
  s.defaultRing = true;
  s.name = "comb E=" + std::to_string(s.edgeCount());
  return s;
}

Shape gmtBorder(const std::string& path, const std::string& name, bool largestOnly) {
  Shape s;
  s.name = name;
  std::ifstream in(path);
  std::vector<std::vector<double>> segments;
  std::string line;
  // For a file that did not open, the first read fails, no segment is made and the shape stays
  // without rings.
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '>') {
      segments.emplace_back();
      continue;
    }
    // Coordinates that come before the first '>' line still get a segment.
    if (segments.empty()) segments.emplace_back();
    std::istringstream fields(line);
    double x = 0, y = 0;
    if (fields >> x >> y) segments.back().insert(segments.back().end(), {x, y});
  }
  std::size_t largest = 0;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    std::vector<double>& seg = segments[k];
    const std::size_t n = seg.size();
    // addRing closes the ring itself, so a repeated first vertex would add an edge of zero length.
    // The sizes compared for the largest segment are those after this trimming, and the first of
    // equals wins.
    if (n >= 4 && seg[0] == seg[n - 2] && seg[1] == seg[n - 1]) seg.resize(n - 2);  // closing vertex
    if (seg.size() > segments[largest].size()) largest = k;
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    // Six numbers are three vertices, the fewest that enclose an area.
    if (segments[k].size() < 6 || (largestOnly && k != largest)) continue;
    addRing(s, segments[k]);
  }
  s.defaultRing = largestOnly && !s.rings.empty();
  s.separateRings = true;
  return s;
}

Shape farZigzag(int m) {
  Shape s;
  std::vector<double> ring;
  for (int k = 0; k < m; ++k) {
    // Dividing by m - 1 puts the last vertex exactly at x = 10, below the far corner; m must be at
    // least 2.
    ring.push_back(10.0 * k / (m - 1));
    ring.push_back(1e-3 * (k % 2));
  }
  ring.insert(ring.end(), {10, 1e6, 0, 1e6});
  addRing(s, std::move(ring));
  s.defaultRing = true;
  s.name = "far zigzag E=" + std::to_string(s.edgeCount());
  return s;
}

Shape tallAndCluster(int m) {
  Shape s;
  std::vector<double> ring;
  for (int k = 0; k < m; ++k) {
    const double t = kTwoPi * k / m;
    ring.push_back(0.5 + 0.5 * std::cos(t));
    ring.push_back(5e-4 + 5e-4 * std::sin(t));
    // When m is a multiple of 4, this vertex is the top of the ellipse: m = 8 gives k = 2, a
    // quarter turn. The spike adds one vertex, so the ring has m + 1 edges.
    if (k == m / 4) ring.insert(ring.end(), {0.5, 1e6});  // the spike up and back
  }
  addRing(s, std::move(ring));
  s.defaultRing = true;
  s.name = "tall edge and cluster E=" + std::to_string(s.edgeCount());
  return s;
}

Shape shrinkingSpiral(int E) {
  Shape s;
  const int turns = 40;
  const int half = E / 2;
  std::vector<double> ring;
  for (int k = 0; k < half; ++k) {
    const double a = kTwoPi * turns * k / half;
    // The radius halves with every turn, from 1 towards 2^-40.
    const double r = std::pow(0.5, static_cast<double>(turns) * k / half);
    ring.push_back(r * std::cos(a));
    ring.push_back(r * std::sin(a));
  }
  // The second arm runs back outwards at 0.8 of the first arm's radius, which turns the spiral
  // into a band. Since 0.8 exceeds 0.5, it stays clear of the first arm's next turn. An odd E
  // yields E - 1 edges.
  for (int k = half - 1; k >= 0; --k) {
    const double a = kTwoPi * turns * k / half;
    const double r = 0.8 * std::pow(0.5, static_cast<double>(turns) * k / half);
    ring.push_back(r * std::cos(a));
    ring.push_back(r * std::sin(a));
  }
  addRing(s, std::move(ring));
  s.defaultRing = true;
  s.name = "shrinking spiral E=" + std::to_string(s.edgeCount());
  return s;
}

std::vector<double> boxPoints(double x0, double x1, double y0, double y1, std::int32_t N,
                              std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
  std::vector<double> xy(2 * static_cast<std::size_t>(N));
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    // Drawing x and y in separate statements fixes their order, so a seed gives the same points on
    // each run.
    xy[i] = ux(rng);
    xy[i + 1] = uy(rng);
  }
  return xy;
}

std::vector<double> gridPoints(const Shape& shape, std::int32_t N) {
  double x0 = shape.node[0], x1 = x0, y0 = shape.node[1], y1 = y0;
  for (std::size_t i = 0; i < shape.node.size(); i += 2) {
    x0 = std::min(x0, shape.node[i]);
    x1 = std::max(x1, shape.node[i]);
    y0 = std::min(y0, shape.node[i + 1]);
    y1 = std::max(y1, shape.node[i + 1]);
  }
  const double mx = 0.1 * (x1 - x0), my = 0.1 * (y1 - y0);
  // The root is rounded down, so fewer than N points may result: N = 1000 gives 31 x 31 = 961.
  const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(N))));
  std::vector<double> xy;
  xy.reserve(2 * static_cast<std::size_t>(side) * side);
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      // Points sit at cell centres, not on the border of the grown box. For x from 0 to 10 and
      // side = 2, the box runs from -1 to 11 and the columns fall at 2 and 8.
      xy.push_back(x0 - mx + (x1 - x0 + 2 * mx) * (c + 0.5) / side);
      xy.push_back(y0 - my + (y1 - y0 + 2 * my) * (r + 0.5) / side);
    }
  }
  return xy;
}

std::vector<double> uniformPoints(const Shape& shape, std::int32_t N, std::uint64_t seed) {
  double x0 = shape.node[0], x1 = x0, y0 = shape.node[1], y1 = y0;
  for (std::size_t i = 0; i < shape.node.size(); i += 2) {
    x0 = std::min(x0, shape.node[i]);
    x1 = std::max(x1, shape.node[i]);
    y0 = std::min(y0, shape.node[i + 1]);
    y1 = std::max(y1, shape.node[i + 1]);
  }
  const double mx = 0.1 * (x1 - x0), my = 0.1 * (y1 - y0);
  std::mt19937_64 rng(seed);
  // The margins are a tenth of the extent on each side, so some points fall outside the bounding
  // box and must be classified as well.
  std::uniform_real_distribution<double> ux(x0 - mx, x1 + mx), uy(y0 - my, y1 + my);
  std::vector<double> xy(2 * static_cast<std::size_t>(N));
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    xy[i] = ux(rng);
    xy[i + 1] = uy(rng);
  }
  return xy;
}

}  // namespace bench
