"""softzone.dask on a local cluster of worker processes on 127.0.0.1.

One cluster of two single-threaded worker processes serves the module; it
listens on 127.0.0.1 only, through the three settings the README and
docs/dask.md give (host alone leaves the HTTP servers of the scheduler and the
workers on every interface), which a test checks, and the fixture
checks, when it closes, that every process it started has ended. Results are
compared with the single-process calls on the same values, bit for bit.
"""

import logging
import math
import multiprocessing.resource_tracker
import os
import signal
import time

import numpy as np
import psutil
import pytest

import dask
import dask.array as da

distributed = pytest.importorskip("distributed")

import softzone  # noqa: E402
import softzone.dask as szd  # noqa: E402

# This Dask's Tornado warns when the cluster starts its event loop.
pytestmark = pytest.mark.filterwarnings(
    "ignore:make_current is deprecated; start the event loop first:DeprecationWarning"
)


def listening_addresses(pids):
    """The local addresses on which the given processes listen."""
    return {
        c.laddr.ip
        for c in psutil.net_connections("inet")
        if c.status == psutil.CONN_LISTEN and c.pid in pids
    }


@pytest.fixture(scope="module")
def client():
    """A client of two single-threaded worker processes, ended with the module."""
    me = psutil.Process()
    cluster = distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address="127.0.0.1:0",
        worker_dashboard_address="127.0.0.1:0",
        silence_logs=logging.CRITICAL,
    )
    client = distributed.Client(cluster)
    try:
        yield client
    finally:
        client.close()
        cluster.close()
        # The spawn start method leaves its resource tracker running until
        # the interpreter exits; end it here, as every process we started.
        multiprocessing.resource_tracker._resource_tracker._stop()
        deadline = time.monotonic() + 10
        while me.children(recursive=True) and time.monotonic() < deadline:
            time.sleep(0.05)
        left = me.children(recursive=True)
        for p in left:
            p.kill()
        assert not left, "processes left running: %s" % [p.cmdline() for p in left]


