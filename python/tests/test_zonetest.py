"""zonetest and Zone: the defined rules on the cases that pin them down, the
package against a plain reference and against the Octave module, the
conversion of every kind of input array, the errors, and the prepared zone's
pickling and copies."""
import pickle

import numpy as np
import pytest

import octave_modules
import softzone
from softzone import Zone, zonetest
from zone_reference import reference, ring_edges

SQUARE = [[0, 0], [1, 0], [1, 1], [0, 1]]
TRIANGLE = [[0, 0], [2, 0], [0, 2]]
BIG_TRIANGLE = [[0, 0], [2000, 0], [0, 2000]]
RINGS = [[0, 0], [4, 0], [4, 4], [0, 4], [1, 1], [3, 1], [3, 3], [1, 3]]
RING_EDGES = [[0, 1], [1, 2], [2, 3], [3, 0], [4, 5], [5, 6], [6, 7], [7, 4]]

# (nodes, edges, point, inside, on): the rules' own cases.
DEFINED = [
    (SQUARE, None, (0.5, 0.5), 1, 0),
    (SQUARE, None, (2, 0.5), 0, 0),
    (SQUARE, None, (1, 0.5), 1, 1),
    (SQUARE, None, (0, 0), 1, 1),
    (SQUARE, None, (0.5, 1), 1, 1),
    (SQUARE, None, (1 + 1e-9, 0.5), 0, 0),
    (SQUARE, None, (1 - 1e-9, 0.5), 1, 0),
    (SQUARE, None, (-1, 0), 0, 0),
    (SQUARE, None, (-1, 1), 0, 0),
    (TRIANGLE, None, (1, 1), 1, 1),
    (TRIANGLE, None, (1, 1.000005), 1, 1),
    (TRIANGLE, None, (1, 1.00001), 1, 0),
    (TRIANGLE, None, (1, 1.00002), 0, 0),
    (BIG_TRIANGLE, None, (1000, 1000.01), 1, 0),
    (BIG_TRIANGLE, None, (1000, 1000.02), 0, 0),
    (BIG_TRIANGLE, None, (1000, 1000.000000005), 1, 1),
    (RINGS, RING_EDGES, (2, 2), 0, 0),
    (RINGS, RING_EDGES, (0.5, 2), 1, 0),
    (RINGS, RING_EDGES, (1, 2), 1, 1),
    (SQUARE, [[0, 1], [1, 2], [2, 3], [3, 0], [1, 1]], (1, 0), 1, 1),  # an edge to itself
    (SQUARE, [[0, 1], [1, 2], [2, 3], [3, 0], [1, 2]], (0.5, 0.5), 0, 0),  # an edge twice
    ([[0, 0], [2, 2]], None, (1, 1), 1, 1),  # two vertices: the segment twice
    ([[0, 0], [2, 2]], None, (1, 0.5), 0, 0),
    ([[3, 4]], None, (3, 4), 1, 1),  # one vertex: only itself
    ([[3, 4]], None, (3, 4.001), 0, 0),
    (SQUARE, None, (np.nan, 0.5), 0, 0),
    (SQUARE, None, (-np.inf, 0.5), 0, 0),
]


@pytest.mark.parametrize("nodes, edges, point, inside, on", DEFINED)
def test_defined_cases(nodes, edges, point, inside, on):
    got = zonetest([point], nodes, edges)
    assert (got[0].tolist(), got[1].tolist()) == ([bool(inside)], [bool(on)])
    got = Zone(nodes, edges).classify(np.array([point]))
    assert (got[0].tolist(), got[1].tolist()) == ([bool(inside)], [bool(on)])


def lattice_case(rng):
    """A random polygon on a small lattice, so that points fall on vertices,
    on edges and on the rays through vertices; the points: every half-step
    of the lattice, the vertices and points next to them."""
    n = int(rng.integers(1, 12))
    nodes = rng.integers(0, 7, size=(n, 2)).astype(np.float64)
    if rng.random() < 0.5:
        edges = None
    else:
        edges = rng.integers(0, n, size=(int(rng.integers(1, 16)), 2))
    grid = np.arange(-1, 8, 0.5)
    gx, gy = np.meshgrid(grid, grid)
    near = nodes + rng.choice([-1e-6, 1e-6, 0.0], size=nodes.shape)
    points = np.concatenate([np.column_stack([gx.ravel(), gy.ravel()]), nodes, near])
    return points, nodes, edges


