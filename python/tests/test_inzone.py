"""inzone: Octave's inpolygon rules bit for bit, against a plain numpy
transcription of inpolygon's loop and against Octave's inpolygon itself
through octave-cli; results shaped like x and y, broadcasting, every kind of
input array, the errors, the core's threads and the GIL."""
import os
import subprocess
import sys

import numpy as np
import pytest

import octave_modules
import softzone
from softzone import inzone

NAN, INF = np.nan, np.inf
SQUARE_WITH_HOLE = ([0, 4, 4, 0, NAN, 1, 3, 3, 1], [0, 0, 4, 4, NAN, 1, 1, 3, 3])


def inpolygon_numpy(x, y, xv, yv):
    """Octave's inpolygon.m written out with numpy over float64 arrays, each
    operation rounded as Octave rounds it, for every ring of the NaN-separated
    vertex vectors: each ring is inpolygon's loop (i over the vertices, j the
    one before), and the rings combine with on by or and the crossings by
    parity, which is what inpolygon gives for the rings one after another."""
    x, y = np.broadcast_arrays(np.asarray(x, np.float64), np.asarray(y, np.float64))
    xv = np.asarray(xv, np.float64).ravel()
    yv = np.asarray(yv, np.float64).ravel()
    odd = np.zeros(x.shape, bool)
    on = np.zeros(x.shape, bool)
    k = 0
    with np.errstate(all="ignore"):
        while k < len(xv):
            if np.isnan(xv[k]):
                k += 1
                continue
            last = k
            while last + 1 < len(xv) and not np.isnan(xv[last + 1]):
                last += 1
            j = last
            for i in range(k, last + 1):
                delta_xv = xv[j] - xv[i]
                delta_yv = yv[j] - yv[i]
                distance = delta_xv * (y - yv[i]) - (x - xv[i]) * delta_yv
                odd ^= ((((yv[i] <= y) & (y < yv[j])) | ((yv[j] <= y) & (y < yv[i])))
                        & (0 < distance * delta_yv))
                on |= ((((yv[i] <= y) & (y <= yv[j])) | ((yv[j] <= y) & (y <= yv[i])))
                       & (((xv[i] <= x) & (x <= xv[j])) | ((xv[j] <= x) & (x <= xv[i])))
                       & ((distance == 0) | (delta_xv == 0)))
                j = i
            k = last + 1
    return odd | on, on


def assert_as_inpolygon(x, y, xv, yv, what="", threads=None):
    got = inzone(x, y, xv, yv, threads=threads)
    want = inpolygon_numpy(x, y, xv, yv)
    for g, w, name in zip(got, want, ("inside", "on")):
        bad = np.flatnonzero(np.asarray(g).ravel() != w.ravel())
        assert bad.size == 0, "%s: %s differs at %d points, first (%r, %r)" % (
            what, name, bad.size, np.ravel(np.broadcast_to(x, w.shape))[bad[0]],
            np.ravel(np.broadcast_to(y, w.shape))[bad[0]])


# (xv, yv, x, y, inside, on): cases whose answers are Octave 7.3's inpolygon
# (for several rings: its answers per ring, combined).
KNOWN = [
    ([-1, -1, 1, 1], [-1, 1, 1, -1], 1, 1, True, True),    # inpolygon's own test
    ([-1, -1, 1, 1], [-1, 1, 1, -1], 0, 0, True, False),
    ([-1, -1, 1, 1], [-1, 1, 1, -1], 2, 0, False, False),
    (*SQUARE_WITH_HOLE, 2, 2, False, False),                # in the hole
    (*SQUARE_WITH_HOLE, 0.5, 2, True, False),
    (*SQUARE_WITH_HOLE, 1, 2, True, True),                  # on the hole's edge
    ([0, 1, 1, 0], [0, 0, NAN, 1], 0.5, 0.5, False, False),  # NaN in yv opens the ring
    # Left of an edge's box, where a crossing by the box alone is not
    # inpolygon's: the rounded cross product is 0 ...
    ([1e-20, 1, 2], [1e-20, -1, 2], 0, 0, True, False),
    ([0.3, 10.5, 20], [0.2, -5, 30], np.nextafter(0.3, -1), np.nextafter(0.2, -1), True, False),
    # ... or its product with dy underflows.
    ([0, 0, 1], [0, 0.5, 0.25], -5e-324, 0.25, True, False),
    ([0, 1, 1, 0], [0, 0, 1, 1], NAN, 0.5, False, False),
    ([], [], 0, 0, False, False),
]


