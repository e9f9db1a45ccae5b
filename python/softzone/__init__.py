"""softzone: point-in-polygon masks and soft-data integrals for numpy.

The same compiled core as the toolbox's GNU Octave and MATLAB modules, with the
same results, through numpy's conventions:

* points and vertices are (N, 2) arrays, one ``(x, y)`` row each (the Octave
  modules take 2 x N; pass ``X.T`` to port such data);
* edges are (E, 2) integer arrays of vertex indices counted from 0, as numpy,
  scipy.spatial and matplotlib count (the Octave modules count from 1);
* results are numpy arrays; errors are ``TypeError`` (wrong kind of values)
  or ``ValueError`` (wrong shape or value) naming the argument.

Functions and classes:

``inzone(x, y, xv, yv)``
    Octave's and MATLAB's ``inpolygon``, bit for bit: points as two arrays of
    any shape, rings as vertex vectors separated by NaN; results shaped like x.
``zonetest(points, nodes, edges=None)``
    inside and on-boundary flags of every point, the even-odd rule with a
    boundary band.
``Zone(nodes, edges=None)``
    a polygon prepared once, then ``zone.classify(points)`` for any number of
    point batches; picklable; ``Zone.from_shapely(geometry)``.
``softintegral``, ``softmoment``, ``softposterior``
    exact soft-data integrals (closed forms, error bounds), vectorised with
    numpy broadcasting over Mean, C (and As, bs, p).
``softdens(...)``, ``softstat(...)``
    the toolbox's Romberg soft-data integrals, scalar, bit for bit as the
    Octave modules.

Every computation releases the GIL and runs on the core's threads: by
default as many as ``SOFTZONE_NUM_THREADS`` says (read once per process) or,
without it, one per core; ``threads=`` caps one call. Example::

    >>> import numpy as np, softzone
    >>> square = np.array([[0, 0], [1, 0], [1, 1], [0, 1]])
    >>> inside, on = softzone.zonetest([[0.5, 0.5], [2, 0.5], [1, 0.5]], square)
    >>> inside, on
    (array([ True, False,  True]), array([False, False,  True]))
"""

import collections

import numpy as np

from . import _core

__all__ = ["Zone", "inzone", "zonetest", "softintegral", "softmoment", "softposterior", "SoftPosterior",
           "softdens", "softstat", "BOUNDARY_TOLERANCE"]
__version__ = "1.0.0"

#: The boundary band's tolerance on the cross product (1.2207e-5): a point is
#: on an edge of length L when it lies in the edge's bounding box and within
#: BOUNDARY_TOLERANCE / L of the edge's line.
BOUNDARY_TOLERANCE = 1.2207e-5


