"""Fuzzing the argument conversion: arrays of every dtype, shape, order and
stride, with NaN, infinities, huge values and empty dimensions, through every
entry. Every call must end with results of the right shape and type or with a
TypeError, ValueError or MemoryError, and whatever numpy's float64 view of the
input is, the results must be those of passing that view."""
import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

from softzone import Zone, inzone, softdens, softstat, zonetest

settings.register_profile(
    "softzone", max_examples=300, deadline=None, derandomize=True, database=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])
settings.load_profile("softzone")

CLEAN_ERRORS = (TypeError, ValueError, MemoryError)

DTYPES = st.one_of(
    hnp.floating_dtypes(sizes=(16, 32, 64), endianness="="),
    hnp.floating_dtypes(sizes=(64,), endianness=">"),
    hnp.integer_dtypes(), hnp.unsigned_integer_dtypes(), hnp.boolean_dtypes(),
    hnp.complex_number_dtypes(), st.just(np.dtype(np.longdouble)), st.just(np.dtype(object)))


@st.composite
def arrays(draw, shape=None):
    """An array of any dtype and shape (mostly (N, 2)), in C or Fortran order
    or as a strided view of a larger one."""
    dtype = draw(DTYPES)
    if shape is None:
        shape = draw(st.one_of(
            st.tuples(st.integers(0, 40), st.just(2)),
            hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=5)))
    elements = None
    if dtype.kind == "f":
        elements = st.floats(allow_nan=True, allow_infinity=True, width=8 * min(dtype.itemsize, 8))
    elif dtype.kind == "O":
        elements = st.sampled_from([1.0, None, "x"])
    a = draw(hnp.arrays(dtype, shape, elements=elements))
    layout = draw(st.sampled_from(["c", "fortran", "strided", "reversed"]))
    if layout == "fortran":
        a = np.asfortranarray(a)
    elif layout == "strided" and a.ndim >= 1:
        a = np.repeat(a, 2, axis=0)[::2]
    elif layout == "reversed" and a.ndim >= 1:
        a = a[::-1]
    return a


def float64_view(a):
    """The values the package must read, when it reads them at all."""
    return np.ascontiguousarray(a, dtype=np.float64)


def check_flags(result, count):
    inside, on = result
    assert inside.shape == on.shape == (count,)
    assert inside.dtype == on.dtype == np.bool_
    assert not np.any(on & ~inside)  # a point on the boundary is inside


NODES = np.array([[0, 0], [3, 0], [3, 2], [0, 2], [1, 0.5], [2, 0.5], [2, 1.5]])
EDGES = np.array([[0, 1], [1, 2], [2, 3], [3, 0], [4, 5], [5, 6], [6, 4]])


@given(arrays())
def test_points_of_any_kind(points):
    try:
        result = zonetest(points, NODES, EDGES)
    except CLEAN_ERRORS:
        return
    check_flags(result, points.shape[0])
    expected = zonetest(float64_view(points), NODES, EDGES)
    np.testing.assert_array_equal(result[0], expected[0])
    np.testing.assert_array_equal(result[1], expected[1])


@given(arrays(), st.integers(0, 30))
def test_nodes_of_any_kind(nodes, seed):
    points = np.random.default_rng(seed).uniform(-2, 6, size=(50, 2))
    try:
        zone = Zone(nodes)
    except CLEAN_ERRORS:
        return
    check_flags(zone.classify(points), 50)
    assert zone.nodes.shape == (nodes.shape[0], 2) and np.all(np.isfinite(zone.nodes))


@given(arrays(), st.integers(1, 8))
def test_edges_of_any_kind(edges, vertex_count):
    nodes = NODES[:vertex_count] if vertex_count <= len(NODES) else NODES
    points = np.array([[1.5, 1.0], [0.5, 0.5], [np.nan, 1.0]])
    try:
        result = zonetest(points, nodes, edges)
    except CLEAN_ERRORS:
        return
    check_flags(result, 3)
    assert edges.dtype.kind in "iu" and edges.shape[1] == 2
    if edges.size == 0:  # no edges hold no point
        assert not result[0].any() and not result[1].any()
    else:
        assert edges.min() >= 0


@given(st.one_of(st.integers(0, 5000), st.integers(2 ** 42, 2 ** 56)),
       st.sampled_from([np.float64, np.int8, np.bool_]))
