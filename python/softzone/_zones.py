"""zonetest's rules: the even-odd rule with a boundary band, in one call
(zonetest) or on a polygon prepared once (Zone)."""

import numpy as np

from . import _core
from ._masked import clear_masked, refuse_masked, row_mask, split_points

__all__ = ["BOUNDARY_TOLERANCE", "zonetest", "Zone"]

#: The boundary band's tolerance on the cross product (1.2207e-5): a point is
#: on an edge of length L when it lies in the edge's bounding box and within
#: BOUNDARY_TOLERANCE / L of the edge's line.
BOUNDARY_TOLERANCE = 1.2207e-5

_NODES_ADVICE = ("drop the masked vertices (np.ma.compress_rows(nodes), then number the edges "
                 "after them) or pass np.ma.getdata(nodes) to use the values under the mask")
_EDGES_ADVICE = "drop the masked edges with np.ma.compress_rows(edges)"


def _polygon_args(nodes, edges):
    """nodes and edges as the core takes them.

    Masked vertices or edges are a TypeError. An empty list or tuple of edges
    is the (0, 2) integer array it stands for (numpy's indexing takes ``[]``
    as no indices too); numpy would read it as float64, which edges refuse.
    """
    nodes = refuse_masked(nodes, "nodes", _NODES_ADVICE)
    if isinstance(edges, (list, tuple)) and len(edges) == 0:
        return nodes, np.empty((0, 2), dtype=np.int64)
    return nodes, refuse_masked(edges, "edges", _EDGES_ADVICE)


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
        coordinates are allowed and give False, False; so do the masked
        rows of a numpy masked array (a point with either coordinate
        masked belongs to no zone). N = 0 gives empty results.
    nodes : array_like, shape (Nnode, 2)
        The vertices, one ``(x, y)`` row each, finite, at least one; not
        masked (a masked array with masked values is a TypeError that says
        how to drop them).
    edges : array_like of int, shape (E, 2), optional
        Each row holds the indices, counted from 0, of an edge's two vertices
        (0 <= index < Nnode). Default: the closed ring through all vertices
        in order, (0, 1), (1, 2), ..., (Nnode - 1, 0). Several rings, holes and
        repeated edges are all handled by the even-odd rule. No edges (a
        (0, 2) array, or ``[]``) make a polygon that holds nothing: every
        point is outside, as in the Octave module. Not masked.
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
        ``ymin <= y < ymax``, and its crossing lies right of the point or
        within the crossing band left of it, below). The outputs are those of
        the Octave module ``zonetest(points.T, nodes.T, edges.T + 1)`` bit
        for bit.

    Raises
    ------
    TypeError
        complex, bool, object or text values; edges that are not integers;
        masked vertices or edges.
    ValueError
        shapes other than (N, 2); nodes empty, NaN or infinite; an edge index
        outside 0..Nnode-1.

    Notes
    -----
    Two bands, both fixed numbers in the data's own units (1.2207e-5), widen
    what counts as inside:

    * the boundary band: a point is on an edge of length L when it lies in
      the edge's bounding box within 1.2207e-5 / L of the edge's line. In
      metres this is nothing (1.2e-8 m beside a 1 km edge); in degrees it
      is not (1.2e-3 degrees, up to 135 m, beside a 0.01-degree edge);
    * the crossing band: a crossing of the ray up to
      ``1.2207e-5 * (xFar - x)`` left of the point still counts, where xFar
      is the largest vertex x (0 if every vertex x is below 0) plus
      1.2207e-5. So points that far outside a right-hand side of the
      polygon come back inside, by an amount that grows with their distance
      from xFar: 3.7 m for a point 300 km west of the polygon's east-most
      vertex in metres (6.1 m at 500 km, as below), 1.2e-3 degrees (about
      100 m) at 100 degrees west in longitudes, where xFar is 0.

    These are the function's defined rules, kept for its results. Where a
    few metres matter, use :func:`inzone`: Octave's ``inpolygon`` rules,
    with no band (on means exactly on, as computed).

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import zonetest
    >>> square = np.array([[0., 0.], [1., 0.], [1., 1.], [0., 1.]])
    >>> inside, on = zonetest(np.array([[0.5, 0.5], [2.0, 0.5], [1.0, 0.5]]), square)
    >>> inside.tolist(), on.tolist()
    ([True, False, True], [False, False, True])

    The crossing band in metres: a triangle whose slanted side runs through
    (300000, 500000), and points 3 m and 7 m east of it (outside), 500 km
    west of the east-most vertex (a band of 6.1 m there):

    >>> triangle = [[200_000, 0], [800_000, 0], [200_000, 600_000]]
    >>> zonetest([[300_003, 500_000], [300_007, 500_000]], triangle)[0]
    array([ True, False])
    >>> from softzone import inzone
    >>> inzone([300_003, 300_007], [500_000, 500_000], *np.transpose(triangle))[0]
    array([False, False])
    """
    values, mask = split_points(points)
    nodes, edges = _polygon_args(nodes, edges)
    flags = _core.zonetest(values, nodes, edges, threads)
    clear_masked(flags, row_mask(mask))
    return flags


class Zone:
    """A polygon prepared once for any number of point batches.

    ``Zone(nodes, edges=None)`` builds the index of the polygon; the
    arguments are those of :func:`zonetest` (vertices as an (Nnode, 2) array,
    edges as an (E, 2) integer array counted from 0, default the closed ring;
    no edges give a zone that holds no point).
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
        self._prepared = _core.PreparedZone(*_polygon_args(nodes, edges))

    def classify(self, points, threads=None):
        """Classify a batch of points: ``(inside, on)``, as :func:`zonetest`.

        The rules are zonetest's: the even-odd rule over the edges, a
        boundary band of 1.2207e-5 / L beside an edge of length L (inside
        its bounding box), and a crossing band that counts a crossing up to
        ``1.2207e-5 * (xFar - x)`` left of the point, xFar being the largest
        vertex x (at least 0) plus 1.2207e-5. Both are in the data's own
        units: in metres, points a few metres outside a right-hand side of a
        polygon hundreds of kilometres wide come back inside; in degrees
        both bands reach about 100 m (:func:`zonetest`'s Notes give the
        figures). For exact answers use :func:`inzone`.

        Parameters
        ----------
        points : array_like, shape (N, 2)
            One ``(x, y)`` row per point; any float or integer dtype; NaN
            gives False, False, and so do the masked rows of a numpy masked
            array; a (2, N) array is rejected.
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
        values, mask = split_points(points)
        flags = self._prepared.classify(values, threads)
        clear_masked(flags, row_mask(mask))
        return flags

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
