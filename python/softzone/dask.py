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
* a soft density (kind, limits, values), with the numpy function that
  integrates it, is likewise one key (:func:`apply_normals`).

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

__all__ = ["classify", "shared_zone", "apply_normals", "softintegral", "softmoment", "softposterior"]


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
    that the caller's error says which block of points was bad. The output's
    block id is (0, row block), the pair axis having one block.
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

    The rules are zonetest's (see :func:`softzone.zonetest`, whose Notes
    give the figures): the even-odd rule, a boundary band of 1.2207e-5 / L
    beside an edge of length L, and a crossing band that counts a crossing
    up to ``1.2207e-5 * (xFar - x)`` left of a point (xFar: the largest
    vertex x, at least 0, plus 1.2207e-5). Both bands are in the data's own
    units, so in metres points a few metres outside a right-hand side of a
    wide polygon come back inside, and in degrees both reach about 100 m.
    For exact answers use :func:`softzone.inzone` (with ``da.map_blocks``).

    Parameters
    ----------
    points : dask.array.Array (or array_like), shape (N, 2)
        One ``(x, y)`` row per point, chunked by rows; any float or integer
        dtype. Chunks that split the two columns are joined (lazily). Chunk
        sizes may be unknown (NaN), as from ``da.from_delayed``. An array_like
        that is not a dask array is wrapped in one chunk. Masked chunks
        (``da.ma``) are honoured: a point with a masked coordinate gets
        False, False.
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


class _Density:
    """A soft density and the function that integrates it, as one graph value.

    Not a tuple: a graph value that is a tuple with a callable first is a task
    to dask, and this one must arrive as it is.
    """

    __slots__ = ("func", "kind", "limits", "values")

    def __init__(self, func, kind, limits, values):
        self.func, self.kind, self.limits, self.values = func, kind, limits, values

    def __reduce__(self):
        return (_Density, (self.func, self.kind, self.limits, self.values))


def _normals_block(shared, options, fields, *blocks, block_id=None):
    """One block of a soft-data function over broadcast normal densities.

    Runs on a worker: calls the numpy function on the block's Mean, C and
    further arrays and packs its results into one structured array (one
    field per result), which the caller's arrays read field by field.
    """
    try:
        results = shared.func(shared.kind, shared.limits, shared.values, *blocks, **options)
    except (TypeError, ValueError) as error:
        raise type(error)(
            "softzone.dask.apply_normals: block %s of the normal densities: %s"
            % (tuple(block_id), error)
        ) from error
    if not isinstance(results, tuple):
        results = (results,)
    shape = np.broadcast_shapes(*(np.shape(b) for b in blocks))
    out = np.empty(shape, dtype=fields)
    for name, result in zip(fields.names, results):
        out[name] = result
    return out


def apply_normals(func, kind, limits, values, mean, C, *more, **options):
    """A soft-data function of the package over dask arrays of normal densities, lazily.

    ``func`` is one of softzone's vectorised soft-data functions (the exact
    integrals), called as ``func(kind, limits, values, Mean, C, *more,
    **options)`` with numpy arrays that broadcast against each other and
    returning an array or a tuple of arrays shaped like the broadcast (for
    instance the value, its error bound and its status). Here Mean, C and
    every array of ``more`` may be dask arrays, numpy arrays or numbers; they
    are broadcast as numpy broadcasts them, and their chunks are unified.

    The density (kind, limits, values) and func are one key of the graph,
    sent to each worker once; options (tolerances and the like, small) are
    passed to every block.

    Parameters
    ----------
    func : callable
        A plain Python function importable on the workers (the package's own
        functions are).
    kind, limits, values
        The soft density, as func takes them; limits and values are copied
        into the graph.
    mean, C, *more : dask arrays, array_like or numbers
        The broadcast arguments.
    **options
        Passed to func unchanged.

    Returns
    -------
    dask.array.Array or tuple of them
        One array per result of func, shaped like the broadcast of mean, C
        and more, chunked like their unified chunks.

    Raises
    ------
    ValueError, TypeError
        At once: from func itself on a one-element probe (mean at the first
        element of limits, C = 1) that gives the results' number and dtypes,
        so that a bad density fails before anything is sent; shapes that do
        not broadcast. When computed: a block of mean, C or more that func
        rejects (C not positive, NaN) raises func's error naming the block.
    """
    limits = np.array(limits, copy=True)
    values = np.array(values, copy=True)
    probe = func(kind, limits, values, np.full(1, float(np.ravel(limits)[0])), np.ones(1),
                 *(np.ones(1, dtype=np.result_type(m)) for m in more), **options)
    single = not isinstance(probe, tuple)
    probe = (probe,) if single else probe
    fields = np.dtype([("r%d" % k, np.asarray(r).dtype) for k, r in enumerate(probe)])

    arrays = [a if isinstance(a, da.Array) else da.asarray(a) for a in (mean, C, *more)]
    arrays = da.broadcast_arrays(*arrays)
    token = tokenize(func, kind, limits, values)
    shared = dask.delayed(_Density(func, kind, limits, values), name="softzone-density-" + token,
                          pure=True, traverse=False)
    packed = da.map_blocks(
        _normals_block,
        shared,
        options,
        fields,
        *arrays,
        dtype=fields,
        meta=np.empty((0,) * arrays[0].ndim, dtype=fields),
        name="softzone-normals-" + tokenize(token, options, *arrays),
    )
    results = tuple(packed[name] for name in fields.names)
    return results[0] if single else results


def softintegral(kind, limits, values, Mean, C, **options):
    """:func:`softzone.softintegral` over dask arrays: lazy ``(I, err, status)``.

    Mean and C are dask arrays, numpy arrays or numbers, broadcast as numpy
    does; options (AbsTol, RelTol, threads) as for softzone.softintegral,
    threads 1 by default (dask runs one block per worker thread). Each
    result is a dask array shaped like the broadcast, identical to the
    single-process call's values.
    """
    options.setdefault("threads", 1)
    return apply_normals(softzone.softintegral, kind, limits, values, Mean, C, **options)


def softmoment(kind, limits, values, Mean, C, As, bs, p, **options):
    """:func:`softzone.softmoment` over dask arrays: lazy ``(M, err, status)``.

    Mean, C, As, bs and p broadcast against each other as numpy does; the
    rest as :func:`softintegral`.
    """
    options.setdefault("threads", 1)
    return apply_normals(softzone.softmoment, kind, limits, values, Mean, C, As, bs, p, **options)


def softposterior(kind, limits, values, Mean, C, **options):
    """:func:`softzone.softposterior` over dask arrays: a lazy ``softzone.SoftPosterior``.

    The same named fields as the single-process call's, each a dask array
    shaped like the broadcast of Mean and C; the rest as :func:`softintegral`.
    """
    options.setdefault("threads", 1)
    fields = apply_normals(softzone.softposterior, kind, limits, values, Mean, C, **options)
    return softzone.SoftPosterior(*fields)