def float_case(rng):
    """A random polygon of float vertices and points near its edges: on
    them, and off them by a few times the boundary band."""
    n = int(rng.integers(3, 40))
    nodes = rng.normal(size=(n, 2)) * rng.choice([1e-3, 1.0, 1e3])
    edges = ring_edges(n) if rng.random() < 0.5 else rng.integers(0, n, size=(n + 3, 2))
    a, b = nodes[edges[:, 0]], nodes[edges[:, 1]]
    s = rng.random((len(edges), 1))
    along = a + s * (b - a)
    normal = np.column_stack([-(b - a)[:, 1], (b - a)[:, 0]])
    offsets = [along + f * normal for f in (0.0, 1e-6, -1e-6, 1e-5, 1e-4)]
    span = np.ptp(nodes, axis=0) + 1e-9
    spread = nodes.min(axis=0) - 0.1 * span + rng.random((300, 2)) * 1.2 * span
    return np.concatenate(offsets + [spread, nodes]), nodes, edges


@pytest.mark.parametrize("seed", range(60))
def test_against_reference(seed):
    rng = np.random.default_rng(seed)
    points, nodes, edges = (lattice_case if seed % 2 == 0 else float_case)(rng)
    expected = reference(points, nodes, edges)
    got = zonetest(points, nodes, edges)
    np.testing.assert_array_equal(got[0], expected[0])
    np.testing.assert_array_equal(got[1], expected[1])
    prepared = Zone(nodes, edges).classify(points, threads=1)
    np.testing.assert_array_equal(prepared[0], expected[0])
    np.testing.assert_array_equal(prepared[1], expected[1])


def sine_star(count):
    t = 2 * np.pi * np.arange(count) / count
    r = 1 + 0.3 * np.sin(8 * t)
    return np.column_stack([r * np.cos(t), r * np.sin(t)])


@pytest.mark.parametrize("threads", [1, 2, 3, 7, None])
def test_threads_give_the_same_flags(threads):
    rng = np.random.default_rng(5)
    nodes = sine_star(1000)
    points = rng.uniform(-1.5, 1.5, size=(250_001, 2))
    points[::97] = nodes[rng.integers(0, 1000, size=len(points[::97]))]  # on vertices
    zone = Zone(nodes)
    one = zone.classify(points, threads=1)
    got = zone.classify(points, threads=threads)
    np.testing.assert_array_equal(got[0], one[0])
    np.testing.assert_array_equal(got[1], one[1])
    np.testing.assert_array_equal(zonetest(points, nodes, threads=threads)[0], one[0])
    sample = slice(0, None, 125)
    expected = reference(points[sample], nodes)
    np.testing.assert_array_equal(one[0][sample], expected[0])
    np.testing.assert_array_equal(one[1][sample], expected[1])


def octave_cases():
    """Cases for the module comparison: lattice and float polygons, the sine
    star, rings with a hole, NaN and infinite points."""
    rng = np.random.default_rng(11)
    cases = [lattice_case(rng) for _ in range(6)] + [float_case(rng) for _ in range(6)]
    star = sine_star(500)
    cases.append((rng.uniform(-1.5, 1.5, size=(5000, 2)), star, None))
    weird = np.array([[np.nan, 1], [1, np.nan], [np.inf, 2], [-np.inf, 2], [2, np.inf], [2, 2], [0.5, 2]])
    cases.append((weird, np.array(RINGS, float), np.array(RING_EDGES)))
    cases.append((weird, np.array(RINGS, float), np.zeros((0, 2), int)))  # no edges: all outside
    return cases