@pytest.mark.parametrize("xv, yv, x, y, inside, on", KNOWN)
def test_known_points(xv, yv, x, y, inside, on):
    got = inzone(x, y, xv, yv)
    assert (bool(got[0]), bool(got[1])) == (inside, on)
    assert_as_inpolygon(x, y, xv, yv, "known point")


def random_rings(rng):
    """One to three rings of random vertices at a random scale (tiny ones
    included, where the products underflow), NaN between them."""
    scale = 10.0 ** rng.choice([-310, -160, -3, 0, 5, 150])
    xv, yv = [], []
    for r in range(int(rng.integers(1, 4))):
        if r:
            xv.append(NAN)
            yv.append(NAN)
        n = int(rng.integers(1, 25))
        xv.extend(scale * rng.normal(size=n) + scale * rng.integers(-2, 3))
        yv.extend(scale * rng.normal(size=n))
    return np.array(xv), np.array(yv)


def points_for(rng, xv, yv):
    """Random points over the rings' box, every vertex, edge midpoints, and
    every vertex moved by up to two units in the last place each way."""
    fx, fy = xv[np.isfinite(xv)], yv[np.isfinite(yv)]
    lo, hi = min(fx.min(), fy.min()), max(fx.max(), fy.max())
    pad = 0.25 * (hi - lo) + 1e-300
    x = list(rng.uniform(lo - pad, hi + pad, 300))
    y = list(rng.uniform(lo - pad, hi + pad, 300))
    for vx, vy in zip(fx, fy):
        for i in range(-2, 3):
            for j in range(-2, 3):
                px, py = vx, vy
                for _ in range(abs(i)):
                    px = np.nextafter(px, np.sign(i) * INF)
                for _ in range(abs(j)):
                    py = np.nextafter(py, np.sign(j) * INF)
                x.append(px)
                y.append(py)
    x.extend(0.5 * fx + 0.5 * np.roll(fx, 1))
    y.extend(0.5 * fy + 0.5 * np.roll(fy, 1))
    return np.array(x), np.array(y)


def lattice_rings(rng):
    """Integer vertices, sometimes several rings, and the half-step grid: points
    on vertices and edges, rays along edges and through vertices."""
    xv, yv = [], []
    for k in range(int(rng.integers(1, 14))):
        if k and rng.random() < 0.2:
            xv.append(NAN)
            yv.append(NAN)
        xv.append(float(rng.integers(-4, 5)))
        yv.append(float(rng.integers(-4, 5)))
    g = np.arange(-5, 5.5, 0.5)
    x, y = np.meshgrid(g, g)
    return np.array(xv), np.array(yv), x, y


@pytest.mark.parametrize("seed", range(40))
def test_against_a_numpy_transcription_of_inpolygon(seed):
    rng = np.random.default_rng(seed)
    if seed % 2:
        xv, yv = random_rings(rng)
        x, y = points_for(rng, xv, yv)
    else:
        xv, yv, x, y = lattice_rings(rng)
    assert_as_inpolygon(x, y, xv, yv, "seed %d" % seed, threads=1)


def sine_star(count):
    t = 2 * np.pi * np.arange(count) / count
    r = 1 + 0.3 * np.sin(8 * t)
    return r * np.cos(t), r * np.sin(t)


def octave_cases():
    """(xv, yv, x, y): random rings and lattice shapes with their points, the
    sine star with points over its box, rings with a hole, special points."""
    rng = np.random.default_rng(21)
    cases = []
    for seed in range(8):
        if seed % 2:
            xv, yv = random_rings(rng)
            cases.append((xv, yv, *points_for(rng, xv, yv)))
        else:
            xv, yv, x, y = lattice_rings(rng)
            cases.append((xv, yv, x.ravel(), y.ravel()))
    sx, sy = sine_star(500)
    cases.append((sx, sy, rng.uniform(-1.5, 1.5, 5000), rng.uniform(-1.5, 1.5, 5000)))
    special = np.array([NAN, 1, INF, -INF, 2, 0.5, -0.0, 4])
    px, py = np.meshgrid(special, special)
    cases.append((*map(np.array, SQUARE_WITH_HOLE), px.ravel(), py.ravel()))
    return cases


