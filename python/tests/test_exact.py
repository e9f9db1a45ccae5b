"""softintegral, softmoment and softposterior: closed forms of the normal
cdf, the Octave functions' values bit for bit, broadcasting against a loop of
scalar calls, thread counts, and the rules' errors."""
import math

import numpy as np
import pytest

import octave_modules
from softzone import softintegral, softmoment, softposterior

LIMITS = [0, 0.5, 1.2, 2, 3.1, 4]
HEIGHTS = [0.2, 0.29, 0.38, 0.23, 0.17]


def normal_cdf_between(a, b, mean, variance):
    s = math.sqrt(2 * variance)
    return 0.5 * (math.erfc((a - mean) / s) - math.erfc((b - mean) / s))


@pytest.mark.parametrize("mean, variance", [(1.7, 0.3), (-2.0, 4.0), (0.25, 1e-4), (3.0, 50.0)])
def test_a_histogram_is_a_sum_of_normal_probabilities(mean, variance):
    expected = sum(h * normal_cdf_between(a, b, mean, variance)
                   for a, b, h in zip(LIMITS, LIMITS[1:], HEIGHTS))
    I, err, status = softintegral("histogram", LIMITS, HEIGHTS, mean, variance)
    assert status == 0 and abs(I - expected) <= 1e-14 * expected + err
    grid = softintegral("histogram grid", [0, 0.5, 2.5], HEIGHTS, mean, variance)[0]
    expected_grid = sum(h * normal_cdf_between(0.5 * k, 0.5 * (k + 1), mean, variance)
                        for k, h in enumerate(HEIGHTS))
    assert abs(grid - expected_grid) <= 1e-14 * expected_grid


def test_moments_and_posterior_of_a_flat_density():
    """A flat density over a range far wider than the normal's spread: the
    normal's own moments."""
    M, err, status = softmoment("linear", [-50, 50], [1, 1], 0.5, 2.0, 1.0, 0.0, np.arange(5))
    np.testing.assert_allclose(M, [1, 0.5, 2.25, 0.5 ** 3 + 3 * 0.5 * 2, 0.5 ** 4 + 6 * 0.25 * 2 + 3 * 4],
                               rtol=1e-13)
    assert status.tolist() == [0] * 5
    post = softposterior("histogram", [-50, 50], [1], [0.5, -3.0], 2.0)
    np.testing.assert_allclose(post.mean, [0.5, -3.0], rtol=1e-13)
    np.testing.assert_allclose(post.variance, [2.0, 2.0], rtol=1e-13)
    np.testing.assert_allclose(post.integral, [1.0, 1.0], rtol=1e-14)


def test_broadcasting_is_a_loop_of_scalar_calls():
    means = np.linspace(-1, 5, 7)
    variances = np.array([[0.1], [0.3], [2.0]])
    powers = np.arange(3).reshape(3, 1, 1)
    I, err, status = softintegral("linear", LIMITS, HEIGHTS + [0.1], means, variances)
    assert I.shape == err.shape == status.shape == (3, 7)
    M = softmoment("linear", LIMITS, HEIGHTS + [0.1], means, variances, 1.0, 0.0, powers)[0]
    assert M.shape == (3, 3, 7)
    for i, c in enumerate(variances[:, 0]):
        for j, m in enumerate(means):
            assert I[i, j] == softintegral("linear", LIMITS, HEIGHTS + [0.1], m, c)[0]
            for k in range(3):
                assert M[k, i, j] == softmoment("linear", LIMITS, HEIGHTS + [0.1], m, c, 1.0, 0.0, k)[0]
    post = softposterior("histogram", LIMITS, HEIGHTS, means, variances)
    assert post.mean[1, 2] == softposterior("histogram", LIMITS, HEIGHTS, means[2], variances[1, 0]).mean


@pytest.mark.parametrize("threads", [1, 3, None])
def test_threads_give_the_same_bits(threads):
    rng = np.random.default_rng(4)
    means = rng.uniform(-5, 10, size=50_001)
    variances = rng.uniform(0.01, 5, size=50_001)
    one = softintegral("histogram", LIMITS, HEIGHTS, means, variances, threads=1)
    got = softintegral("histogram", LIMITS, HEIGHTS, means, variances, threads=threads)
    for a, b in zip(one, got):
        np.testing.assert_array_equal(a, b)
    m1 = softmoment("histogram", LIMITS, HEIGHTS, means, variances, 1.0, 0.0, 1.5, threads=1)
    mt = softmoment("histogram", LIMITS, HEIGHTS, means, variances, 1.0, 0.0, 1.5, threads=threads)
    np.testing.assert_array_equal(m1[0], mt[0])


