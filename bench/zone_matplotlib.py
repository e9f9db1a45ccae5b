"""The matplotlib column of the zonetest table: Path.contains_points on every
shape that zone_table left in DIR as one ring of vertices, on the first
min(N, 10**9 / E) points; writes DIR/matplotlib.txt and the inside flags to
DIR/<id>.matplotlib.

    /usr/bin/python3 bench/zone_matplotlib.py DIR
"""
import os
import sys
import time

import numpy as np
from matplotlib.path import Path

IDS = ["star1000", "star10000", "star100000", "holes", "comb"]


def ids(work):
    """The shapes zone_table measured, in order (DIR/ids.txt), or IDS."""
    path = os.path.join(work, "ids.txt")
    if not os.path.exists(path):
        return IDS
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def main(work):
    with open(os.path.join(work, "matplotlib.txt"), "w") as out:
        for ident in ids(work):
            base = os.path.join(work, ident)
            if not os.path.exists(base + ".points"):
                continue
            xy = np.fromfile(base + ".points", dtype=np.float64).reshape(-1, 2)
            node = np.fromfile(base + ".node", dtype=np.float64).reshape(-1, 2)
            edge = np.fromfile(base + ".edge", dtype=np.float64).reshape(-1, 2)
            count = len(edge)
            ring = np.column_stack([np.arange(1, count + 1), np.roll(np.arange(1, count + 1), -1)])
            if count != len(node) or not np.array_equal(edge, ring):
                continue  # an edge list: matplotlib takes one ring of vertices
            m = min(len(xy), int(1e9 // count))
            path = Path(node)
            best = float("inf")
            for _ in range(3):
                t0 = time.perf_counter()
                inside = path.contains_points(xy[:m])
                best = min(best, time.perf_counter() - t0)
            inside.astype(np.uint8).tofile(base + ".matplotlib")
            out.write("%s matplotlibNs=%.6g matplotlibN=%d\n" % (ident, 1e9 * best / m, m))


if __name__ == "__main__":
    main(sys.argv[1])