def test_same_flags_as_the_octave_module():
    octave_modules.require("zonetest")
    cases = octave_cases()
    arrays, script = {}, ""
    for k, (points, nodes, edges) in enumerate(cases):
        arrays["X%d" % k] = points  # (N, 2) in C order is the module's 2 x N
        arrays["node%d" % k] = nodes
        if edges is None:
            call = "zonetest(reshape(get('X%d'), 2, []), reshape(get('node%d'), 2, []))" % (k, k)
        else:
            arrays["edge%d" % k] = np.asarray(edges) + 1
            call = ("zonetest(reshape(get('X%d'), 2, []), reshape(get('node%d'), 2, []), "
                    "reshape(get('edge%d'), 2, []))") % (k, k, k)
        script += "[in, on] = %s; put('in%d', in); put('on%d', on);\n" % (call, k, k)
    out = octave_modules.run(script, arrays)
    for k, (points, nodes, edges) in enumerate(cases):
        inside, on = zonetest(points, nodes, edges)
        np.testing.assert_array_equal(inside, out["in%d" % k] == 1, err_msg="case %d" % k)
        np.testing.assert_array_equal(on, out["on%d" % k] == 1, err_msg="case %d" % k)


def unaligned(a):
    """The same values in a buffer that starts one byte off alignment."""
    raw = np.zeros(a.nbytes + 1, dtype=np.uint8)
    view = np.frombuffer(raw.data, dtype=a.dtype, count=a.size, offset=1).reshape(a.shape)
    view[...] = a
    return view


def read_only(a):
    b = a.copy()
    b.setflags(write=False)
    return b


# Ways of passing the same values: each must give the float64 C-order result.
CONVERSIONS = [
    ("float32", lambda a: a.astype(np.float32)),
    ("float16", lambda a: a.astype(np.float16)),
    ("int64", lambda a: a.astype(np.int64)),
    ("uint16", lambda a: a.astype(np.uint16)),
    ("int8", lambda a: a.astype(np.int8)),
    ("fortran", np.asfortranarray),
    ("strided", lambda a: np.repeat(a, 3, axis=0)[::3]),
    ("columns of a wider array", lambda a: np.column_stack([a, a])[:, :2]),
    ("big-endian", lambda a: a.astype(">f8")),
    ("read-only", read_only),
    ("unaligned", unaligned),
    ("list", lambda a: a.tolist()),
]


@pytest.mark.parametrize("name, convert", CONVERSIONS, ids=[c[0] for c in CONVERSIONS])
def test_every_real_array_gives_the_same_flags(name, convert):
    rng = np.random.default_rng(3)
    nodes = rng.integers(0, 9, size=(9, 2)).astype(np.float64)
    grid = np.arange(-1, 10, 1.0)
    points = np.array(np.meshgrid(grid, grid)).reshape(2, -1).T.copy()
    expected = zonetest(points, nodes)
    got_points = zonetest(convert(points), nodes)
    got_nodes = Zone(convert(nodes)).classify(points)
    for got in (got_points, got_nodes):
        np.testing.assert_array_equal(got[0], expected[0])
        np.testing.assert_array_equal(got[1], expected[1])


@pytest.mark.parametrize("dtype", [np.int8, np.uint8, np.int32, np.uint32, np.int64, np.uint64])
def test_every_integer_edge_type(dtype):
    points = np.array([[2, 2], [0.5, 2], [1, 2]])
    got = zonetest(points, RINGS, np.array(RING_EDGES, dtype=dtype))
    assert got[0].tolist() == [False, True, True] and got[1].tolist() == [False, False, True]


def test_a_contiguous_float64_input_is_read_where_it_is():
    """A read-only C-contiguous float64 array is used in place, and no array
    passed in is changed."""
    points = np.array([[0.5, 0.5], [3, 3]])
    points.setflags(write=False)
    nodes = np.array(SQUARE, dtype=np.float64)
    before = nodes.copy()
    assert zonetest(points, nodes)[0].tolist() == [True, False]
    np.testing.assert_array_equal(nodes, before)


def test_results_are_new_bool_arrays():
    inside, on = zonetest(np.zeros((0, 2)), SQUARE)
    assert inside.shape == on.shape == (0,) and inside.dtype == on.dtype == np.bool_
    inside, on = Zone(SQUARE).classify([[0.5, 0.5], [0.5, 0.5]])
    assert inside.dtype == np.bool_ and inside.flags.c_contiguous and inside.flags.writeable
    assert not np.shares_memory(inside, on)