def test_same_flags_as_octave_inpolygon():
    """Each case through Octave's own inpolygon, ring by ring (it takes one
    ring) and combined as the rings combine, and through the toolbox's
    Octave inzone where it is built."""
    if not octave_modules.OCTAVE:
        pytest.skip("octave-cli is not found")
    with_module = octave_modules.available("inzone_mex")
    cases = octave_cases()
    arrays, script = {}, ""
    for k, (xv, yv, x, y) in enumerate(cases):
        arrays.update({"xv%d" % k: xv, "yv%d" % k: yv, "x%d" % k: x, "y%d" % k: y})
        script += (
            "xv = get('xv{k}'); yv = get('yv{k}'); x = get('x{k}'); y = get('y{k}');\n"
            "cut = [0, find(isnan(xv)), numel(xv) + 1]; odd = false(size(x)); on = odd;\n"
            "for r = 1:numel(cut) - 1\n"
            "  v = cut(r) + 1:cut(r + 1) - 1;\n"
            "  if (! isempty(v)) [a, b] = inpolygon(x, y, xv(v), yv(v)); odd = xor(odd, a); on |= b; end\n"
            "end\n"
            "put('in{k}', odd | on); put('on{k}', on);\n").format(k=k)
        if with_module:
            script += "[a, b] = inzone(x, y, xv, yv); put('zin{k}', a); put('zon{k}', b);\n".format(k=k)
    out = octave_modules.run(script, arrays)
    for k, (xv, yv, x, y) in enumerate(cases):
        inside, on = inzone(x, y, xv, yv)
        np.testing.assert_array_equal(inside, out["in%d" % k] == 1, err_msg="case %d" % k)
        np.testing.assert_array_equal(on, out["on%d" % k] == 1, err_msg="case %d" % k)
        if with_module:
            np.testing.assert_array_equal(inside, out["zin%d" % k] == 1, err_msg="module, case %d" % k)
            np.testing.assert_array_equal(on, out["zon%d" % k] == 1, err_msg="module, case %d" % k)


# (x, y, shape of the results)
SHAPES = [
    (np.zeros((3, 4)), np.ones((3, 4)), (3, 4)),
    (np.zeros((2, 3, 2)), np.ones((2, 3, 2)), (2, 3, 2)),
    (np.arange(5.0)[:, None], np.arange(3.0)[None, :], (5, 3)),   # broadcast into a grid
    (np.arange(4.0), 2.0, (4,)),
    (np.zeros(0), np.zeros(0), (0,)),
    (np.zeros((2, 0)), np.zeros((2, 0)), (2, 0)),
    ([1.0, 2.0], [2.0, 2.0], (2,)),
]


@pytest.mark.parametrize("x, y, shape", SHAPES)
def test_results_are_shaped_like_x_and_y(x, y, shape):
    inside, on = inzone(x, y, *SQUARE_WITH_HOLE)
    assert inside.shape == on.shape == shape
    assert inside.dtype == on.dtype == np.bool_ and inside.flags.c_contiguous
    assert not np.shares_memory(inside, on)
    assert_as_inpolygon(x, y, *SQUARE_WITH_HOLE, "shape %r" % (shape,))


def test_scalars_give_numpy_bools():
    inside, on = inzone(0.5, 2, *SQUARE_WITH_HOLE)
    assert type(inside) is np.bool_ and type(on) is np.bool_
    assert (bool(inside), bool(on)) == (True, False)