def inzone(x, y, xv, yv, *, threads=None):
    """Points in polygons by GNU Octave's ``inpolygon`` rules, bit for bit.

    The same results as Octave's ``[in, on] = inpolygon(x, y, xv, yv)`` (and
    the toolbox's Octave function ``inzone``) on every input Octave accepts,
    found through the toolbox's index instead of a loop over the edges, and
    with several rings separated by NaN.

    Parameters
    ----------
    x, y : array_like
        The points' coordinates, arrays of the same shape (or of shapes that
        broadcast, as numpy's own arithmetic does: ``x[:, None]`` against
        ``y[None, :]`` gives a grid), e.g. from ``numpy.meshgrid``. Any float
        or integer dtype, any strides or order, converted once without
        changing a value; a C-contiguous float64 array is read where it is.
        NaN gives False, False; infinities follow IEEE arithmetic as in
        ``inpolygon``.
    xv, yv : array_like, shape (n,)
        The vertices, as two vectors of the same length (a (1, n) or (n, 1)
        array, as ported code holds them, is taken as its n values). A NaN in
        ``xv`` ends one ring and starts the next; each ring is closed from its
        last vertex back to its first (do not repeat the first vertex; a
        repeated one adds an edge of zero length, which changes nothing). The
        rings combine by the even-odd rule, so a ring inside another is a
        hole. A NaN in ``yv`` alone drops the two edges at that vertex. No
        vertices give False everywhere.
    threads : int, optional (keyword only)
        Most threads to use (at least 1); default the core's setting
        (``SOFTZONE_NUM_THREADS``, else one per core), each thread taking at
        least 16384 points. Results never depend on it.

    Returns
    -------
    inside, on : ndarray of bool, shaped like x and y
        (numpy bools for scalar x and y.) For each edge from vertex i to the
        vertex j before it in its ring, with ``d = (xj - xi) * (y - yi) -
        (x - xi) * (yj - yi)`` rounded as written: the point crosses the
        edge when ``min(yi, yj) <= y < max(yi, yj)`` and ``0 < d * (yj -
        yi)``, and lies on it when it is in the edge's closed bounding box
        and ``d == 0`` or the edge is vertical. ``on``: on some edge.
        ``inside``: on some edge, or an odd number of crossings. Unlike
        :func:`zonetest` there is no tolerance: on means exactly on, as
        computed.

    Raises
    ------
    TypeError
        complex, bool, object or text values; threads not an integer.
    ValueError
        x and y of shapes that do not broadcast; xv or yv not a vector, or of
        different lengths; an integer above 2**53 that float64 cannot hold.

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import inzone
    >>> xv = [0, 4, 4, 0, np.nan, 1, 3, 3, 1]          # a square with a square hole
    >>> yv = [0, 0, 4, 4, np.nan, 1, 1, 3, 3]
    >>> inside, on = inzone([2, 0.5, 1, 5], [2, 2, 2, 2], xv, yv)
    >>> inside.tolist(), on.tolist()
    ([False, True, True, False], [False, False, True, False])
    >>> x, y = np.meshgrid(np.arange(-0.5, 5), np.arange(-0.5, 5))   # a 6 x 6 grid
    >>> inside, on = inzone(x, y, xv, yv)
    >>> inside.shape, int(inside.sum()), int(on.sum())
    ((6, 6), 12, 0)
    """
    inside, on = _core.inzone(x, y, xv, yv, threads)
    if inside.ndim == 0:
        return inside[()], on[()]
    return inside, on


def zonetest(points, nodes, edges=None, *, threads=None):
    """Classify points against a polygon: inside (even-odd rule) and on its boundary.

    Parameters
    ----------
    points : array_like, shape (N, 2)
        One ``(x, y)`` row per point (numpy's convention; the Octave module
        takes 2 x N, so pass ``X.T`` for such data: a (2, N) array is
        rejected with a message saying so). Any float or integer dtype, any
        strides or order; a C-contiguous float64 array is read without a
        copy, others are converted once without changing a value. NaN
        coordinates are allowed and give False, False; N = 0 gives empty
        results.
    nodes : array_like, shape (Nnode, 2)
        The vertices, one ``(x, y)`` row each, finite, at least one.
    edges : array_like of int, shape (E, 2), optional
        Each row holds the indices, counted from 0, of an edge's two vertices
        (0 <= index < Nnode). Default: the closed ring through all vertices
        in order, (0, 1), (1, 2), ..., (Nnode - 1, 0). Several rings, holes and
        repeated edges are all handled by the even-odd rule.
    threads : int, optional (keyword only)
        Most threads to use (at least 1); default the core's setting
        (``SOFTZONE_NUM_THREADS``, else one per core), each thread taking at
        least 16384 points. Results never depend on it.

    Returns
    -------
    inside, on : ndarray of bool, shape (N,)
        ``on[i]``: point i lies within the boundary band of some edge (inside
        the edge's closed bounding box and ``|cross| < 1.2207e-5``, where
        cross is the cross product of the vectors from the point to the
        edge's ends). ``inside[i]``: on the boundary, or the horizontal ray
        to the right crosses an odd number of edges (an edge crosses when
        ``ymin <= y < ymax``). The outputs are those of the Octave module
        ``zonetest(points.T, nodes.T, edges.T + 1)`` bit for bit.

    Raises
    ------
    TypeError
        complex, bool, object or text values; edges that are not integers.
    ValueError
        shapes other than (N, 2); nodes empty, NaN or infinite; edges empty or
        with an index outside 0..Nnode-1.

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import zonetest
    >>> square = np.array([[0., 0.], [1., 0.], [1., 1.], [0., 1.]])
    >>> inside, on = zonetest(np.array([[0.5, 0.5], [2.0, 0.5], [1.0, 0.5]]), square)
    >>> inside.tolist(), on.tolist()
    ([True, False, True], [False, False, True])
    """
    return _core.zonetest(points, nodes, edges, threads)