def test_huge_broadcast_inputs(count, dtype):
    """A stride-0 view can claim any number of points: the call converts it
    or refuses it cleanly (a MemoryError for counts no machine holds; counts
    in between are left out, as they would take the machine's memory)."""
    points = np.broadcast_to(np.zeros((1, 2), dtype=dtype), (count, 2))
    try:
        result = Zone(NODES, EDGES).classify(points, threads=2)
    except CLEAN_ERRORS:
        return
    check_flags(result, count)


RING_X = np.array([0, 3, 3, 0, np.nan, 1, 2, 2, 1])
RING_Y = np.array([0, 0, 2, 2, np.nan, 0.5, 0.5, 1.5, 1.5])


def check_inzone(result, shape):
    inside, on = result
    assert np.shape(inside) == np.shape(on) == shape
    assert inside.dtype == on.dtype == np.bool_
    assert not np.any(on & ~inside)


@given(arrays(), arrays())
def test_inzone_points_of_any_kind(x, y):
    """x and y of any dtype, shape and layout: results of their broadcast
    shape, and those of their float64 values, or a clean error."""
    try:
        result = inzone(x, y, RING_X, RING_Y, threads=2)
    except CLEAN_ERRORS:
        return
    shape = np.broadcast_shapes(x.shape, y.shape)
    check_inzone(result, shape)
    expected = inzone(float64_view(x), float64_view(y), RING_X, RING_Y, threads=1)
    np.testing.assert_array_equal(result[0], expected[0])
    np.testing.assert_array_equal(result[1], expected[1])


@given(arrays(), arrays(), st.integers(0, 30))
def test_inzone_vertices_of_any_kind(xv, yv, seed):
    """xv and yv of any dtype, shape and layout: the flags of their float64
    values as vectors, or a clean error; NaN and infinities included."""
    x, y = np.random.default_rng(seed).uniform(-2, 6, size=(2, 7, 5))
    try:
        result = inzone(x, y, xv, yv)
    except CLEAN_ERRORS:
        return
    check_inzone(result, (7, 5))
    assert xv.size == yv.size and (xv.ndim <= 1 or min(xv.shape) <= 1)
    expected = inzone(x, y, float64_view(xv).ravel(), float64_view(yv).ravel())
    np.testing.assert_array_equal(result[0], expected[0])
    np.testing.assert_array_equal(result[1], expected[1])


@given(st.one_of(st.integers(0, 5000), st.integers(2 ** 42, 2 ** 56)),
       st.sampled_from([np.float64, np.int8, np.bool_]))
def test_inzone_huge_broadcast_inputs(count, dtype):
    """A stride-0 view of any length: converted, or refused cleanly."""
    x = np.broadcast_to(np.zeros(1, dtype=dtype), (count,))
    try:
        result = inzone(x, 1.0, RING_X, RING_Y, threads=2)
    except CLEAN_ERRORS:
        return
    check_inzone(result, (count,))


SOFT_VALUES = st.one_of(
    st.floats(allow_nan=True, allow_infinity=True), st.integers(-5, 200), st.booleans(),
    st.complex_numbers(max_magnitude=10), st.text(max_size=2), st.none(),
    st.lists(st.floats(-10, 10), max_size=6), arrays())
GOOD = [1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-6, 1e-6]


@given(st.lists(st.tuples(st.integers(0, 7), SOFT_VALUES), max_size=3))
def test_softdens_of_any_arguments(changes):
    args = list(GOOD)
    for position, value in changes:
        args[position] = value
    try:
        value, err, status = softdens(*args)
    except CLEAN_ERRORS:
        return
    assert type(value) is float and type(err) is float and status in (0, 1)


@given(st.lists(st.tuples(st.integers(0, 10), SOFT_VALUES), max_size=3))
def test_softstat_of_any_arguments(changes):
    args = GOOD[:6] + [1.0, 0.0, 2.0] + GOOD[6:]
    for position, value in changes:
        args[position] = value
    try:
        value, err, status = softstat(*args)
    except CLEAN_ERRORS:
        return
    assert type(value) is float and type(err) is float and status in (0, 1)


@pytest.mark.parametrize("threads", [None, 1, 2, 64])
def test_empty_batches(threads):
    check_flags(Zone(NODES).classify(np.zeros((0, 2)), threads=threads), 0)
    check_flags(zonetest(np.empty((0, 2), dtype=np.int8), NODES, threads=threads), 0)
    check_inzone(inzone(np.zeros((0, 3)), 0.0, RING_X, RING_Y, threads=threads), (0, 3))
