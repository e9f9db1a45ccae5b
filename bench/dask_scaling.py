"""softzone.dask on a local cluster: throughput against worker count and chunk size.

    PYTHONPATH=build/python /usr/bin/python3 bench/dask_scaling.py [--points N] [--reps R]
        [--workers 1,2,4,8] [--chunk ROWS] [--chunks ROWS,ROWS,...]

Points are generated on the workers (dask's RandomState, uniform over the
border's bounding box grown by 10%), classified against a country border of
about 10^4 vertices (France from Debian's gmt-dcw, `gmt coast -EFR -M`, all
its rings as one edge list; without gmt a noisy star of 10^4 vertices), and
only the counts of inside and on points come back to the client. Each
cluster has single-threaded worker processes on 127.0.0.1; each figure is
the least of --reps runs on a warm cluster (the zone already on the workers).

Printed, as a Markdown table:
  - per worker count: seconds for generating and classifying, points per
    second, the fraction of linear scaling against one worker, and seconds
    for generating alone (the same graph without classify);
  - the single-process call zone.classify(points) with all cores on the same
    points held in one numpy array, and the ratio of 8 workers to it;
  - with --chunks: the seconds per chunk size on the largest worker count,
    and the per-task overhead (wall time x workers - summed task time) / tasks.

With --normals COUNT the normalising integrals run the same way instead:
softzone.dask.softintegral of the 5-piece histogram on limits
[0 0.5 1.2 2 3.1 4] for COUNT means generated on the workers (uniform on
[-1, 5], chunks of --chunk) and C = 0.3; only the sum of the integrals and
of the statuses comes back. Against softzone.softintegral on all cores in
one process.
"""
import argparse
import logging
import multiprocessing.resource_tracker
import os
import time
import warnings

import numpy as np

import dask
import dask.array as da
import distributed

import softzone
import softzone.dask as szd
from bench_common import gmt_rings, ring_edges

warnings.filterwarnings("ignore", "make_current is deprecated", DeprecationWarning)


def country_border(code="FR"):
    """Nodes and edges of a country's rings from gmt-dcw, or a noisy star without gmt."""
    rings = [r for r in gmt_rings(code) or [] if len(r) > 2]
    name = "%s border, gmt-dcw" % code
    if not rings:
        t = np.linspace(0, 2 * np.pi, 10 ** 4, endpoint=False)
        r = 1 + 0.3 * np.sin(8 * t) + 0.05 * np.random.default_rng(5).standard_normal(t.size)
        rings = [np.column_stack([r * np.cos(t), r * np.sin(t)])]
        name = "noisy star"
    nodes, edges = ring_edges(rings)
    return name, nodes, edges


def cluster(workers):
    """A local cluster of single-threaded worker processes on 127.0.0.1 only: host binds the
    scheduler, nannies and workers, the dashboard addresses their HTTP servers (which otherwise
    listen on every interface)."""
    return distributed.LocalCluster(
        n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
        dashboard_address="127.0.0.1:0", worker_dashboard_address="127.0.0.1:0",
        silence_logs=logging.CRITICAL)


def points_on_workers(nodes, count, chunk, seed=1):
    """count points uniform over the nodes' bounding box grown by 10%, as one (chunk, 2)
    block per task (generation and scaling fuse into one task per block)."""
    lo, hi = nodes.min(axis=0), nodes.max(axis=0)
    pad = 0.1 * (hi - lo)
    unit = da.random.RandomState(seed).random_sample((count, 2), chunks=(chunk, 2))
    return unit * (hi - lo + 2 * pad) + (lo - pad)


def least(fn, reps):
    """The least wall time of fn(rep) over reps runs; each run builds its own graph (its own
    seed), so that no result of an earlier run is reused."""
    best = float("inf")
    for rep in range(reps):
        t0 = time.perf_counter()
        fn(rep)
        best = min(best, time.perf_counter() - t0)
    return best


def forgotten(client):
    """Waits until the scheduler has forgotten every classify task of earlier runs, so that
    the next run computes them again."""
    def held(dask_scheduler):
        return sum("softzone-classify" in str(k) for k in dask_scheduler.tasks)
    while client.run_on_scheduler(held):
        time.sleep(0.01)


def timed_counts(client, points, zone, reps):
    """Least seconds for the counts of inside and on points (the classification of every
    block; only two numbers come back), and the counts."""
    inside, on = szd.classify(points, zone)
    both = [inside.sum(), on.sum()]
    best = float("inf")
    for _ in range(reps):
        forgotten(client)
        t0 = time.perf_counter()
        counts = dask.compute(*both)
        best = min(best, time.perf_counter() - t0)
    return best, counts


LIMITS = [0.0, 0.5, 1.2, 2.0, 3.1, 4.0]
HEIGHTS = [0.2, 0.5, 0.3, 0.1, 0.4]