class Zone:
    """A polygon prepared once for any number of point batches.

    ``Zone(nodes, edges=None)`` builds the index of the polygon; the
    arguments are those of :func:`zonetest` (vertices as an (Nnode, 2) array,
    edges as an (E, 2) integer array counted from 0, default the closed ring).
    The zone keeps its own copy of the vertices and edges, so later changes
    to the arrays passed in do not reach it.

    A zone pickles as its polygon (``nodes`` and the given edges) and is
    rebuilt when unpickled, so it can be sent to other processes.

    Attributes
    ----------
    nodes : ndarray of float64, shape (Nnode, 2), read-only
    edges : ndarray of int64, shape (E, 2), read-only
        The given edges, or the closed ring when none were given.

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import Zone
    >>> zone = Zone([[0, 0], [4, 0], [4, 4], [0, 4], [1, 1], [3, 1], [3, 3], [1, 3]],
    ...             edges=[[0, 1], [1, 2], [2, 3], [3, 0], [4, 5], [5, 6], [6, 7], [7, 4]])
    >>> inside, on = zone.classify([[2, 2], [0.5, 2], [1, 2]])
    >>> inside.tolist(), on.tolist()
    ([False, True, True], [False, False, True])
    """

    __slots__ = ("_prepared",)

    def __init__(self, nodes, edges=None):
        self._prepared = _core.PreparedZone(nodes, edges)

    def classify(self, points, threads=None):
        """Classify a batch of points: ``(inside, on)``, as :func:`zonetest`.

        Parameters
        ----------
        points : array_like, shape (N, 2)
            One ``(x, y)`` row per point; any float or integer dtype; NaN
            gives False, False; a (2, N) array is rejected.
        threads : int, optional
            Most threads to use (at least 1); default the core's setting
            (``SOFTZONE_NUM_THREADS``, else one per core), each thread taking
            at least 16384 points. Results never depend on it.

        Returns
        -------
        inside, on : ndarray of bool, shape (N,)

        Examples
        --------
        >>> from softzone import Zone
        >>> Zone([[0, 0], [1, 0], [1, 1], [0, 1]]).classify([[0.5, 0.5], [0, 0]], threads=1)
        (array([ True,  True]), array([False,  True]))
        """
        return self._prepared.classify(points, threads)

    @property
    def nodes(self):
        """The vertices, (Nnode, 2) float64, read-only."""
        return self._prepared.nodes

    @property
    def edges(self):
        """The edges as (E, 2) int64 vertex indices from 0, read-only."""
        return self._prepared.edges

    def __len__(self):
        """The number of edges."""
        return self._prepared.edge_count

    def __repr__(self):
        return "Zone(%d vertices, %d edges)" % (len(self.nodes), len(self))

    def __reduce__(self):
        return (Zone, (self._prepared.nodes, self._prepared.given_edges))

    @classmethod
    def from_shapely(cls, geometry):
        """A zone from a shapely Polygon or MultiPolygon.

        Every ring (each polygon's exterior and interiors) becomes a closed
        ring of edges in one edge list; the even-odd rule then makes holes
        holes. A ring's closing vertex (equal to its first) is dropped.
        Needs shapely (Debian: python3-shapely), imported only here.

        Raises
        ------
        TypeError
            geometry is not a Polygon or MultiPolygon.
        ValueError
            the geometry is empty.

        Examples
        --------
        >>> from shapely.geometry import Polygon
        >>> from softzone import Zone
        >>> ring = [(0, 0), (4, 0), (4, 4), (0, 4)]
        >>> hole = [(1, 1), (3, 1), (3, 3), (1, 3)]
        >>> Zone.from_shapely(Polygon(ring, [hole])).classify([[2, 2], [0.5, 2]])[0]
        array([False,  True])
        """
        import numpy as np
        from shapely.geometry import MultiPolygon, Polygon

        if isinstance(geometry, Polygon):
            polygons = [geometry]
        elif isinstance(geometry, MultiPolygon):
            polygons = list(geometry.geoms)
        else:
            raise TypeError(
                "geometry must be a shapely Polygon or MultiPolygon; got %s" % type(geometry).__name__
            )
        rings = []
        for polygon in polygons:
            if polygon.is_empty:
                continue
            for ring in [polygon.exterior, *polygon.interiors]:
                xy = np.asarray(ring.coords, dtype=np.float64)[:, :2]
                if len(xy) > 1 and np.array_equal(xy[0], xy[-1]):
                    xy = xy[:-1]
                if len(xy):
                    rings.append(xy)
        if not rings:
            raise ValueError("geometry must not be empty")
        nodes = np.concatenate(rings)
        edges = []
        first = 0
        for xy in rings:
            k = np.arange(first, first + len(xy), dtype=np.int64)
            edges.append(np.column_stack([k, np.roll(k, -1)]))
            first += len(xy)
        return cls(nodes, np.concatenate(edges))


def softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol):
    """The toolbox's ``softdens``: the integral of a soft density times a normal density.

    Integrates s(x) phi(x; Mean, C) over the support of the soft density s by
    Romberg quadrature, exactly as the Octave module does (bit for bit, same
    rules and messages), for code ported from Octave or MATLAB.

    Parameters
    ----------
    softPdfType : number
        1 histogram on explicit limits, 2 piecewise linear on explicit
        limits, 3 histogram on a regular grid, 4 piecewise linear on a grid
        (truncated toward zero).
    Nl : number
        Number of limits, at most 101 (truncated toward zero).
    Limi : array_like
        Kinds 1, 2: the Nl limits (shape (Nl,) or (1, Nl)); kinds 3, 4:
        first limit, step, last limit (shape (3,)).
    Prob : array_like
        Kinds 1, 3: Nl - 1 bin values; kinds 2, 4: Nl values.
    Mean, C : number
        Mean and variance of the normal density.
    AbsTol, RelTol : number
        Tolerances of the quadrature (first element used).

    Shapes follow Octave's: a number is 1 x 1, a 1-d array of n values is a
    1 x n row, a 2-d array is rows x columns. Any float or integer values
    count as the module's double arrays; bool, complex, text do not.

    Returns
    -------
    (I, errEst, status) : (float, float, int)
        The integral, the magnitude of the last extrapolation correction and
        0 (converged) or 1 (not converged after 20 stages).

    Raises
    ------
    TypeError
        an argument of the wrong kind, with the module's message
        ("Limi must be a real double array").
    ValueError
        any other rule the module checks, with its message ("Limi must be a
        1 by Nl vector", "Nl must be less than 101", ...).

    Examples
    --------
    >>> from softzone import softdens
    >>> I, err, status = softdens(1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-9, 1e-9)
    >>> round(I, 6), status
    (0.341345, 0)
    """
    return _core.softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)


def softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol):
    """The toolbox's ``softstat``: the integral of (As x + bs)^p times a soft density and a normal density.

    Integrates (As x + bs)^p s(x) phi(x; Mean, C) over the support of s by
    Romberg quadrature, exactly as the Octave module does (bit for bit, same
    rules and messages). The result is not divided by the normalising
    integral (:func:`softdens`). The power is C's ``pow``: a negative base
    with a fractional p gives NaN.

    Parameters
    ----------
    softPdfType, Nl, Limi, Prob, Mean, C : as for :func:`softdens`
    As, bs, p : number
        The power factor (As x + bs)^p.
    AbsTol, RelTol : number
        Tolerances of the quadrature.

    Returns
    -------
    (I, errEst, status) : (float, float, int)

    Raises
    ------
    TypeError, ValueError
        as for :func:`softdens`, with the module's messages ("As must a
        scalar", ...).

    Examples
    --------
    >>> from softzone import softstat
    >>> I, err, status = softstat(2, 2, [0, 2], [0.5, 0.5], 1.0, 1.0, 1.0, 0.0, 1.0, 1e-9, 1e-9)
    >>> round(I, 6), status
    (0.341345, 0)
    """
    return _core.softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)


def _broadcast(named):
    """The broadcast shape of the named per-pair arguments, and each as a flat
    array of that many values (or of its one value, repeated by the core)."""
    arrays = [(name, np.asarray(value)) for name, value in named]
    try:
        shape = np.broadcast_shapes(*[a.shape for _, a in arrays])
    except ValueError:
        raise ValueError("%s must broadcast against each other; got shapes %s" % (
            ", ".join(n for n, _ in arrays), ", ".join(str(a.shape) for _, a in arrays))) from None
    flat = [a.reshape(1) if a.size == 1 else np.broadcast_to(a, shape).reshape(-1) for _, a in arrays]
    return shape, int(np.prod(shape, dtype=np.int64)), flat


def _tolerance(value, name):
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError("%s must be a real number; got %r" % (name, value)) from None


def _kind(kind):
    if not isinstance(kind, str):
        raise TypeError("kind must be 'histogram', 'linear', 'histogram grid' or 'linear grid'; got %r" % (kind,))
    return kind


def _shaped(shape, *arrays):
    return tuple(a.reshape(shape) if shape != () else a.reshape(())[()] for a in arrays)