def test_vertex_vectors_as_rows_columns_and_single_vertices():
    xv, yv = map(np.array, SQUARE_WITH_HOLE)
    x, y = np.meshgrid(np.arange(-0.5, 5), np.arange(-0.5, 5))
    want = inzone(x, y, xv, yv)
    for a, b in [(xv[None, :], yv[None, :]), (xv[:, None], yv[:, None]), (xv[None, :], yv[:, None]),
                 (xv.tolist(), tuple(yv))]:
        got = inzone(x, y, a, b)
        np.testing.assert_array_equal(got[0], want[0])
        np.testing.assert_array_equal(got[1], want[1])
    assert [bool(v) for v in inzone(3, 4, 3, 4)] == [True, True]      # one vertex: only itself
    assert [bool(v) for v in inzone(3, 4, [NAN], [NAN])] == [False, False]


def test_masked_points_get_no_zone():
    # A point whose x or y is masked is outside and not on the boundary,
    # through broadcasting too; the rest are inzone's results on the data.
    x = np.ma.masked_array([0.5, 0.5, 1.0, 2.0], mask=[0, 1, 0, 0])
    y = np.ma.masked_array([2.0, 1.0], mask=[1, 0])
    inside, on = inzone(x[:, None], y[None, :], *SQUARE_WITH_HOLE)
    want = inzone(np.ma.getdata(x)[:, None], np.ma.getdata(y)[None, :], *SQUARE_WITH_HOLE)
    keep = ~(np.ma.getmaskarray(x)[:, None] | np.ma.getmaskarray(y)[None, :])
    assert keep.sum() == 3 and want[0][keep].any() and want[1][keep].any()
    np.testing.assert_array_equal(inside, want[0] & keep)
    np.testing.assert_array_equal(on, want[1] & keep)
    assert [bool(v) for v in inzone(np.ma.masked, 2, *SQUARE_WITH_HOLE)] == [False, False]
    assert [bool(v) for v in inzone(np.ma.masked_array(0.5), 2, *SQUARE_WITH_HOLE)] == [True, False]


def test_masked_vertices_are_refused():
    xv = np.ma.masked_array([0, 4, 4, 0], mask=[0, 0, 1, 0])
    for args in ((xv, [0, 0, 4, 4]), ([0, 4, 4, 0], xv)):
        with pytest.raises(TypeError, match=r"is a masked array .*np\.ma\.filled\("):
            inzone(1, 1, *args)
    assert bool(inzone(1, 1, np.ma.masked_array([0, 4, 4, 0]), [0, 0, 4, 4])[0])


def unaligned(a):
    raw = np.zeros(a.nbytes + 1, dtype=np.uint8)
    view = np.frombuffer(raw.data, dtype=a.dtype, count=a.size, offset=1).reshape(a.shape)
    view[...] = a
    return view


CONVERSIONS = [
    ("float32", lambda a: a.astype(np.float32)),
    ("float16", lambda a: a.astype(np.float16)),
    ("int64", lambda a: a.astype(np.int64)),
    ("int8", lambda a: a.astype(np.int8)),
    ("uint16", lambda a: a.astype(np.uint16)),
    ("fortran", np.asfortranarray),
    ("reversed", lambda a: a[::-1]),
    ("strided", lambda a: np.repeat(a, 2, axis=0)[::2]),
    ("big-endian", lambda a: a.astype(">f8")),
    ("unaligned", unaligned),
    ("list", lambda a: a.tolist()),
]


@pytest.mark.parametrize("name, convert", CONVERSIONS, ids=[c[0] for c in CONVERSIONS])
def test_every_real_array_gives_the_flags_of_its_float64_values(name, convert):
    rng = np.random.default_rng(4)
    xv = rng.integers(0, 9, 9).astype(np.float64)
    yv = rng.integers(0, 9, 9).astype(np.float64)
    g = np.arange(-1, 10, 1.0)
    x, y = np.meshgrid(g, g)
    for args in [(convert(x), convert(y), xv, yv), (x, y, convert(xv), convert(yv))]:
        got = inzone(*args)
        want = inpolygon_numpy(*[np.asarray(a, dtype=np.float64) for a in args])
        np.testing.assert_array_equal(got[0], want[0], err_msg=name)
        np.testing.assert_array_equal(got[1], want[1], err_msg=name)


def test_a_contiguous_float64_input_is_left_as_it_is():
    x = np.array([0.5, 2.0])
    x.setflags(write=False)
    xv = np.array(SQUARE_WITH_HOLE[0])
    before = xv.copy()
    assert inzone(x, [2.0, 2.0], xv, SQUARE_WITH_HOLE[1])[0].tolist() == [True, False]
    np.testing.assert_array_equal(xv, before)


