"""softdens and softstat: the module's results bit for bit (through Octave),
values against the normal cdf where the quadrature converges, the same
values from every real kind of argument, and every rule's error."""
import math

import numpy as np
import pytest

import octave_modules
from softzone import softdens, softstat

# (softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)
DENS_CALLS = [
    (1, 6, [0, 0.5, 1.2, 2, 3.1, 4], [0.1, 0.3, 0.25, 0.2, 0.15], 1.7, 0.3, 1e-6, 1e-6),
    (1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-9, 1e-9),
    (2, 4, [-1, 0, 2, 3], [0, 0.4, 0.2, 0], 0.5, 2.0, 1e-8, 1e-8),
    (2, 2, [0, 1], [1, 1], -3.0, 0.01, 1e-12, 1e-12),
    (3, 5, [0, 0.5, 2], [0.2, 0.3, 0.4, 0.1], 1.0, 0.5, 1e-7, 1e-7),
    (4, 5, [0, 0.5, 2], [0, 0.3, 0.5, 0.3, 0], 1.0, 0.5, 1e-7, 1e-7),
    (4, 101, [0, 0.01, 1], list(np.linspace(0, 1, 101)), 0.3, 0.02, 1e-10, 1e-10),
    (1, 4, [3, 1, 2, 0], [0.2, 0.5, 0.3], 1.0, 1.0, 1e-6, 1e-6),  # limits out of order
    (2.9, 3.7, [0, 1, 2], [0, 1, 0], 1.0, 1.0, [1e-6, 5], [1e-6, 7]),  # truncation, first elements
    (1, 3, [0, 1, 2], [0.5, 0.5], 40.0, 1e-8, 1e-6, 1e-6),  # far tail
]
# (softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)
STAT_CALLS = [
    (1, 6, [0, 0.5, 1.2, 2, 3.1, 4], [0.1, 0.3, 0.25, 0.2, 0.15], 1.7, 0.3, 1, 0, 2, 1e-6, 1e-6),
    (2, 4, [-1, 0, 2, 3], [0, 0.4, 0.2, 0], 0.5, 2.0, 2, -1, 3, 1e-8, 1e-8),
    (3, 5, [0, 0.5, 2], [0.2, 0.3, 0.4, 0.1], 1.0, 0.5, 1, 0.5, 0.5, 1e-7, 1e-7),
    (4, 5, [0, 0.5, 2], [0, 0.3, 0.5, 0.3, 0], 1.0, 0.5, -1, 1, -0.7, 1e-7, 1e-7),
    (2, 3, [-1, 0, 1], [1, 1, 1], 0.0, 1.0, 1, 0, 1.5, 1e-6, 1e-6),  # NaN where the base is negative
    (1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 0, 1, 0, 1e-9, 1e-9),
]


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64).tolist()


def octave_args(call):
    return ", ".join("[%s]" % " ".join(repr(float(v)) for v in np.atleast_1d(a)) for a in call)


def test_same_results_as_the_octave_modules():
    octave_modules.require("softdens")
    octave_modules.require("softstat")
    script = ""
    for k, call in enumerate(DENS_CALLS):
        script += "[a, b, c] = softdens(%s); put('d%d', [a b c]);\n" % (octave_args(call), k)
    for k, call in enumerate(STAT_CALLS):
        script += "[a, b, c] = softstat(%s); put('s%d', [a b c]);\n" % (octave_args(call), k)
    out = octave_modules.run(script, {})
    for k, call in enumerate(DENS_CALLS):
        assert bits(softdens(*call)) == bits(out["d%d" % k]), call
    for k, call in enumerate(STAT_CALLS):
        assert bits(softstat(*call)) == bits(out["s%d" % k]), call


# The modules' normal density divides by this double (the square root of
# twice pi rounded to single precision), not by sqrt(2 pi): every integral of
# theirs is that of the exact density times SCALE.
SQRT_TWO_PI_USED = 2.5066283095076436
SCALE = math.sqrt(2 * math.pi) / SQRT_TWO_PI_USED


def normal_cdf(x, mean, variance):
    return 0.5 * math.erfc(-(x - mean) / math.sqrt(2 * variance))