def softintegral(kind, limits, values, Mean, C, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """The exact integral of a soft density times a normal density, for many (Mean, C).

    I = integral over the support of s(x) phi(x; Mean, C), with the exact
    normal density phi = exp(-(x - Mean)^2 / (2C)) / sqrt(2 pi C), in closed
    form piece by piece from normal tail probabilities taken on the side away
    from the mean (about 15 digits, also far in the tails). Unlike
    :func:`softdens` there is no quadrature that can stop early: err bounds
    the true error.

    Parameters
    ----------
    kind : str
        ``'histogram'`` (limits: N+1 strictly increasing limits; values: N
        heights), ``'linear'`` (values: N+1 heights at the limits, joined by
        straight lines), ``'histogram grid'`` or ``'linear grid'`` (limits:
        first, step, last; last = first + N*step to within 1e-9*step).
    limits, values : array_like, 1-d
        The density: finite, values not negative, not normalised; zero
        outside [first limit, last limit]. The same arrays as ``Prob`` and
        explicit ``Limi`` of :func:`softdens`.
    Mean, C : array_like
        Means and variances (C > 0, finite) of any shapes that broadcast
        against each other (numpy's rules).
    AbsTol, RelTol : float, keyword only
        status is 0 when err <= max(AbsTol, RelTol*|I|).
    threads : int, optional
        Most threads (at least 1; default the core's setting,
        ``SOFTZONE_NUM_THREADS`` or one per core; at least 1024 pairs each).

    Returns
    -------
    I, err, status : ndarray, shaped like the broadcast of Mean and C
        The integrals (float64), bounds on their absolute errors (float64)
        and statuses (int32: 0 met, 1 not met, 2 not finite). All scalars in
        give numpy scalars out.

    Raises
    ------
    TypeError
        kind not a string, values of the wrong kind (complex, bool, text).
    ValueError
        a rule of the density, the normal density or the tolerances, with its
        identifier in brackets (``[softzone:limitsOrder]``); shapes that do
        not broadcast.

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import softintegral
    >>> I, err, status = softintegral('histogram', [0, 1, 2], [0.5, 0.5], [0.0, 1.0], 1.0)
    >>> np.round(I, 12).tolist(), status.tolist()
    ([0.238624934026, 0.341344746069], [0, 0])
    """
    shape, count, (mean, c) = _broadcast([("Mean", Mean), ("C", C)])
    out = _core.softintegral(_kind(kind), limits, values, mean, c, count,
                             _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    return _shaped(shape, *out)


def softmoment(kind, limits, values, Mean, C, As, bs, p, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """Exact moments: the integral of (As x + bs)^p s(x) phi(x; Mean, C), for many arguments.

    Not divided by the normalising integral (what :func:`softstat` computes by
    Romberg quadrature). Whole powers p from 0 to 16 are integrated in closed
    form (about 15 digits whatever the tolerance); any other real p by
    adaptive Gauss-Kronrod quadrature of each piece, split where As x + bs
    changes sign, to the tolerance.

    Parameters
    ----------
    kind, limits, values : the soft density, as for :func:`softintegral`.
    Mean, C, As, bs, p : array_like
        Any shapes that broadcast against each other: ``p=np.arange(5)[:, None]``
        with Mean of shape (M,) gives a (5, M) result. All finite, C > 0.
    AbsTol, RelTol, threads : as for :func:`softintegral`.

    Returns
    -------
    M, err, status : ndarray, shaped like the broadcast
        For As x + bs < 0 a whole p gives the signed power; any other p has no
        real value there, so where the density is positive on such a stretch
        M is NaN with status 2; a power p <= -1 of a base that vanishes where
        the density is positive diverges (status 2). 0^0 is 1.

    Examples
    --------
    >>> from softzone import softmoment
    >>> M, err, status = softmoment('linear', [0, 2], [0.5, 0.5], 1.0, 1.0, 1.0, 0.0, [0, 1, 2])
    >>> [round(m, 9) for m in M], status.tolist()
    ([0.341344746, 0.341344746, 0.440718768], [0, 0, 0])
    """
    shape, count, (mean, c, a, b, e) = _broadcast(
        [("Mean", Mean), ("C", C), ("As", As), ("bs", bs), ("p", p)])
    out = _core.softmoment(_kind(kind), limits, values, mean, c, a, b, e, count,
                           _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    return _shaped(shape, *out)


#: What :func:`softposterior` gives: the posterior's mean and variance, the
#: normalising integral, the largest status of the three, and each one's
#: error bound.
SoftPosterior = collections.namedtuple(
    "SoftPosterior", ["mean", "variance", "integral", "status", "err_mean", "err_variance", "err_integral"])


def softposterior(kind, limits, values, Mean, C, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """Mean and variance of the density proportional to s(x) phi(x; Mean, C), for many (Mean, C).

    Each is computed about the centre it measures (the variance as the
    integral of (x - mean)^2), never as m2/m0 - (m1/m0)^2, which loses every
    digit when the spread is small against the mean.

    Parameters
    ----------
    kind, limits, values, Mean, C, AbsTol, RelTol, threads : as for :func:`softintegral`.

    Returns
    -------
    SoftPosterior (a named tuple) of arrays shaped like the broadcast:
        ``mean``, ``variance``, ``integral``; ``status`` the largest of the
        three statuses (0 all bounds met, 1 some not met, 2 not finite: a zero
        integral gives NaN mean and variance); ``err_mean``,
        ``err_variance``, ``err_integral`` the error bounds.

    Examples
    --------
    >>> from softzone import softposterior
    >>> post = softposterior('histogram', [0, 1, 2], [0.5, 0.5], 1.0, 1.0)
    >>> round(float(post.mean), 12), int(post.status)
    (1.0, 0)
    """
    shape, count, (mean, c) = _broadcast([("Mean", Mean), ("C", C)])
    mass, mass_err, mass_status, mu, mu_err, mu_status, var, var_err, var_status = _core.softposterior(
        _kind(kind), limits, values, mean, c, count,
        _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    status = np.maximum(np.maximum(mass_status, mu_status), var_status)
    return SoftPosterior(*_shaped(shape, mu, var, mass, status, mu_err, var_err, mass_err))
