"""zonetest's rules: the even-odd rule with a boundary band, in one call
(zonetest) or on a polygon prepared once (Zone)."""

import numpy as np

from . import _core

__all__ = ["BOUNDARY_TOLERANCE", "zonetest", "Zone"]

#: The boundary band's tolerance on the cross product (1.2207e-5): a point is
#: on an edge of length L when it lies in the edge's bounding box and within
#: BOUNDARY_TOLERANCE / L of the edge's line.
BOUNDARY_TOLERANCE = 1.2207e-5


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