@pytest.mark.parametrize("mean, variance", [(0.0, 1.0), (1.5, 0.25), (-2.0, 4.0)])
def test_a_flat_density_gives_the_normal_probability(mean, variance):
    """Where s is one flat piece the integrand is smooth and the quadrature
    converges to height * (Phi(b) - Phi(a)), times SCALE."""
    a, b, height = -0.5, 2.0, 0.4
    expected = SCALE * height * (normal_cdf(b, mean, variance) - normal_cdf(a, mean, variance))
    for call in [(1, 2, [a, b], [height]), (2, 2, [a, b], [height, height]),
                 (3, 2, [a, b - a, b], [height]), (4, 2, [a, b - a, b], [height, height])]:
        value, err, status = softdens(*call, mean, variance, 1e-13, 1e-13)
        assert status == 0 and abs(value - expected) < 1e-11, call
        moment = softstat(*call, mean, variance, 1.0, 0.0, 1.0, 1e-13, 1e-13)
        # E[x; a < x < b] * height, from the normal's own density.
        pdf = lambda x: math.exp(-((x - mean) ** 2) / (2 * variance)) / math.sqrt(2 * math.pi * variance)
        first = SCALE * height * (mean * (normal_cdf(b, mean, variance) - normal_cdf(a, mean, variance))
                          - variance * (pdf(b) - pdf(a)))
        assert moment[2] == 0 and abs(moment[0] - first) < 1e-11, call


def test_results_are_python_numbers():
    value, err, status = softdens(*DENS_CALLS[0])
    assert type(value) is float and type(err) is float and type(status) is int
    assert err >= 0 and status in (0, 1)


def test_power_one_is_softdens_exactly():
    for call in DENS_CALLS:
        assert bits(softstat(*call[:6], 0.0, 1.0, 1.0, *call[6:])) == bits(softdens(*call))


# Ways of passing the same values: each gives the float64 result bit for bit.
SOFT_CONVERSIONS = [
    ("numpy float64", lambda v: np.asarray(v, dtype=np.float64)),
    ("rows", lambda v: np.asarray(v, dtype=np.float64).reshape(1, -1)),
    ("float32 of exact values", lambda v: np.asarray(v, dtype=np.float32)),
    ("numpy scalars", lambda v: np.float64(v) if np.ndim(v) == 0 else np.asarray(v)),
    ("reversed views", lambda v: np.asarray(v, dtype=np.float64)[::-1][::-1] if np.ndim(v) else v),
]


@pytest.mark.parametrize("name, convert", SOFT_CONVERSIONS, ids=[c[0] for c in SOFT_CONVERSIONS])
def test_every_real_argument_gives_the_same_bits(name, convert):
    tol = 2.0 ** -24  # every value here is a float32 too
    call = (1, 5, [0, 0.5, 1.25, 2, 4], [0.125, 0.25, 0.5, 0.125], 1.5, 0.75, tol, tol)
    integer_call = (2, 3, [0, 1, 3], [0, 2, 1], 1, 2, tol, tol)
    for c in (call, integer_call):
        assert bits(softdens(*[convert(v) for v in c])) == bits(softdens(*c))
    assert bits(softdens(*[np.asarray(v) for v in integer_call])) == bits(
        softdens(*[np.asarray(v, dtype=np.float64) for v in integer_call]))
    moment = call[:6] + (2, -1, 3) + call[6:]
    assert bits(softstat(*[convert(v) for v in moment])) == bits(softstat(*moment))


GOOD = dict(softPdfType=1, Nl=3, Limi=[0, 1, 2], Prob=[0.5, 0.5], Mean=1.0, C=1.0, AbsTol=1e-6, RelTol=1e-6)
ORDER = ["softPdfType", "Nl", "Limi", "Prob", "Mean", "C", "AbsTol", "RelTol"]


def dens(**changes):
    args = dict(GOOD, **changes)
    return softdens(*[args[k] for k in ORDER])


def stat(As=1.0, bs=0.0, p=1.0, **changes):
    args = dict(GOOD, **changes)
    return softstat(*[args[k] for k in ORDER[:6]], As, bs, p, args["AbsTol"], args["RelTol"])