def test_same_values_as_the_octave_functions():
    octave_modules.require("softexact")
    means, variances = np.linspace(-2, 6, 9), np.full(9, 0.7)
    script = ("[I, e, s] = softintegral('histogram', get('L'), get('H'), get('m'), get('c')); put('I', I);\n"
              "[M, e, s] = softmoment('linear', get('L'), [get('H') 0.1], get('m'), get('c'), 1, -1, 2.5);"
              " put('M', M);\n"
              "[mu, v] = softposterior('histogram', get('L'), get('H'), get('m'), get('c')); put('mu', mu);"
              " put('v', v);\n")
    out = octave_modules.run(script, {"L": LIMITS, "H": HEIGHTS, "m": means, "c": variances})
    bits = lambda a: np.asarray(a, np.float64).view(np.uint64).tolist()
    assert bits(softintegral("histogram", LIMITS, HEIGHTS, means, variances)[0]) == bits(out["I"])
    assert bits(softmoment("linear", LIMITS, HEIGHTS + [0.1], means, variances, 1, -1, 2.5)[0]) == bits(out["M"])
    post = softposterior("histogram", LIMITS, HEIGHTS, means, variances)
    assert bits(post.mean) == bits(out["mu"]) and bits(post.variance) == bits(out["v"])


def test_scalars_give_numpy_scalars_and_empty_gives_empty():
    I, err, status = softintegral("histogram", LIMITS, HEIGHTS, 1.0, 1.0)
    assert np.ndim(I) == 0 and isinstance(I, np.float64) and isinstance(status, np.int32)
    I, err, status = softintegral("histogram", LIMITS, HEIGHTS, np.zeros((0, 3)), 1.0)
    assert I.shape == (0, 3)


# (changes to a good call, exception, words of the message)
EXACT_ERRORS = [
    (dict(kind="hist"), ValueError, "[softzone:kind]"),
    (dict(kind=2), TypeError, "kind must be"),
    (dict(limits=[0, 2, 1]), ValueError, "[softzone:limitsOrder]"),
    (dict(limits=[[0, 1, 2]]), ValueError, "limits must be a 1-d array"),
    (dict(values=[0.5]), ValueError, "[softzone:valuesCount]"),
    (dict(values=[0.5, -0.1]), ValueError, "[softzone:valuesNegative]"),
    (dict(values=[0.5, np.nan]), ValueError, "[softzone:valuesNotFinite]"),
    (dict(limits=[0, np.inf, 2]), ValueError, "[softzone:limitsNotFinite]"),
    (dict(values=[0.5j, 1]), TypeError, "values must hold real numbers"),
    (dict(Mean=[0, np.nan]), ValueError, "(element 1) [softzone:meanNotFinite]"),
    (dict(C=0.0), ValueError, "[softzone:varianceNotPositive]"),
    (dict(C="1"), TypeError, "C must hold real numbers"),
    (dict(Mean=[1, 2], C=[1, 2, 3]), ValueError, "must broadcast"),
    (dict(AbsTol=-1), ValueError, "[softzone:tolerance]"),
    (dict(RelTol="x"), TypeError, "RelTol must be a real number"),
    (dict(threads=0), ValueError, "threads must be at least 1"),
]


@pytest.mark.parametrize("changes, error, words", EXACT_ERRORS)
def test_exact_errors(changes, error, words):
    args = dict(kind="histogram", limits=[0, 1, 2], values=[0.5, 0.5], Mean=1.0, C=1.0)
    args.update(changes)
    with pytest.raises(error) as raised:
        softintegral(args.pop("kind"), args.pop("limits"), args.pop("values"), args.pop("Mean"),
                     args.pop("C"), **args)
    assert words in str(raised.value)


def test_moment_power_errors():
    with pytest.raises(ValueError, match="powerNotFinite"):
        softmoment("histogram", [0, 1], [1], 0.0, 1.0, 1.0, 0.0, [1, np.inf])
    M, err, status = softmoment("histogram", [-1, 1], [1], 0.0, 1.0, 1.0, 0.0, 0.5)
    assert np.isnan(M) and status == 2