def sine_star(n, holes=0):
    """A star r = 1 + 0.3 sin 8t with n vertices, and `holes` square holes of 4 edges."""
    t = np.linspace(0, 2 * np.pi, n, endpoint=False)
    r = 1 + 0.3 * np.sin(8 * t)
    nodes = [np.column_stack([r * np.cos(t), r * np.sin(t)])]
    k = np.arange(n)
    edges = [np.column_stack([k, (k + 1) % n])]
    for h in range(holes):
        c = np.array([-0.5 + 0.25 * (h % 5), -0.5 + 0.25 * (h // 5)])
        square = c + 0.08 * np.array([[-1, -1], [1, -1], [1, 1], [-1, 1]])
        first = sum(len(v) for v in nodes)
        nodes.append(square)
        q = first + np.arange(4)
        edges.append(np.column_stack([q, np.roll(q, -1)]))
    return softzone.Zone(np.concatenate(nodes), np.concatenate(edges))


def comb(teeth):
    """A comb of `teeth` teeth: every horizontal line through the teeth crosses 2 * teeth edges,
    so that each point costs about a microsecond."""
    xs = []
    for i in range(teeth):
        xs += [(2 * i, 0.0), (2 * i, 1.0), (2 * i + 1, 1.0), (2 * i + 1, 0.0)]
    xs = [(0.0, -1.0)] + xs[1:-1] + [(2 * teeth - 1.0, -1.0)]
    return softzone.Zone(np.array(xs))


def random_points(zone, n, seed):
    """n points uniform over the zone's bounding box grown by 10%, with the vertices
    themselves and points on edges' midpoints among them (the boundary band)."""
    rng = np.random.default_rng(seed)
    lo, hi = zone.nodes.min(axis=0), zone.nodes.max(axis=0)
    pad = 0.1 * (hi - lo)
    pts = rng.uniform(lo - pad, hi + pad, size=(n, 2))
    e = zone.edges
    m = min(n // 4, len(e))
    pts[:m] = zone.nodes[e[:m, 0]]
    pts[m : 2 * m] = 0.5 * (zone.nodes[e[:m, 0]] + zone.nodes[e[:m, 1]])
    pts[2 * m] = np.nan
    return pts


ZONES = {
    "star": lambda: sine_star(1000),
    "star with holes": lambda: sine_star(400, holes=12),
}


@pytest.mark.parametrize("zone_name", ZONES)
@pytest.mark.parametrize(
    "make",
    [
        pytest.param(lambda p: da.from_array(p, chunks=(997, 2)), id="even chunks"),
        pytest.param(lambda p: da.from_array(p, chunks=((1, 4000, 999, 5000),) + ((2,),)), id="uneven"),
        pytest.param(lambda p: da.from_array(p, chunks=(2500, 1)), id="columns split"),
        pytest.param(
            lambda p: da.concatenate(
                [da.from_delayed(dask.delayed(np.copy)(b), shape=(np.nan, 2), dtype=float) for b in np.split(p, 4)]
            ),
            id="unknown chunk sizes",
        ),
        pytest.param(lambda p: da.from_array(p.astype(np.float32), chunks=3000), id="float32"),
    ],
)
def test_identical_to_single_process(client, zone_name, make):
    zone = ZONES[zone_name]()
    pts = random_points(zone, 10000, seed=len(zone))
    darr = make(pts)
    inside, on = szd.classify(darr, zone)
    assert inside.dtype == bool and on.dtype == bool
    got_in, got_on = client.compute([inside, on], sync=True)
    want_in, want_on = zone.classify(np.asarray(darr.compute()))
    np.testing.assert_array_equal(got_in, want_in)
    np.testing.assert_array_equal(got_on, want_on)
    # the same as zonetest from scratch, and the boundary band is exercised
    ref_in, ref_on = softzone.zonetest(pts.astype(darr.dtype), zone.nodes, zone.edges)
    np.testing.assert_array_equal(got_in, ref_in)
    assert got_on.any() and got_in.any() and not got_in.all()


def test_masked_chunks_leave_their_masked_points_out(client):
    """Blocks that are masked arrays reach the workers as such: a point with a
    masked coordinate gets False, False, the others their single-process flags."""
    zone = sine_star(1000)
    pts = random_points(zone, 10000, seed=3)
    darr = da.ma.masked_greater(da.from_array(pts, chunks=(3000, 2)), 1.0)
    got_in, got_on = client.compute(list(szd.classify(darr, zone)), sync=True)
    keep = ~(pts > 1.0).any(axis=1)
    want_in, want_on = zone.classify(pts)
    assert not keep.all() and (want_in & ~keep).any()
    np.testing.assert_array_equal(got_in, want_in & keep)
    np.testing.assert_array_equal(got_on, want_on & keep)


def test_scattered_zone_and_generated_points(client):
    """A zone scattered to every worker beforehand; points generated on the workers."""
    zone = sine_star(1000, holes=3)
    future = client.scatter(zone, broadcast=True)
    pts = da.random.RandomState(7).uniform(-1.5, 1.5, size=(20000, 2), chunks=(3000, 2))
    inside, on = szd.classify(pts, future)
    got_in, got_on = client.compute([inside, on], sync=True)
    want_in, want_on = zone.classify(client.compute(pts, sync=True))
    np.testing.assert_array_equal(got_in, want_in)
    np.testing.assert_array_equal(got_on, want_on)


def test_zone_is_one_key_of_the_graph(client):
    """The zone is one task of the graph, every block depends on it, and no block's task
    carries the zone; each worker that ran blocks holds it once, under that key."""
    zone = sine_star(2000)
    pts = da.random.RandomState(3).uniform(-1.5, 1.5, size=(40000, 2), chunks=(2000, 2))
    inside, on = szd.classify(pts, zone)
    graph = dict(inside.__dask_graph__())
    holders = [k for k, v in graph.items() if isinstance(v, softzone.Zone)]
    assert holders == [szd.shared_zone(zone).key]
    key = holders[0]

    def holds_zone(task):
        if isinstance(task, softzone.Zone):
            return True
        if isinstance(task, (tuple, list)):
            return any(holds_zone(t) for t in task)
        return False

    blocks = [v for k, v in graph.items() if isinstance(k, tuple) and k[0].startswith("softzone-classify")]
    assert len(blocks) == pts.numblocks[0]
    assert all(key in dask.core.get_dependencies(graph, task=t) for t in blocks)
    assert not any(holds_zone(t) for t in blocks)

    # the same polygon is the same key; computed, each worker received it at most once
    assert szd.shared_zone(softzone.Zone(zone.nodes, zone.edges)).key == key
    got_in, _ = client.compute([inside, on], sync=True)
    np.testing.assert_array_equal(got_in, zone.classify(client.compute(pts, sync=True))[0])
    received = client.run(
        lambda dask_worker: sum(key in t["keys"] for t in dask_worker.transfer_incoming_log)
    )
    assert all(n <= 1 for n in received.values()), received


def test_nothing_runs_until_computed(client):
    """classify only builds the graph: points whose making raises are not made."""

    def fail():
        raise RuntimeError("computed too early")

    pts = da.from_delayed(dask.delayed(fail)(), shape=(10, 2), dtype=float)
    inside, on = szd.classify(pts, sine_star(100))
    assert isinstance(inside, da.Array) and isinstance(on, da.Array)
    with pytest.raises(RuntimeError, match="computed too early"):
        client.compute(inside, sync=True)


@pytest.mark.parametrize(
    "points, zone, error, match",
    [
        (da.zeros((10, 3), chunks=5), "zone", ValueError, r"\(N, 2\).*\(10, 3\)"),
        (da.zeros((10,), chunks=5), "zone", ValueError, r"\(N, 2\)"),
        (da.zeros((2, 10), chunks=5), "zone", ValueError, r"\(N, 2\).*\(2, 10\)"),
        (da.zeros((10, 2), dtype=complex, chunks=5), "zone", TypeError, "real numbers"),
        (da.zeros((10, 2), dtype=bool, chunks=5), "zone", TypeError, "real numbers"),
        (da.zeros((10, 2), chunks=5), [[0, 0], [1, 0], [0, 1]], TypeError, "softzone.Zone"),
    ],
)
def test_bad_arguments_fail_at_once(points, zone, error, match):
    with pytest.raises(error, match=match):
        szd.classify(points, sine_star(10) if zone == "zone" else zone)


@pytest.mark.parametrize(
    "bad_block, error, match",
    [
        (lambda: np.zeros((500, 3)), ValueError, r"block 1 of points: .*\(N, 2\)"),
        (lambda: np.zeros((500, 2), dtype=complex), TypeError, r"block 1 of points"),
        (lambda: np.array([["a", "b"]] * 500), TypeError, r"block 1 of points"),
    ],
)
def test_bad_block_on_a_worker(client, bad_block, error, match):
    """A block whose values break the rules only on the worker (its declared shape and
    dtype are fine): the caller gets the error naming the block, and the cluster keeps
    serving with the same worker processes."""
    pids = client.run(os.getpid)
    zone = sine_star(500)
    good = np.random.default_rng(1).uniform(-1.5, 1.5, size=(1000, 2))
    pts = da.concatenate(
        [
            da.from_array(good, chunks=1000),
            da.from_delayed(dask.delayed(bad_block)(), shape=(500, 2), dtype=float),
        ]
    )
    inside, on = szd.classify(pts, zone)
    with pytest.raises(error, match=match):
        client.compute([inside, on], sync=True)
    after_in, _ = client.compute(szd.classify(da.from_array(good, chunks=250), zone), sync=True)
    np.testing.assert_array_equal(after_in, zone.classify(good)[0])
    assert client.run(os.getpid) == pids


_erf = np.frompyfunc(math.erf, 1, 1)


def histogram_integral(kind, limits, values, mean, C, abstol=1e-300):
    """A stand-in for the package's vectorised exact integrals, with their calling
    convention: the integral of a histogram times the normal density by the erf closed
    form, its error bound and status, shaped like the broadcast of mean and C."""
    if kind != "histogram":
        raise ValueError("kind must be 'histogram'")
    mean, C = np.broadcast_arrays(np.asarray(mean, float), np.asarray(C, float))
    if not (C > 0).all():
        raise ValueError("C must be positive and finite")
    s = np.sqrt(2 * C)
    total = np.zeros(mean.shape)
    for k, v in enumerate(values):
        hi = np.asarray(_erf((limits[k + 1] - mean) / s), float)
        lo = np.asarray(_erf((limits[k] - mean) / s), float)
        total += v * 0.5 * (hi - lo)
    bound = np.full(mean.shape, 1e-15)
    return total, bound, (bound > abstol).astype(np.int32)


LIMITS = [0.0, 0.5, 1.2, 2.0, 3.1, 4.0]
HEIGHTS = [0.2, 0.5, 0.3, 0.1, 0.4]


@pytest.mark.parametrize(
    "mean, C",
    [
        pytest.param(
            da.from_array(np.linspace(-3, 7, 300).reshape(300, 1), chunks=(70, 1)),
            da.from_array(np.geomspace(1e-3, 1e2, 40).reshape(1, 40), chunks=(1, 16)),
            id="column x row",
        ),
        pytest.param(da.linspace(-3, 7, 1001, chunks=250), 0.3, id="dask x number"),
        pytest.param(np.linspace(-3, 7, 50), da.from_array(np.full((4, 50), 0.7), chunks=(2, 25)), id="numpy x dask"),
        pytest.param(1.7, 0.3, id="numbers"),
    ],
)
def test_normals_identical_to_single_process(client, mean, C):
    value, bound, status = szd.apply_normals(histogram_integral, "histogram", LIMITS, HEIGHTS, mean, C)
    mean_values, C_values = np.asarray(mean), np.asarray(C)
    want = histogram_integral("histogram", np.array(LIMITS), np.array(HEIGHTS), mean_values, C_values)
    assert value.shape == want[0].shape and status.dtype == np.int32
    got = client.compute([value, bound, status], sync=True)
    for g, w in zip(got, want):
        np.testing.assert_array_equal(g, w)
    # one normal density by hand, from the erf closed form
    m = float(np.broadcast_to(mean_values, want[0].shape).flat[-1])
    c = float(np.broadcast_to(C_values, want[0].shape).flat[-1])
    plain = sum(v * 0.5 * (math.erf((b - m) / math.sqrt(2 * c)) - math.erf((a - m) / math.sqrt(2 * c)))
                for a, b, v in zip(LIMITS, LIMITS[1:], HEIGHTS))
    assert abs(got[0].flat[-1] - plain) <= 1e-15


def test_normals_density_is_one_key_and_errors(client):
    """The density goes into the graph once; a bad density fails at once; a block of C
    that the function rejects fails when computed, naming the block; the cluster keeps serving."""
    mean = da.linspace(-1, 5, 400, chunks=100)
    value, _, _ = szd.apply_normals(histogram_integral, "histogram", LIMITS, HEIGHTS, mean, 0.5)
    graph = dict(value.__dask_graph__())
    shared = [k for k in graph if isinstance(k, str) and k.startswith("softzone-density-")]
    assert len(shared) == 1
    blocks = [k for k in graph if isinstance(k, tuple) and k[0].startswith("softzone-normals-")]
    assert len(blocks) == 4
    assert all(shared[0] in dask.core.get_dependencies(graph, k) for k in blocks)

    with pytest.raises(ValueError, match="kind must be"):
        szd.apply_normals(histogram_integral, "linear", LIMITS, HEIGHTS, mean, 0.5)
    C = da.concatenate([da.full(300, 0.5, chunks=100), da.full(100, -1.0, chunks=100)])
    bad, _, _ = szd.apply_normals(histogram_integral, "histogram", LIMITS, HEIGHTS, mean, C)
    with pytest.raises(ValueError, match=r"block \(3,\) of the normal densities: C must be positive"):
        client.compute(bad, sync=True)
    np.testing.assert_array_equal(client.compute(value, sync=True),
                                  histogram_integral("histogram", LIMITS, HEIGHTS, mean.compute(), 0.5)[0])


@pytest.mark.parametrize(
    "name, extra",
    [
        ("softintegral", ()),
        ("softmoment", (1.0, 0.0, da.from_array(np.array([0.0, 1.0, 2.0, 2.5]), chunks=2))),
        ("softposterior", ()),
    ],
)
def test_package_integrals_identical_to_single_process(client, name, extra):
    """The package's exact integrals over dask arrays: every result identical to the
    single-process call on the same broadcast values."""
    mean = da.from_array(np.linspace(-3, 7, 60).reshape(60, 1), chunks=(25, 1))
    C = da.from_array(np.geomspace(1e-3, 1e2, 4).reshape(1, 4), chunks=(1, 2))
    lazy = getattr(szd, name)("linear", LIMITS, HEIGHTS + [0.25], mean, C, *extra, RelTol=1e-12)
    want = getattr(softzone, name)("linear", LIMITS, HEIGHTS + [0.25], np.asarray(mean), np.asarray(C),
                                   *(np.asarray(e) for e in extra), RelTol=1e-12)
    assert type(lazy) is type(want) and len(lazy) == len(want)
    got = client.compute(list(lazy), sync=True)
    for g, w in zip(got, want):
        assert g.shape == w.shape and g.dtype == w.dtype
        np.testing.assert_array_equal(g, w)


def test_worker_killed_mid_computation(client):
    """SIGKILL of the worker process holding most finished blocks while the computation
    runs: the blocks it held are computed again, the result is complete and identical,
    and a new worker process takes its place."""
    zone = comb(300)
    pts = da.random.RandomState(11).uniform(-0.5, 600.5, size=(1_600_000, 2), chunks=(40_000, 2))
    pts = da.concatenate([pts[:, :1], da.random.RandomState(12).uniform(-1.1, 1.1, size=(1_600_000, 1), chunks=(40_000, 1))], axis=1)
    inside, on = szd.classify(pts, zone)
    pids = client.run(os.getpid)
    futures = client.compute([inside, on])

    deadline = time.monotonic() + 30
    victim = None
    while victim is None and time.monotonic() < deadline:
        held = {
            w: sum(1 for k in keys if "softzone-classify" in str(k))
            for w, keys in client.has_what().items()
        }
        busy = [w for w, n in held.items() if n >= 2]
        if busy:
            victim = max(busy, key=held.get)
        else:
            time.sleep(0.01)
    assert victim is not None, "no worker finished a block in time"
    assert not all(f.done() for f in futures), "the computation ended before the kill"
    os.kill(pids[victim], signal.SIGKILL)

    got_in, got_on = client.gather(futures)
    want_in, want_on = zone.classify(client.compute(pts, sync=True))
    np.testing.assert_array_equal(got_in, want_in)
    np.testing.assert_array_equal(got_on, want_on)
    assert want_in.any() and not want_in.all()

    client.wait_for_workers(2, timeout=30)
    now = client.run(os.getpid)
    assert len(now) == 2 and pids[victim] not in now.values()
    assert not psutil.pid_exists(pids[victim]) or psutil.Process(pids[victim]).status() == psutil.STATUS_ZOMBIE


def test_cluster_listens_on_loopback_only(client):
    pids = {os.getpid()} | set(client.run(os.getpid).values())
    assert listening_addresses(pids) == {"127.0.0.1"}


@pytest.fixture
def example(client):
    """The out-of-core example's module, importable here and on every worker (a worker
    that cannot import a task's function fails to read the task, and distributed then
    waits for ever instead of raising)."""
    import importlib
    import sys

    folder = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "examples"))

    def add_path(folder=folder):
        if folder not in sys.path:
            sys.path.insert(0, folder)

    add_path()
    client.run(add_path)
    yield importlib.import_module("dask_out_of_core")


@pytest.mark.parametrize("source", ["zarr", "npy"])
def test_out_of_core_example(client, example, tmp_path, source):
    """The example's round trip on a small cloud: points to a zarr store or .npy files,
    masks back to zarr, identical to classifying all points at once."""
    zone = example.square_with_hole()
    count, chunk = 30_000, 7_000
    if source == "zarr":
        example.make_points_zarr(str(tmp_path / "points.zarr"), count, chunk)
        points = da.from_zarr(str(tmp_path / "points.zarr"))
    else:
        assert example.make_points_npy(str(tmp_path / "npy"), count, chunk) == count
        assert len(os.listdir(tmp_path / "npy")) == 5
        points = example.points_from_npy(str(tmp_path / "npy"))
    assert points.chunks[0] == (7000, 7000, 7000, 7000, 2000)
    inside, on = example.write_masks(points, zone, str(tmp_path))
    assert inside.chunks == (chunk,) and inside.dtype == bool
    want_in, want_on = zone.classify(client.compute(example.random_points(count, chunk), sync=True))
    np.testing.assert_array_equal(inside[:], want_in)
    np.testing.assert_array_equal(on[:], want_on)
    assert 0.4 < want_in.mean() < 0.65
