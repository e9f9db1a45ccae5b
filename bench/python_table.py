"""The Python package side by side with its peers, in one run: Zone.classify on
one thread and on all cores against shapely 1.8's prepared-geometry vectorised
contains and matplotlib's Path.contains_points, on 10^6 points uniform over
each shape's bounding box grown by 10% on every side; softzone.inzone (the
rings separated by NaN) on the same points beside Zone.classify and
matplotlib; the binding's cost of a 1-point call; the memory a call takes
beyond its results. "All cores" is the core's thread setting
(SOFTZONE_NUM_THREADS, else one thread per core).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_table.py [--quick] [--reps N]

Shapes: the sine star r = 1 + 0.3 sin 8t (10^4 and 10^5 vertices), the disc of
50,000 edges with 500 holes of 100 edges (an edge list), and Norway's border
from Debian's gmt-dcw (`gmt coast -ENO -M`: the mainland and 862 islands as one
edge list, about 4.2·10^4 vertices) where gmt is installed. Each figure is the
least of --reps runs (default 5). matplotlib runs on the first 10^9/E points.

Semantics of the peers, where they differ from zonetest's:
  - zonetest: even-odd over all edges; a point within the boundary band (in an
    edge's bounding box, |cross| < 1.2207e-5) is on the boundary and inside.
  - shapely contains: true only in the polygon's interior; a point exactly on
    the boundary is not contained (DE-9IM). Even-odd for holes as rings of one
    polygon; islands are separate polygons of a MultiPolygon.
  - matplotlib contains_points (radius 0): even-odd crossing test over all
    subpaths; a point exactly on an edge falls on either side.
  Away from the boundary band all three agree; the table counts the points
  where each peer differs from Zone.classify and how many of those lie in
  zonetest's boundary band or within 1e-9 of an edge.
"""
import argparse
import os
import sys
import tracemalloc

import numpy as np

import softzone
from bench_common import gmt_rings, least, ring_edges


def sine_star(count):
    t = 2 * np.pi * np.arange(count) / count
    r = 1 + 0.3 * np.sin(8 * t)
    return [np.column_stack([r * np.cos(t), r * np.sin(t)])], False


def circle(cx, cy, radius, count):
    t = 2 * np.pi * np.arange(count) / count
    return np.column_stack([cx + radius * np.cos(t), cy + radius * np.sin(t)])


def disc_with_holes(outer, holes_x, holes_y, hole_edges):
    rings = [circle(0, 0, 1, outer)]
    radius = 0.4 * 1.2 / max(holes_x, holes_y)
    for i in range(holes_x):
        for j in range(holes_y):
            cx = -0.6 + 1.2 * i / (holes_x - 1)
            cy = -0.6 + 1.2 * j / (holes_y - 1)
            rings.append(circle(cx, cy, radius, hole_edges)[::-1])
    return rings, True


def norway_rings():
    """Norway's rings and that they are one polygon's, or None without gmt."""
    rings = gmt_rings("NO")
    return None if rings is None else (rings, False)


def uniform_points(nodes, count, seed=1):
    lo, hi = nodes.min(axis=0), nodes.max(axis=0)
    margin = 0.1 * (hi - lo)
    rng = np.random.default_rng(seed)
    return rng.uniform(lo - margin, hi + margin, size=(count, 2))


def shapely_geometry(rings, holes):
    from shapely.geometry import MultiPolygon, Polygon
    if holes:
        return Polygon(rings[0], rings[1:])
    if len(rings) == 1:
        return Polygon(rings[0])
    return MultiPolygon([Polygon(r) for r in rings])


def matplotlib_path(rings):
    from matplotlib.path import Path
    vertices, codes = [], []
    for r in rings:
        vertices.extend(r.tolist())
        vertices.append(r[0].tolist())
        codes.extend([Path.MOVETO] + [Path.LINETO] * (len(r) - 1) + [Path.CLOSEPOLY])
    return Path(np.array(vertices), codes)


def near_boundary(points, nodes, edges, band):
    """For each point, whether it lies within band of some edge (distance to
    the segment), in blocks so that memory stays small."""
    a, b = nodes[edges[:, 0]], nodes[edges[:, 1]]
    d = b - a
    length2 = np.maximum((d * d).sum(axis=1), 1e-300)
    out = np.zeros(len(points), dtype=bool)
    for start in range(0, len(points), 64):
        p = points[start:start + 64, None, :]
        s = np.clip(((p - a) * d).sum(axis=2) / length2, 0, 1)
        closest = a + s[..., None] * d
        out[start:start + 64] = (((p - closest) ** 2).sum(axis=2) < band * band).any(axis=1)
    return out