BIG = np.array([2 ** 53 + 1], dtype=np.int64)
SQ = ([0, 1, 1, 0], [0, 0, 1, 1])

# (what is called, exception, words of the message)
ERRORS = [
    (lambda: inzone([1j], [0], *SQ), TypeError, "x must hold real numbers"),
    (lambda: inzone([0], [True], *SQ), TypeError, "y must hold real numbers"),
    (lambda: inzone([0], ["a"], *SQ), TypeError, "y must hold real numbers"),
    (lambda: inzone([0], [0], np.array([0, 1], dtype=object), [0, 1]), TypeError, "xv must hold real"),
    (lambda: inzone(np.zeros(3), np.zeros(4), *SQ), ValueError, "x and y must have the same shape"),
    (lambda: inzone([0], [0], np.zeros((2, 3)), np.zeros(6)), ValueError, "xv must be a vector"),
    (lambda: inzone([0], [0], [0, 1, 1], [0, 0, 1, 1]), ValueError,
     "xv and yv must hold the same number of vertices; got 3 and 4"),
    (lambda: inzone(BIG, [0], *SQ), ValueError, "float64 cannot represent exactly"),
    (lambda: inzone([0], [0], *SQ, threads=0), ValueError, "threads must be at least 1"),
    (lambda: inzone([0], [0], *SQ, threads="2"), TypeError, "threads must be an integer"),
    (lambda: inzone([0], [0], *SQ, threads=True), TypeError, "threads must be an integer"),
    (lambda: inzone([[0, 1], [2]], [0], *SQ), ValueError, "x cannot be read as an array"),
]


@pytest.mark.parametrize("call, error, words", ERRORS)
def test_errors(call, error, words):
    with pytest.raises(error, match=words):
        call()


@pytest.mark.parametrize("threads", [1, 2, 7, 10 ** 30, None])
def test_threads_give_the_same_flags(threads):
    xv, yv = sine_star(3000)
    rng = np.random.default_rng(8)
    x, y = rng.uniform(-1.5, 1.5, (2, 300, 400))
    x[0, :3000 // 8] = xv[::8]
    y[0, :3000 // 8] = yv[::8]
    one = inzone(x, y, xv, yv, threads=1)
    got = inzone(x, y, xv, yv, threads=threads)
    np.testing.assert_array_equal(got[0], one[0])
    np.testing.assert_array_equal(got[1], one[1])
    assert_as_inpolygon(x[:20], y[:20], xv, yv, "threads %r" % threads, threads=threads)


def test_many_python_threads_at_once():
    """The GIL is released during a call, so several Python threads call
    inzone at once; each gets the flags of a lone call."""
    import concurrent.futures

    xv, yv = sine_star(2000)
    batches = [np.random.default_rng(k).uniform(-1.5, 1.5, size=(2, 50_000)) for k in range(8)]
    alone = [inzone(b[0], b[1], xv, yv, threads=1) for b in batches]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda b: inzone(b[0], b[1], xv, yv, threads=2), batches))
    for (a_in, a_on), (t_in, t_on) in zip(alone, together):
        np.testing.assert_array_equal(a_in, t_in)
        np.testing.assert_array_equal(a_on, t_on)


@pytest.mark.parametrize("setting, expected", [("3", 3), ("1", 1), ("", None), ("0", None), ("x2", None)])
def test_the_default_thread_count_is_the_cores_setting(setting, expected):
    """threads=None means the core's setting: SOFTZONE_NUM_THREADS when it is
    a whole number from 1 to 256, else the number of cores."""
    env = dict(os.environ, SOFTZONE_NUM_THREADS=setting)
    done = subprocess.run([sys.executable, "-c", "import softzone; print(softzone._core.thread_setting())"],
                          env=env, capture_output=True, text=True, check=True)
    got = int(done.stdout)
    assert got == expected if expected is not None else 1 <= got <= 256


def test_package_surface():
    assert "inzone" in softzone.__all__
    assert "Example" in inzone.__doc__