BIG = np.array([[2 ** 53 + 1, 0]], dtype=np.int64)  # the first integer float64 cannot hold

# (what is called, exception, words of the message)
ERRORS = [
    (lambda: zonetest(np.zeros((2, 5)), SQUARE), ValueError, "points must be an (N, 2) array"),
    (lambda: zonetest(np.zeros((2, 5)), SQUARE), ValueError, "transpose"),
    (lambda: zonetest(np.zeros(4), SQUARE), ValueError, "got shape (4,)"),
    (lambda: zonetest(np.zeros((3, 2, 2)), SQUARE), ValueError, "points must be an (N, 2)"),
    (lambda: zonetest(5.0, SQUARE), ValueError, "got shape ()"),
    (lambda: zonetest([[0, 0]], np.zeros((2, 4))), ValueError, "nodes must be an (N, 2) array"),
    (lambda: zonetest([[0, 0]], np.zeros((0, 2))), ValueError, "nodes must hold at least one vertex"),
    (lambda: zonetest([[0, 0]], [[0, 0], [np.nan, 1]]), ValueError, "nodes must hold finite coordinates; row 1"),
    (lambda: zonetest([[0, 0]], [[0, 0], [np.inf, 1]]), ValueError, "nodes must hold finite"),
    (lambda: zonetest(np.zeros((1, 2), complex), SQUARE), TypeError, "points must hold real numbers"),
    (lambda: zonetest(np.zeros((1, 2), bool), SQUARE), TypeError, "got bool"),
    (lambda: zonetest(np.zeros((1, 2), np.longdouble), SQUARE), TypeError, "float128"),
    (lambda: zonetest(np.array([["a", "b"]]), SQUARE), TypeError, "points must hold real numbers"),
    (lambda: zonetest(np.array([[None, 1]]), SQUARE), TypeError, "got object"),
    (lambda: zonetest([[1, 2], [3]], SQUARE), ValueError, "points cannot be read as an array"),
    (lambda: zonetest(BIG, SQUARE), ValueError, "9007199254740993"),
    (lambda: zonetest(np.array([[2 ** 64 - 1, 0]], np.uint64), SQUARE), ValueError, "float64 cannot represent"),
    (lambda: zonetest([[0, 0]], SQUARE, [[0.0, 1.0]]), TypeError, "edges must be an integer array"),
    (lambda: zonetest([[0, 0]], SQUARE, [[True, False]]), TypeError, "edges must be an integer array"),
    (lambda: zonetest([[0, 0]], SQUARE, [[0, 4]]), ValueError, "from 0 to 3 (len(nodes) - 1); edge 0 has 4"),
    (lambda: zonetest([[0, 0]], SQUARE, [[0, 1], [-1, 0]]), ValueError, "edge 1 has -1"),
    (lambda: zonetest([[0, 0]], SQUARE, np.array([[0, 2 ** 64 - 1]], np.uint64)), ValueError, "18446744073709551615"),
    (lambda: zonetest([[0, 0]], SQUARE, np.zeros((0, 2))), TypeError, "edges must be an integer array"),
    (lambda: zonetest([[0, 0]], SQUARE, np.zeros((0, 3), int)), ValueError, "edges must be an (N, 2) array"),
    (lambda: zonetest([[0, 0]], SQUARE, [[]]), TypeError, "edges must be an integer array"),
    (lambda: zonetest([[0, 0]], SQUARE, [[0, 1, 2]]), ValueError, "edges must be an (N, 2) array"),
    (lambda: zonetest([[0, 0]], SQUARE, [0, 1]), ValueError, "edges must be an (N, 2) array"),
    (lambda: Zone(SQUARE).classify([[0, 0]], threads=0), ValueError, "threads must be at least 1"),
    (lambda: Zone(SQUARE).classify([[0, 0]], threads=-2), ValueError, "threads must be at least 1"),
    (lambda: Zone(SQUARE).classify([[0, 0]], threads=True), TypeError, "threads must be an integer"),
    (lambda: Zone(SQUARE).classify([[0, 0]], threads=2.0), TypeError, "threads must be an integer"),
    (lambda: zonetest([[0, 0]], SQUARE, threads="4"), TypeError, "threads must be an integer"),
    (lambda: Zone(SQUARE).classify(np.zeros((2, 3))), ValueError, "transpose"),
    (lambda: Zone(np.zeros((3, 3))), ValueError, "nodes must be an (N, 2) array"),
    (lambda: Zone(SQUARE, [[0, 9]]), ValueError, "edge 0 has 9"),
]


