"""What the Python benchmarks share: country borders from Debian's gmt-dcw,
rings as the package's nodes and edges, and the least time of a few runs."""
import shutil
import subprocess
import tempfile
import time

import numpy as np


def gmt_rings(code):
    """The rings of a country's border (`gmt coast -E<code> -M`), each an (n, 2)
    array without its closing vertex, or None without gmt."""
    if shutil.which("gmt") is None:
        return None
    # gmt leaves a session file (gmt.history) in its working folder.
    with tempfile.TemporaryDirectory() as work:
        text = subprocess.run(["gmt", "coast", "-E" + code, "-M"], capture_output=True, text=True,
                              cwd=work, check=True).stdout
    rings, ring = [], []
    for line in text.splitlines():
        if line.startswith(">"):
            if ring:
                rings.append(np.array(ring))
            ring = []
        elif line.strip():
            ring.append([float(v) for v in line.split()[:2]])
    if ring:
        rings.append(np.array(ring))
    return [r[:-1] if len(r) > 1 and np.array_equal(r[0], r[-1]) else r for r in rings]


def ring_edges(rings):
    """The rings as one (N, 2) node array and a 0-based (E, 2) edge list, each
    ring closed on itself."""
    nodes = np.concatenate(rings)
    edges, first = [], 0
    for r in rings:
        k = np.arange(first, first + len(r))
        edges.append(np.column_stack([k, np.roll(k, -1)]))
        first += len(r)
    return nodes, np.concatenate(edges)


def least(fn, reps):
    """The least wall time of fn() over reps runs, in seconds."""
    best = float("inf")
    for _ in range(reps):
        t0 = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t0)
    return best
