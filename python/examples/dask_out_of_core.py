"""Masks of a point cloud larger than memory: points from a zarr store or from many
.npy files, masks written back to zarr, on a dask cluster.

    PYTHONPATH=build/python /usr/bin/python3 python/examples/dask_out_of_core.py \\
        --points 1000000000 --workers 8 --folder /tmp/cloud [--npy] [--scheduler ADDRESS]

Without --scheduler it starts a local cluster of single-threaded worker
processes on 127.0.0.1; with it, the same code runs on that cluster (the
folder must then be one that every worker sees, a shared file system).

Steps, each a dask computation whose memory is bounded by the chunks in
flight (a few per worker), never by the number of points:
  1. make the points on the workers: a zarr store points.zarr of shape (N, 2),
     float64, chunks of --chunk rows (or, with --npy, one .npy file of --chunk
     rows each in points_npy/);
  2. read them back lazily (da.from_zarr, or one np.load per file on the
     worker that needs it), classify them with softzone.dask.classify against
     a polygon with a hole, and store inside and on as two zarr arrays
     inside.zarr and on.zarr (bool, chunks like the points) in one pass, so
     that each block is read and classified once;
  3. print the counts, the times and the largest resident memory that any
     worker process reached, sampled every 0.1 s.
"""
import argparse
import glob
import logging
import os
import threading
import time

import numpy as np
import psutil
import zarr

import dask
import dask.array as da

import softzone
import softzone.dask as szd


def square_with_hole():
    """The zone of the example: a square of side 2 with a square hole of side 1."""
    nodes = [[-1, -1], [1, -1], [1, 1], [-1, 1], [-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]]
    edges = [[0, 1], [1, 2], [2, 3], [3, 0], [4, 5], [5, 6], [6, 7], [7, 4]]
    return softzone.Zone(nodes, edges)


def random_points(count, chunk, seed=1):
    """count points uniform over [-1.2, 1.2]^2, made block by block where they are computed."""
    return da.random.RandomState(seed).uniform(-1.2, 1.2, size=(count, 2), chunks=(chunk, 2))


def make_points_zarr(path, count, chunk, seed=1):
    """Writes the points as a zarr array of shape (count, 2), chunks (chunk, 2)."""
    da.to_zarr(random_points(count, chunk, seed), path, overwrite=True)


def _save_block(block, folder, block_id=None):
    """Saves one block of points as folder/points-<block index>.npy (10 digits, so that
    the names sort in block order); returns a one-element count for the caller's sum."""
    np.save(os.path.join(folder, "points-%010d.npy" % block_id[0]), block)
    return np.array([block.shape[0]])


def make_points_npy(folder, count, chunk, seed=1):
    """Writes the points as one .npy file of `chunk` rows per block."""
    os.makedirs(folder, exist_ok=True)
    pts = random_points(count, chunk, seed)
    written = pts.map_blocks(_save_block, folder, drop_axis=1, chunks=((1,) * pts.numblocks[0],),
                             dtype=np.int64)
    return int(written.sum().compute())


def points_from_npy(folder):
    """The points of every folder/points-*.npy file, in name order, as one lazy (N, 2)
    array: the shapes are read from the files' headers here, the values by the worker
    that needs each file."""
    blocks = []
    for name in sorted(glob.glob(os.path.join(folder, "points-*.npy"))):
        header = np.load(name, mmap_mode="r")  # reads the header only
        blocks.append(da.from_delayed(dask.delayed(np.load)(name), shape=header.shape, dtype=header.dtype))
    return da.concatenate(blocks)


def write_masks(points, zone, folder):
    """Classifies the points and stores inside and on as folder/inside.zarr and
    folder/on.zarr, both in one computation."""
    inside, on = szd.classify(points, zone)
    stores = [da.to_zarr(mask, os.path.join(folder, name), overwrite=True, compute=False)
              for mask, name in ((inside, "inside.zarr"), (on, "on.zarr"))]
    dask.compute(*stores)
    return zarr.open(os.path.join(folder, "inside.zarr"), "r"), zarr.open(os.path.join(folder, "on.zarr"), "r")


class PeakMemory:
    """The largest resident set of any of the given processes, sampled every 0.1 s."""

    def __init__(self, pids):
        self.processes = [psutil.Process(p) for p in pids]
        self.peak = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while not self._stop.wait(0.1):
            for p in self.processes:
                try:
                    self.peak = max(self.peak, p.memory_info().rss)
                except psutil.NoSuchProcess:
                    pass

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()


def main():
    import distributed

    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--points", type=int, default=10 ** 9)
    ap.add_argument("--chunk", type=int, default=4_000_000)
    ap.add_argument("--workers", type=int, default=8)
    ap.add_argument("--folder", required=True)
    ap.add_argument("--npy", action="store_true", help="many .npy files instead of one zarr store")
    ap.add_argument("--scheduler", help="address of a running scheduler (default: a local cluster)")
    args = ap.parse_args()

    if args.scheduler:
        client = distributed.Client(args.scheduler)
        cluster = None
    else:
        # Every socket on loopback: host binds the scheduler, nannies and
        # workers, the two dashboard addresses their HTTP servers (which
        # otherwise listen on every interface, dashboard or not).
        cluster = distributed.LocalCluster(
            n_workers=args.workers, threads_per_worker=1, host="127.0.0.1",
            dashboard_address="127.0.0.1:0", worker_dashboard_address="127.0.0.1:0",
            silence_logs=logging.ERROR)
        client = distributed.Client(cluster)
    try:
        os.makedirs(args.folder, exist_ok=True)
        zone = square_with_hole()
        pids = list(client.run(os.getpid).values())
        with PeakMemory(pids) as memory:
            t0 = time.perf_counter()
            if args.npy:
                folder = os.path.join(args.folder, "points_npy")
                make_points_npy(folder, args.points, args.chunk)
                points = points_from_npy(folder)
            else:
                store = os.path.join(args.folder, "points.zarr")
                make_points_zarr(store, args.points, args.chunk)
                points = da.from_zarr(store)
            t1 = time.perf_counter()
            inside, on = write_masks(points, zone, args.folder)
            t2 = time.perf_counter()
        n_in = int(da.from_zarr(inside).sum().compute())
        n_on = int(da.from_zarr(on).sum().compute())
        print("%d points in %d chunks of %d rows, %d workers" % (
            args.points, points.numblocks[0], args.chunk, len(pids)))
        print("writing the points: %.1f s; reading, classifying, writing the masks: %.1f s (%.3g points/s)"
              % (t1 - t0, t2 - t1, args.points / (t2 - t1)))
        print("inside %d (%.4f of the points; area ratio %.4f), on %d" % (
            n_in, n_in / args.points, 3 / 5.76, n_on))
        print("largest worker resident memory: %.0f MiB" % (memory.peak / 2 ** 20))
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


if __name__ == "__main__":
    main()
