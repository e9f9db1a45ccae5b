"""50-digit reference values for the exact soft-data integrals.

The integral of (As x + bs)^p s(x) phi(x; Mean, C) over the support of a soft
density s (histogram or piecewise linear, explicit limits or a regular grid),
computed with mpmath: whole powers through the truncated-normal moment
recurrence at 160 digits (so that no cancellation reaches the 50 digits kept),
other powers by tanh-sinh quadrature on the stretches between the mean, the
root of the base and the limits. Used by softexact_table.py and
softexact_campaign.py; run by /usr/bin/python3 (Debian python3-mpmath).
"""
import mpmath as mp

WORK = 160


def expand_limits(grid, limits, values, shape):
    """The limits of a density as a list of mpf (a grid gives first + i*step, then last)."""
    if not grid:
        return [mp.mpf(x) for x in limits]
    first, step, last = (mp.mpf(x) for x in limits)
    pieces = len(values) if shape == 'histogram' else len(values) - 1
    # The same doubles the C++ core forms: first + i * step rounded to double.
    return [mp.mpf(float(limits[0]) + i * float(limits[1])) for i in range(pieces)] + [last]


def _pieces(shape, grid, limits, values):
    L = expand_limits(grid, limits, values, shape)
    for i in range(len(L) - 1):
        if shape == 'histogram':
            sa = sb = mp.mpf(values[i])
        else:
            sa, sb = mp.mpf(values[i]), mp.mpf(values[i + 1])
        if sa == 0 and sb == 0:
            continue
        yield L[i], L[i + 1], sa, sb


def _cuts(a, b, points):
    inner = sorted(set(x for x in points if a < x < b))
    return [a] + inner + [b]


def _std_moments(ta, tb, order):
    """M_k = int_ta^tb t^k phi(t) dt, k = 0..order, side-aware (no 1 - tiny)."""
    s2 = mp.sqrt(2)
    if tb <= 0:
        m0 = (mp.erfc(-tb / s2) - mp.erfc(-ta / s2)) / 2
    elif ta >= 0:
        m0 = (mp.erfc(ta / s2) - mp.erfc(tb / s2)) / 2
    else:
        m0 = (mp.erf(tb / s2) - mp.erf(ta / s2)) / 2
    pa, pb = mp.npdf(ta), mp.npdf(tb)
    M = [m0, pa - pb]
    for k in range(2, order + 1):
        M.append((k - 1) * M[k - 2] + ta ** (k - 1) * pa - tb ** (k - 1) * pb)
    return M[:order + 1]


def _poly_mul(a, b):
    r = [mp.mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i + j] += x * y
    return r


def moment(shape, grid, limits, values, mean, C, As=0.0, bs=1.0, p=0.0, dps=50):
    """(value, magnitude): the integral and the integral of its absolute value."""
    with mp.workdps(WORK):
        mean, C, As, bs, p = (mp.mpf(x) for x in (mean, C, As, bs, p))
        sd = mp.sqrt(C)
        whole = (p == mp.floor(p)) and p >= 0
        root = -bs / As if As != 0 else None
        total = mp.mpf(0)
        magnitude = mp.mpf(0)
        for a, b, sa, sb in _pieces(shape, grid, limits, values):
            pts = [mean] + ([root] if root is not None else [])
            cuts = _cuts(a, b, pts)
            for x0, x1 in zip(cuts[:-1], cuts[1:]):
                s0 = sa + (sb - sa) * (x0 - a) / (b - a)
                s1 = sa + (sb - sa) * (x1 - a) / (b - a)
                if whole:
                    v = _whole_stretch(x0, x1, s0, s1, mean, sd, As, bs, int(p))
                else:
                    v = _quad_stretch(x0, x1, s0, s1, mean, sd, As, bs, p)
                total += v
                magnitude += abs(v)
        return +total, +magnitude


def _whole_stretch(x0, x1, s0, s1, mean, sd, As, bs, p):
    t0, t1 = (x0 - mean) / sd, (x1 - mean) / sd
    # s in t: s0 + (s1 - s0)(t - t0)/(t1 - t0); base: (As mean + bs) + As sd t
    slope = (s1 - s0) / (t1 - t0)
    spoly = [s0 - slope * t0, slope]
    ypoly = [mp.mpf(1)]
    for _ in range(p):
        ypoly = _poly_mul(ypoly, [As * mean + bs, As * sd])
    poly = _poly_mul(ypoly, spoly)
    M = _std_moments(t0, t1, len(poly) - 1)
    return sum(c * m for c, m in zip(poly, M))


def _quad_stretch(x0, x1, s0, s1, mean, sd, As, bs, p):
    """Tanh-sinh quadrature in coordinates from the end nearest the mean, the
    Gaussian factor taken out at that end and the stretch cut where it has
    fallen by e^0.25, e, e^4, ... (ignored past e^-1000)."""
    t0, t1 = (x0 - mean) / sd, (x1 - mean) / sd
    right = t0 >= 0
    tn = t0 if right else -t1
    xn, xf = (x0, x1) if right else (x1, x0)
    sn, sf = (s0, s1) if right else (s1, s0)
    length = abs(x1 - x0)
    yn, yf = As * xn + bs, As * xf + bs
    if yn < 0 or yf < 0:
        return mp.nan

    def g(u):
        f = u / length
        y = yn * (1 - f) + yf * f
        s = sn * (1 - f) + sf * f
        z = u / sd
        if y == 0:
            return mp.mpf(0) if p > 0 else mp.inf
        return y ** p * s * mp.exp(-(tn * z + z * z / 2))

    def reach(drop):
        return sd * 2 * drop / (tn + mp.sqrt(tn * tn + 2 * drop))
    pts = [mp.mpf(0)]
    for drop in [0.25, 1, 4, 16, 64, 256, 1000]:
        u = reach(drop)
        if u >= length:
            break
        pts.append(u)
    pts.append(min(length, reach(1000)))
    with mp.workdps(60):
        v = mp.quad(g, pts, maxdegree=10)
    return v * mp.npdf(tn) / sd


def posterior(shape, grid, limits, values, mean, C):
    """(mass, mean, variance) of the density proportional to s * phi."""
    with mp.workdps(WORK):
        m0, _ = moment(shape, grid, limits, values, mean, C, 0, 1, 0)
        m1, _ = moment(shape, grid, limits, values, mean, C, 1, -mp.mpf(mean), 1)
        mu = mp.mpf(mean) + m1 / m0
        m2, _ = moment(shape, grid, limits, values, mean, C, 1, -mu, 2)
        return m0, mu, m2 / m0
