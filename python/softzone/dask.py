"""softzone on dask: the same computations over dask arrays, lazily, on any cluster.

Every function here builds a dask graph and returns dask arrays; nothing is
computed until the caller computes or stores the results, and nothing of the
data is computed on the client. The graph holds only plain Python functions
of this module (they pickle by reference, so every worker that can import
softzone can run them) and, once, each small object they share:

* a :class:`softzone.Zone` is one key of the graph (its name is derived from
  the polygon, so the same polygon is the same key in every graph), which
  every block's task depends on; the scheduler sends it to each worker once
  and the worker rebuilds the index once when it unpickles it;
* a soft density (kind, limits, values) is likewise one key.

A zone scattered beforehand (``client.scatter(zone, broadcast=True)``, a
``distributed.Future``) or wrapped in ``dask.delayed`` is used as it is.

Results are identical to the single-process calls on the same values: each
block is computed by the same compiled core, and no point's result depends
on the other points of its block.

Example (on a cluster, or without one on the local threaded scheduler)::

    >>> import dask.array as da, numpy as np
    >>> import softzone, softzone.dask
    >>> zone = softzone.Zone([[0, 0], [1, 0], [1, 1], [0, 1]])
    >>> points = da.from_array(np.array([[0.5, 0.5], [2, 0], [1, 0.5]]), chunks=(2, 2))
    >>> inside, on = softzone.dask.classify(points, zone)
    >>> inside.compute().tolist(), on.compute().tolist()
    ([True, False, True], [False, False, True])
"""

import dask
import dask.array as da
import numpy as np
from dask.base import tokenize
from dask.delayed import Delayed

import softzone

__all__ = ["classify", "shared_zone"]


def _is_future(obj):
    """Whether obj is a distributed Future (distributed is optional)."""
    try:
        from distributed import Future
    except ImportError:  # pragma: no cover - distributed is installed with dask here
        return False
    return isinstance(obj, Future)


def shared_zone(zone):
    """The zone as one key of a dask graph, named after its polygon.

    Parameters
    ----------
    zone : softzone.Zone, dask Delayed or distributed Future
        A Delayed or a Future (e.g. ``client.scatter(zone, broadcast=True)``)
        is returned as it is; it must hold a :class:`softzone.Zone`.

    Returns
    -------
    dask.delayed.Delayed or distributed.Future
        For a Zone: a Delayed whose only task is the zone itself, with the
        name ``softzone-zone-<token of its vertices and edges>``. Passed to
        any number of :func:`classify` calls, the zone is in the graph once
        and reaches each worker once.

    Raises
    ------
    TypeError
        zone is none of these.
    """
    if isinstance(zone, Delayed) or _is_future(zone):
        return zone
    if not isinstance(zone, softzone.Zone):
        raise TypeError(
            "zone must be a softzone.Zone, a dask Delayed or a distributed Future holding one; got %s"
            % type(zone).__name__
        )
    name = "softzone-zone-" + tokenize("softzone.Zone", zone.nodes, zone.edges)
    return dask.delayed(zone, name=name, pure=True, traverse=False)


def _classify_block(block, zone, threads, block_id=None):
    """inside and on of one block of points, stacked as a (2, n) bool array.

    Runs on a worker. A failure is raised again with the block's position, so
    that the caller's error says which block of points was bad.
    """
    try:
        inside, on = zone.classify(block, threads=threads)
    except (TypeError, ValueError) as error:
        raise type(error)(
            "softzone.dask.classify: block %d of points: %s" % (block_id[1], error)
        ) from error
    out = np.empty((2, inside.shape[0]), dtype=bool)
    out[0] = inside
    out[1] = on
    return out


def classify(points, zone, threads=1):
    """Classify a dask array of points against a zone: lazy ``(inside, on)``.

    Parameters
    ----------
    points : dask.array.Array (or array_like), shape (N, 2)
        One ``(x, y)`` row per point, chunked by rows; any float or integer
        dtype. Chunks that split the two columns are joined (lazily). Chunk
        sizes may be unknown (NaN), as from ``da.from_delayed``. An array_like
        that is not a dask array is wrapped in one chunk.
    zone : softzone.Zone, dask Delayed or distributed Future
        The polygon, prepared once (see :func:`shared_zone`).
    threads : int, optional
        Threads of each block's classification (default 1: dask runs blocks
        in parallel, one per worker thread; more would oversubscribe the
        cores). ``None`` lets each block use all cores.

    Returns
    -------
    inside, on : dask.array.Array of bool, shape (N,)
        Chunked like the rows of points; the values of
        ``zone.classify(points)`` bit for bit. Computing both together
        (``dask.compute(inside, on)``, ``da.store``, ``da.to_zarr`` of each in
        one ``dask.compute``) classifies every block once.

    Raises
    ------
    TypeError
        points is not numeric (bool, complex, object, text), or zone is not
        a Zone, Delayed or Future: at once, from the array's metadata.
    ValueError
        points is not two-dimensional with two columns: at once. A block
        whose values break a rule only on the worker (a block of the wrong
        shape behind a declared one) raises when computed, as a
        ``ValueError`` or ``TypeError`` naming the block.
    """
    if not isinstance(points, da.Array):
        points = da.asarray(points)
    if points.ndim != 2 or points.shape[1] != 2:
        raise ValueError(
            "points must be an (N, 2) dask array, one (x, y) row per point; got shape %s"
            % (points.shape,)
        )
    if points.dtype.kind not in "fiu":
        raise TypeError("points must hold real numbers; got dtype %s" % points.dtype)
    if points.numblocks[1] != 1:
        points = points.rechunk({1: 2})
    shared = shared_zone(zone)
    pairs = da.map_blocks(
        _classify_block,
        points,
        shared,
        threads,
        dtype=bool,
        drop_axis=1,
        new_axis=0,
        chunks=((2,), points.chunks[0]),
        meta=np.empty((0, 0), dtype=bool),
        name="softzone-classify-" + tokenize(points, shared.key, threads),
    )
    return pairs[0], pairs[1]