# (call, exception, the module's message)
SOFT_ERRORS = [
    (lambda: dens(Nl=[3, 3]), ValueError, "Nl must be an integer"),
    (lambda: dens(Nl=np.array([[3], [3]])), ValueError, "Nl must be an integer"),
    (lambda: dens(Nl=[]), ValueError, "Nl must be an integer"),
    (lambda: dens(softPdfType=[]), ValueError, "softPdfType must not be empty"),
    (lambda: dens(softPdfType=True), TypeError, "softPdfType must be a real double array"),
    (lambda: dens(softPdfType="1"), TypeError, "softPdfType must be a real double array"),
    (lambda: dens(Nl=3 + 0j), TypeError, "Nl must be a real double array"),
    (lambda: dens(Nl=102), ValueError, "Nl must be less than 101"),
    (lambda: dens(softPdfType=3, Limi=[[0], [1], [2]]), ValueError, "Limi must be a 1 by 3 vector"),
    (lambda: dens(softPdfType=5), ValueError, "Unacceptable value for softPdfType"),
    (lambda: dens(softPdfType=np.nan), ValueError, "Unacceptable value for softPdfType"),
    (lambda: dens(Limi=[0, 1]), ValueError, "Limi must be a 1 by Nl vector"),
    (lambda: dens(Nl=np.nan), ValueError, "Limi must be a 1 by Nl vector"),
    (lambda: dens(softPdfType=2), ValueError, "Prob must be a 1 by Nl vector"),
    (lambda: dens(Prob=[0.5]), ValueError, "Prob must be a 1 by Nl-1 vector"),
    (lambda: dens(Mean=[1.0, 2.0]), ValueError, "Mean must be a scalar"),
    (lambda: dens(C=[]), ValueError, "C must a scalar"),
    (lambda: stat(As=[1, 2]), ValueError, "As must a scalar"),
    (lambda: stat(bs=[]), ValueError, "bs must a scalar"),
    (lambda: stat(p=np.zeros((2, 2))), ValueError, "p must a scalar"),
    (lambda: dens(Limi=np.array([0, 1, 2], dtype=complex)), TypeError, "Limi must be a real double array"),
    (lambda: dens(Prob=[True, False]), TypeError, "Prob must be a real double array"),
    (lambda: dens(Mean=np.array(1, dtype=object)), TypeError, "Mean must be a real double array"),
    (lambda: dens(C=1j), TypeError, "C must be a real double array"),
    (lambda: stat(As=1j), TypeError, "As must be a real double array"),
    (lambda: stat(bs="0"), TypeError, "bs must be a real double array"),
    (lambda: stat(p=np.array(2, dtype=np.longdouble)), TypeError, "p must be a real double array"),
    (lambda: dens(AbsTol=[]), ValueError, "AbsTol must not be empty"),
    (lambda: dens(AbsTol=b"x"), TypeError, "AbsTol must be a real double array"),
    (lambda: dens(RelTol=np.zeros((0, 3))), ValueError, "RelTol must not be empty"),
    (lambda: dens(RelTol=[1j]), TypeError, "RelTol must be a real double array"),
    (lambda: dens(softPdfType=2, Nl=0, Limi=[], Prob=[]), ValueError, "Nl must be at least 1"),
    (lambda: dens(softPdfType=3, Limi=[0, 0, 2]), ValueError, "Limi(2) must be a positive finite step"),
    (lambda: dens(softPdfType=3, Limi=[0, 1, np.inf]), ValueError, "Limi(1) and Limi(3) must be finite"),
    (lambda: dens(softPdfType=3, Limi=[0, 1, 3]), ValueError, "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"),
    (lambda: dens(Limi=[[0, 1], [2, 3]]), ValueError, "Limi must be a 1 by Nl vector"),
    (lambda: dens(Limi=[0, 1, [2]]), ValueError, "Limi cannot be read as an array"),
    (lambda: dens(Limi=np.array([0, 1, 2 ** 60 + 1], dtype=np.int64)), ValueError, "float64 cannot represent"),
]


@pytest.mark.parametrize("call, error, message", SOFT_ERRORS)
def test_soft_errors(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message or message in str(raised.value)


def test_wrong_argument_counts():
    with pytest.raises(TypeError):
        softdens(1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-6)
    with pytest.raises(TypeError):
        softstat(1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-6, 1e-6)
