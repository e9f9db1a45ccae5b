"""Points in polygons by Octave's inpolygon rules, over the core's ring index."""

import numpy as np

from . import _core
from ._masked import clear_masked, refuse_masked, split_points

__all__ = ["inzone"]

_VERTEX_ADVICE = ("fill them with NaN to end a ring at each masked vertex (np.ma.filled(%s, np.nan), "
                  "and %s the same) or pass np.ma.getdata(...) to use the values under the mask")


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
        ``inpolygon``. In numpy masked arrays, a point whose x or y is
        masked gets False, False too.
    xv, yv : array_like, shape (n,)
        The vertices, as two vectors of the same length (a (1, n) or (n, 1)
        array, as ported code holds them, is taken as its n values). A NaN in
        ``xv`` ends one ring and starts the next; each ring is closed from its
        last vertex back to its first (do not repeat the first vertex; a
        repeated one adds an edge of zero length, which changes nothing). The
        rings combine by the even-odd rule, so a ring inside another is a
        hole. A NaN in ``yv`` alone drops the two edges at that vertex. No
        vertices give False everywhere. Not masked: a masked array with
        masked values is a TypeError (``np.ma.filled(xv, np.nan)`` and the
        same for yv end a ring at each masked vertex).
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
        complex, bool, object or text values; threads not an integer; masked
        vertices.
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
    x, x_mask = split_points(x)
    y, y_mask = split_points(y)
    xv = refuse_masked(xv, "xv", _VERTEX_ADVICE % ("xv", "yv"))
    yv = refuse_masked(yv, "yv", _VERTEX_ADVICE % ("yv", "xv"))
    inside, on = _core.inzone(x, y, xv, yv, threads)
    if x_mask is not None or y_mask is not None:
        clear_masked((inside, on), np.logical_or(False if x_mask is None else x_mask,
                                                 False if y_mask is None else y_mask))
    if inside.ndim == 0:
        return inside[()], on[()]
    return inside, on