def normals(args, counts):
    """The normalising-integral table: workers, seconds, integrals/s, fraction of linear."""
    N = args.normals
    print("normalising integrals: %d means, chunks of %d, histogram of 5 pieces, C = 0.3" % (N, args.chunk))
    print()
    print("| workers | integrals, s | integrals/s | fraction of linear |")
    print("|---|---|---|---|")
    rates = {}
    for w in counts:
        with cluster(w) as c, distributed.Client(c) as client:
            client.wait_for_workers(w)
            mean = client.persist(da.random.RandomState(3).uniform(-1, 5, size=N, chunks=args.chunk))
            distributed.wait(mean)
            best = float("inf")
            for _ in range(args.reps):
                I, _, status = szd.softintegral("histogram", LIMITS, HEIGHTS, mean, 0.3)
                while client.run_on_scheduler(
                        lambda dask_scheduler: sum("softzone-normals" in str(k) for k in dask_scheduler.tasks)):
                    time.sleep(0.01)
                t0 = time.perf_counter()
                total = dask.compute(I.sum(), status.sum())
                best = min(best, time.perf_counter() - t0)
            rates[w] = N / best
            print("| %d | %.3f | %.3g | %.2f | sums %r" % (
                w, best, N / best, rates[w] / (w * rates[counts[0]] / counts[0]), total))
            mean_values = client.compute(mean, sync=True)
    t0 = time.perf_counter()
    I, _, status = softzone.softintegral("histogram", LIMITS, HEIGHTS, mean_values, 0.3)
    single = time.perf_counter() - t0
    print("single process, all %d cores: %.3f s (%.3g integrals/s); sums %r" % (
        os.cpu_count(), single, N / single, (I.sum(), status.sum())))
    top = max(counts)
    print("ratio: %d workers / single process all cores = %.2f (throughput)" % (top, rates[top] / (N / single)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--points", type=int, default=10 ** 8)
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--workers", default="1,2,4,8")
    ap.add_argument("--chunk", type=int, default=10 ** 6)
    ap.add_argument("--chunks", default="")
    ap.add_argument("--normals", type=int, default=0)
    args = ap.parse_args()
    counts = [int(w) for w in args.workers.split(",")]
    if args.normals:
        normals(args, counts)
        multiprocessing.resource_tracker._resource_tracker._stop()
        return

    name, nodes, edges = country_border()
    zone = softzone.Zone(nodes, edges)
    N = args.points
    print("polygon: %s, %d edges; %d points, chunks of %d rows; host: %d cores" % (
        name, len(zone), N, args.chunk, os.cpu_count()))
    print()
    print("| workers | classify, s | points/s | fraction of linear | generating the points on the workers, s |")
    print("|---|---|---|---|---|")
    rates = {}
    counts_seen = None
    for w in counts:
        with cluster(w) as c, distributed.Client(c) as client:
            client.wait_for_workers(w)
            t0 = time.perf_counter()
            points = client.persist(points_on_workers(nodes, N, args.chunk))
            distributed.wait(points)
            g = time.perf_counter() - t0
            timed_counts(client, points[: N // 10], zone, 1)  # warm-up
            t, counts_seen = timed_counts(client, points, zone, args.reps)
            del points
            rates[w] = N / t
            print("| %d | %.3f | %.3g | %.2f | %.3f |" % (
                w, t, N / t, rates[w] / (w * rates[counts[0]] / counts[0]), g))
    print()
    print("inside, on counts:", [int(v) for v in counts_seen])

    points = np.asarray(points_on_workers(nodes, N, args.chunk).compute(scheduler="threads"))
    single = least(lambda rep: zone.classify(points), args.reps)
    one = least(lambda rep: zone.classify(points, threads=1), 1)
    inside_np, on_np = zone.classify(points)
    print("single process: all %d cores %.3f s (%.3g points/s), one thread %.3f s (%.3g points/s); "
          "counts %d, %d" % (os.cpu_count(), single, N / single, one, N / one,
                             inside_np.sum(), on_np.sum()))
    top = max(counts)
    print("ratio: %d workers / single process all cores = %.2f (throughput)" % (top, rates[top] / (N / single)))
    del points

    if args.chunks:
        print()
        print("| chunk rows | tasks | %d workers, s | points/s | overhead per task, ms |" % top)
        print("|---|---|---|---|---|")
        with cluster(top) as c, distributed.Client(c) as client:
            client.wait_for_workers(top)
            for rows in [int(r) for r in args.chunks.split(",")]:
                points = client.persist(points_on_workers(nodes, N, rows))
                distributed.wait(points)
                timed_counts(client, points[: N // 10], zone, 1)
                t, _ = timed_counts(client, points, zone, args.reps)
                forgotten(client)
                inside, on = szd.classify(points, zone)
                with distributed.get_task_stream(client) as ts:
                    t0 = time.perf_counter()
                    dask.compute(inside.sum(), on.sum())
                    wall = time.perf_counter() - t0
                del points
                busy = sum(s["stop"] - s["start"] for task in ts.data for s in task["startstops"]
                           if s["action"] == "compute")
                over = (wall * top - busy) / len(ts.data)
                print("| %d | %d | %.3f | %.3g | %.2f |" % (rows, len(ts.data), t, N / t, 1e3 * over))

    multiprocessing.resource_tracker._resource_tracker._stop()


if __name__ == "__main__":
    main()