def zone_rows(args, out):
    N = 10 ** 5 if args.quick else 10 ** 6
    shapes = [("sine star", sine_star(10 ** 4)), ("sine star", sine_star(10 ** 5)),
              ("disc with 500 holes (edge list)", disc_with_holes(50000, 25, 20, 100))]
    norway = norway_rings()
    if norway is not None:
        shapes.append(("Norway, gmt-dcw (edge list)", norway))
    cores = softzone._core.thread_setting()
    out.append("| polygon | edges | Zone build, ms | classify 1 thread, ns/pt | all %d cores, ns/pt "
               "| speed-up | shapely prepared contains, ns/pt | ratio | matplotlib contains_points, "
               "ns/pt | ratio | differ: shapely / matplotlib (of them in the band) |" % cores)
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    from shapely.prepared import prep
    from shapely.vectorized import contains
    for name, (rings, holes) in shapes:
        nodes, edges = ring_edges(rings)
        E = len(edges)
        points = uniform_points(nodes, N)
        given = None if len(rings) == 1 else edges
        build = least(lambda: softzone.Zone(nodes, given), args.reps)
        zone = softzone.Zone(nodes, given)
        one = least(lambda: zone.classify(points, threads=1), args.reps)
        every = least(lambda: zone.classify(points), args.reps)
        inside, on = zone.classify(points, threads=1)

        prepared = prep(shapely_geometry(rings, holes))
        x, y = points[:, 0].copy(), points[:, 1].copy()
        shapely_time = least(lambda: contains(prepared, x, y), max(1, args.reps // 2))
        shapely_inside = contains(prepared, x, y)

        m = min(N, 10 ** 9 // E)
        path = matplotlib_path(rings)
        mpl_time = least(lambda: path.contains_points(points[:m]), max(1, args.reps // 2))
        mpl_inside = path.contains_points(points[:m])

        differ_s = np.flatnonzero(shapely_inside != inside)
        differ_m = np.flatnonzero(mpl_inside != inside[:m])
        lengths = np.sqrt(((nodes[edges[:, 1]] - nodes[edges[:, 0]]) ** 2).sum(axis=1))
        band = max(1.2207e-5 / lengths[lengths > 0].min(), 1e-9)
        in_band_s = np.count_nonzero(near_boundary(points[differ_s], nodes, edges, band) | on[differ_s])
        in_band_m = np.count_nonzero(near_boundary(points[differ_m], nodes, edges, band) | on[:m][differ_m])
        per = 1e9 / N
        out.append("| %s | %d | %.2f | %.1f | %.1f | %.1f | %.1f | %.3f | %.0f | %.4f | %d (%d) / %d (%d) |" % (
            name, E, 1e3 * build, per * one, per * every, one / every, per * shapely_time,
            one / shapely_time, 1e9 * mpl_time / m, (one / N) / (mpl_time / m),
            len(differ_s), in_band_s, len(differ_m), in_band_m))
        sys.stdout.flush()


def nan_separated(rings):
    """The rings as inzone takes them: vertex vectors with NaN between rings."""
    xv, yv = [], []
    for r in rings:
        if xv:
            xv.append(np.nan)
            yv.append(np.nan)
        xv.extend(r[:, 0])
        yv.extend(r[:, 1])
    return np.array(xv), np.array(yv)


def inzone_rows(args, out):
    """softzone.inzone against Zone.classify and matplotlib on the same data."""
    N = 10 ** 5 if args.quick else 10 ** 6
    shapes = [("sine star", sine_star(10 ** 4)), ("sine star", sine_star(10 ** 5)),
              ("disc with 500 holes (NaN-separated rings)", disc_with_holes(50000, 25, 20, 100))]
    norway = norway_rings()
    if norway is not None:
        shapes.append(("Norway, gmt-dcw (NaN-separated rings)", norway))
    out.append("")
    out.append("| polygon | vertices | inzone 1 thread, ns/pt | all cores, ns/pt | speed-up | "
               "inzone / Zone.classify, 1 thread | matplotlib contains_points, ns/pt | ratio | "
               "differ from matplotlib |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    for name, (rings, holes) in shapes:
        nodes, edges = ring_edges(rings)
        xv, yv = nan_separated(rings)
        points = uniform_points(nodes, N)
        x, y = points[:, 0].copy(), points[:, 1].copy()
        zone = softzone.Zone(nodes, None if len(rings) == 1 else edges)
        zone_one = least(lambda: zone.classify(points, threads=1), args.reps)
        one = least(lambda: softzone.inzone(x, y, xv, yv, threads=1), args.reps)
        every = least(lambda: softzone.inzone(x, y, xv, yv), args.reps)
        inside, _ = softzone.inzone(x, y, xv, yv, threads=1)
        m = min(N, 10 ** 9 // len(edges))
        path = matplotlib_path(rings)
        mpl_time = least(lambda: path.contains_points(points[:m]), max(1, args.reps // 2))
        differ = np.count_nonzero(path.contains_points(points[:m]) != inside[:m])
        per = 1e9 / N
        out.append("| %s | %d | %.1f | %.1f | %.1f | %.2f | %.0f | %.4f | %d of %d |" % (
            name, len(edges), per * one, per * every, one / every, one / zone_one, 1e9 * mpl_time / m,
            (one / N) / (mpl_time / m), differ, m))
        sys.stdout.flush()


def overhead_rows(args, out):
    """The cost of a 1-point call, and of the core's own work on that point."""
    zone = softzone.Zone([[0, 0], [1, 0], [1, 1], [0, 1]])
    point = np.array([[0.5, 0.5]])
    calls = 20000 if args.quick else 200000

    def loop(fn):
        def run():
            for _ in range(calls):
                fn()
        return least(run, args.reps) / calls

    classify = loop(lambda: zone.classify(point, threads=1))
    classify_default = loop(lambda: zone.classify(point))
    core = zone._prepared.classify
    direct = loop(lambda: core(point, 1))
    oneshot = loop(lambda: softzone.zonetest(point, zone.nodes, threads=1))
    inzone_one = loop(lambda: softzone.inzone(0.5, 0.5, [0, 1, 1, 0], [0, 0, 1, 1], threads=1))
    many = np.random.default_rng(2).uniform(-0.1, 1.1, size=(10 ** 6, 2))
    per_point = least(lambda: zone.classify(many, threads=1), args.reps) / len(many)
    empty = loop(lambda: None)
    out.append("")
    out.append("| 1-point call | µs per call |")
    out.append("|---|---|")
    out.append("| `zone.classify(p, threads=1)` | %.3f |" % (1e6 * classify))
    out.append("| `zone.classify(p)` (threads=None) | %.3f |" % (1e6 * classify_default))
    out.append("| the compiled method alone, `zone._prepared.classify(p, 1)` | %.3f |" % (1e6 * direct))
    out.append("| `zonetest(p, square, threads=1)` (builds the index too) | %.3f |" % (1e6 * oneshot))
    out.append("| `inzone(0.5, 0.5, xv, yv, threads=1)`, the square (builds the index too) | %.3f |"
               % (1e6 * inzone_one))
    out.append("| the core's work on one point (10^6-point batch / 10^6) | %.3f |" % (1e6 * per_point))
    out.append("| an empty Python loop iteration calling a lambda | %.3f |" % (1e6 * empty))


def memory_rows(args, out):
    """Bytes a classify call allocates beyond its two results, by layout."""
    zone = softzone.Zone([[0, 0], [1, 0], [1, 1], [0, 1]])
    points = np.random.default_rng(3).uniform(size=(10 ** 6, 2))
    out.append("")
    out.append("| 10^6 points as | peak allocation beyond the two 10^6-byte results, bytes |")
    out.append("|---|---|")
    for name, a in [("C-contiguous float64", points), ("Fortran-order float64", np.asfortranarray(points)),
                    ("float32", points.astype(np.float32))]:
        tracemalloc.start()
        tracemalloc.reset_peak()
        base = tracemalloc.get_traced_memory()[0]
        zone.classify(a, threads=1)
        peak = tracemalloc.get_traced_memory()[1] - base
        tracemalloc.stop()
        out.append("| %s | %d |" % (name, peak - 2 * 10 ** 6))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    if args.quick:
        args.reps = min(args.reps, 2)
    out = []
    print("softzone %s from %s, numpy %s, Python %s" % (
        softzone.__version__, os.path.dirname(softzone.__file__), np.__version__, sys.version.split()[0]))
    zone_rows(args, out)
    inzone_rows(args, out)
    overhead_rows(args, out)
    memory_rows(args, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