@pytest.mark.parametrize("call, error, words", ERRORS)
def test_errors(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


@pytest.mark.parametrize("edges", [np.zeros((0, 2), np.int64), np.zeros((0, 2), np.uint8), [], ()],
                         ids=["int64", "uint8", "empty list", "empty tuple"])
def test_no_edges_hold_no_point(edges):
    # As the module's zonetest(X, node, zeros(2, 0)): a polygon without edges
    # holds nothing, not even its vertices.
    points = [[0.5, 0.5], [0, 0], [1, 0.5], [np.nan, 0], [-np.inf, 0.5]]
    for inside, on in (zonetest(points, SQUARE, edges), Zone(SQUARE, edges).classify(points)):
        assert inside.tolist() == on.tolist() == [False] * 5
    zone = pickle.loads(pickle.dumps(Zone(SQUARE, edges)))
    assert len(zone) == 0 and zone.edges.shape == (0, 2) and zone.edges.dtype == np.int64
    assert zone.classify([[0.5, 0.5]])[0].tolist() == [False]


POINTS_MASK = [[0, 0], [1, 0], [0, 1], [1, 1], [0, 0], [0, 0]]


# (how the points are passed): each a masked array of the same five rows,
# masked as POINTS_MASK says; a masked point gets False, False.
MASKED_POINTS = [
    ("float64", lambda v, m: np.ma.masked_array(v, mask=m)),
    ("int32", lambda v, m: np.ma.masked_array((v * 2).astype(np.int32), mask=m)),
    ("float32, Fortran", lambda v, m: np.ma.masked_array(np.asfortranarray(v, np.float32), mask=m)),
    ("invalid", lambda v, m: np.ma.masked_invalid(np.where(m, np.nan, v))),
]


@pytest.mark.parametrize("name, make", MASKED_POINTS, ids=[c[0] for c in MASKED_POINTS])
def test_masked_points_get_no_zone(name, make):
    values = np.array([[0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [1, 0.5], [2, 2]])
    scale = 2 if name == "int32" else 1
    nodes = np.array(SQUARE) * scale
    points = make(values, POINTS_MASK)
    before = (np.ma.getdata(points).copy(), np.ma.getmaskarray(points).copy())
    keep = ~np.array(POINTS_MASK, bool).any(axis=1)
    want = zonetest(values * scale, nodes)
    for inside, on in (zonetest(points, nodes), Zone(nodes).classify(points, threads=2)):
        assert inside.tolist() == (want[0] & keep).tolist()
        assert on.tolist() == (want[1] & keep).tolist()
    np.testing.assert_array_equal(np.ma.getdata(points), before[0])  # the caller's array unchanged
    np.testing.assert_array_equal(np.ma.getmaskarray(points), before[1])
    # Nothing masked: the data, read as it is.
    unmasked = np.ma.masked_array(values, mask=False)
    np.testing.assert_array_equal(zonetest(unmasked, SQUARE)[0], zonetest(values, SQUARE)[0])


def test_masked_vertices_and_edges_are_refused():
    nodes = np.ma.masked_array(SQUARE, mask=[[0, 0], [0, 1], [0, 0], [0, 0]])
    edges = np.ma.masked_array([[0, 1], [1, 2]], mask=[[0, 0], [1, 0]])
    for call in (lambda: zonetest([[0, 0]], nodes), lambda: Zone(nodes)):
        with pytest.raises(TypeError, match=r"nodes is a masked array .*np\.ma\.compress_rows\(nodes\)"):
            call()
    for call in (lambda: zonetest([[0, 0]], SQUARE, edges), lambda: Zone(SQUARE, edges)):
        with pytest.raises(TypeError, match=r"edges is a masked array .*np\.ma\.compress_rows\(edges\)"):
            call()
    # With nothing masked they are their data.
    zone = Zone(np.ma.masked_array(SQUARE), np.ma.masked_array([[0, 1], [1, 2], [2, 3], [3, 0]]))
    assert zone.classify([[0.5, 0.5]])[0].tolist() == [True]


def test_numpy_integers_count_as_threads():
    assert Zone(SQUARE).classify([[0.5, 0.5]], threads=np.int64(2))[0].tolist() == [True]
    assert Zone(SQUARE).classify([[0.5, 0.5]], threads=10 ** 30)[0].tolist() == [True]


def test_zone_pickles_as_its_polygon():
    zone = Zone(RINGS, np.array(RING_EDGES, dtype=np.int32))
    again = pickle.loads(pickle.dumps(zone))
    np.testing.assert_array_equal(again.nodes, zone.nodes)
    np.testing.assert_array_equal(again.edges, RING_EDGES)
    points = np.random.default_rng(1).uniform(-1, 5, size=(1000, 2))
    for a, b in zip(again.classify(points), zone.classify(points)):
        np.testing.assert_array_equal(a, b)
    ring = pickle.loads(pickle.dumps(Zone(SQUARE)))
    np.testing.assert_array_equal(ring.edges, ring_edges(4))
    assert len(ring) == 4 and repr(ring) == "Zone(4 vertices, 4 edges)"


def test_zone_keeps_its_own_copy():
    nodes = np.array(SQUARE, dtype=np.float64)
    edges = ring_edges(4)
    zone = Zone(nodes, edges)
    nodes[:] = 100.0
    edges[:] = 0
    assert zone.classify([[0.5, 0.5]])[0].tolist() == [True]
    assert zone.nodes.tolist() == SQUARE and zone.edges.tolist() == ring_edges(4).tolist()
    for attribute in (zone.nodes, zone.edges):
        with pytest.raises(ValueError):
            attribute[0, 0] = 1


def test_zone_from_shapely():
    geometry = pytest.importorskip("shapely.geometry")
    hole = [(1, 1), (1, 3), (3, 3), (3, 1)]
    polygon = geometry.Polygon([(0, 0), (4, 0), (4, 4), (0, 4)], [hole])
    zone = Zone.from_shapely(polygon)
    assert len(zone.nodes) == 8 and len(zone) == 8  # closing vertices dropped
    points = np.array([[2, 2], [0.5, 2], [1, 2], [5, 5]])
    assert zone.classify(points)[0].tolist() == [False, True, True, False]
    assert zone.classify(points)[1].tolist() == [False, False, True, False]
    far = geometry.Polygon([(10, 10), (12, 10), (12, 12)])
    multi = Zone.from_shapely(geometry.MultiPolygon([polygon, far]))
    assert multi.classify([[11.5, 10.5], [2, 2], [0.5, 0.5]])[0].tolist() == [True, False, True]
    np.testing.assert_array_equal(multi.edges[8:], [[8, 9], [9, 10], [10, 8]])
    with pytest.raises(TypeError, match="Polygon or MultiPolygon"):
        Zone.from_shapely(geometry.LineString([(0, 0), (1, 1)]))
    with pytest.raises(ValueError, match="empty"):
        Zone.from_shapely(geometry.Polygon())


def test_package_surface():
    assert set(softzone.__all__) >= {"Zone", "zonetest", "softdens", "softstat"}
    assert softzone.BOUNDARY_TOLERANCE == 1.2207e-5
    for function in (softzone.zonetest, softzone.softdens, softzone.softstat, Zone.classify,
                     Zone.from_shapely):
        assert "Example" in function.__doc__


def test_one_zone_from_many_python_threads():
    """The GIL is released while a batch is classified, so several Python
    threads query one zone at once; each gets the flags of a lone call."""
    import concurrent.futures

    zone = Zone(sine_star(2000))
    batches = [np.random.default_rng(k).uniform(-1.5, 1.5, size=(60_000, 2)) for k in range(8)]
    alone = [zone.classify(b, threads=1) for b in batches]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda b: zone.classify(b, threads=2), batches))
    for (a_in, a_on), (t_in, t_on) in zip(alone, together):
        np.testing.assert_array_equal(a_in, t_in)
        np.testing.assert_array_equal(a_on, t_on)
