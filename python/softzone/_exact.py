"""The exact soft-data integrals (closed forms with error bounds), broadcast
over their per-pair arguments by numpy's rules."""

import collections

import numpy as np

from . import _core

__all__ = ["softintegral", "softmoment", "softposterior", "SoftPosterior"]


def _broadcast(named):
    """The broadcast shape of the named per-pair arguments, and each as a flat
    array of that many values (or of its one value, repeated by the core)."""
    arrays = [(name, np.asarray(value)) for name, value in named]
    try:
        shape = np.broadcast_shapes(*[a.shape for _, a in arrays])
    except ValueError:
        raise ValueError("%s must broadcast against each other; got shapes %s" % (
            ", ".join(n for n, _ in arrays), ", ".join(str(a.shape) for _, a in arrays))) from None
    flat = [a.reshape(1) if a.size == 1 else np.broadcast_to(a, shape).reshape(-1) for _, a in arrays]
    return shape, int(np.prod(shape, dtype=np.int64)), flat


def _tolerance(value, name):
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError("%s must be a real number; got %r" % (name, value)) from None


def _kind(kind):
    if not isinstance(kind, str):
        raise TypeError("kind must be 'histogram', 'linear', 'histogram grid' or 'linear grid'; got %r" % (kind,))
    return kind


def _shaped(shape, *arrays):
    return tuple(a.reshape(shape) if shape != () else a.reshape(())[()] for a in arrays)


def softintegral(kind, limits, values, Mean, C, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """The exact integral of a soft density times a normal density, for many (Mean, C).

    I = integral over the support of s(x) phi(x; Mean, C), with the exact
    normal density phi = exp(-(x - Mean)^2 / (2C)) / sqrt(2 pi C), in closed
    form piece by piece from normal tail probabilities taken on the side away
    from the mean (about 15 digits, also far in the tails). Unlike
    :func:`softdens` there is no quadrature that can stop early: err bounds
    the true error.

    Parameters
    ----------
    kind : str
        ``'histogram'`` (limits: N+1 strictly increasing limits; values: N
        heights), ``'linear'`` (values: N+1 heights at the limits, joined by
        straight lines), ``'histogram grid'`` or ``'linear grid'`` (limits:
        first, step, last; last = first + N*step to within 1e-9*step).
    limits, values : array_like, 1-d
        The density: finite, values not negative, not normalised; zero
        outside [first limit, last limit]. The same arrays as ``Prob`` and
        explicit ``Limi`` of :func:`softdens`.
    Mean, C : array_like
        Means and variances (C > 0, finite) of any shapes that broadcast
        against each other (numpy's rules).
    AbsTol, RelTol : float, keyword only
        status is 0 when err <= max(AbsTol, RelTol*|I|).
    threads : int, optional
        Most threads (at least 1; default the core's setting,
        ``SOFTZONE_NUM_THREADS`` or one per core; at least 1024 pairs each).

    Returns
    -------
    I, err, status : ndarray, shaped like the broadcast of Mean and C
        The integrals (float64), bounds on their absolute errors (float64)
        and statuses (int32: 0 met, 1 not met, 2 not finite). All scalars in
        give numpy scalars out.

    Raises
    ------
    TypeError
        kind not a string, values of the wrong kind (complex, bool, text).
    ValueError
        a rule of the density, the normal density or the tolerances, with its
        identifier in brackets (``[softzone:limitsOrder]``); shapes that do
        not broadcast.

    Examples
    --------
    >>> import numpy as np
    >>> from softzone import softintegral
    >>> I, err, status = softintegral('histogram', [0, 1, 2], [0.5, 0.5], [0.0, 1.0], 1.0)
    >>> np.round(I, 12).tolist(), status.tolist()
    ([0.238624934026, 0.341344746069], [0, 0])
    """
    shape, count, (mean, c) = _broadcast([("Mean", Mean), ("C", C)])
    out = _core.softintegral(_kind(kind), limits, values, mean, c, count,
                             _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    return _shaped(shape, *out)


def softmoment(kind, limits, values, Mean, C, As, bs, p, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """Exact moments: the integral of (As x + bs)^p s(x) phi(x; Mean, C), for many arguments.

    Not divided by the normalising integral (what :func:`softstat` computes by
    Romberg quadrature). Whole powers p from 0 to 16 are integrated in closed
    form (about 15 digits whatever the tolerance); any other real p by
    adaptive Gauss-Kronrod quadrature of each piece, split where As x + bs
    changes sign, to the tolerance.

    Parameters
    ----------
    kind, limits, values : the soft density, as for :func:`softintegral`.
    Mean, C, As, bs, p : array_like
        Any shapes that broadcast against each other: ``p=np.arange(5)[:, None]``
        with Mean of shape (M,) gives a (5, M) result. All finite, C > 0.
    AbsTol, RelTol, threads : as for :func:`softintegral`.

    Returns
    -------
    M, err, status : ndarray, shaped like the broadcast
        For As x + bs < 0 a whole p gives the signed power; any other p has no
        real value there, so where the density is positive on such a stretch
        M is NaN with status 2; a power p <= -1 of a base that vanishes where
        the density is positive diverges (status 2). 0^0 is 1.

    Examples
    --------
    >>> from softzone import softmoment
    >>> M, err, status = softmoment('linear', [0, 2], [0.5, 0.5], 1.0, 1.0, 1.0, 0.0, [0, 1, 2])
    >>> [round(m, 9) for m in M], status.tolist()
    ([0.341344746, 0.341344746, 0.440718768], [0, 0, 0])
    """
    shape, count, (mean, c, a, b, e) = _broadcast(
        [("Mean", Mean), ("C", C), ("As", As), ("bs", bs), ("p", p)])
    out = _core.softmoment(_kind(kind), limits, values, mean, c, a, b, e, count,
                           _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    return _shaped(shape, *out)


#: What :func:`softposterior` gives: the posterior's mean and variance, the
#: normalising integral, the largest status of the three, and each one's
#: error bound.
SoftPosterior = collections.namedtuple(
    "SoftPosterior", ["mean", "variance", "integral", "status", "err_mean", "err_variance", "err_integral"])


def softposterior(kind, limits, values, Mean, C, *, AbsTol=1e-300, RelTol=1e-10, threads=None):
    """Mean and variance of the density proportional to s(x) phi(x; Mean, C), for many (Mean, C).

    Each is computed about the centre it measures (the variance as the
    integral of (x - mean)^2), never as m2/m0 - (m1/m0)^2, which loses every
    digit when the spread is small against the mean.

    Parameters
    ----------
    kind, limits, values, Mean, C, AbsTol, RelTol, threads : as for :func:`softintegral`.

    Returns
    -------
    SoftPosterior (a named tuple) of arrays shaped like the broadcast:
        ``mean``, ``variance``, ``integral``; ``status`` the largest of the
        three statuses (0 all bounds met, 1 some not met, 2 not finite: a zero
        integral gives NaN mean and variance); ``err_mean``,
        ``err_variance``, ``err_integral`` the error bounds.

    Examples
    --------
    >>> from softzone import softposterior
    >>> post = softposterior('histogram', [0, 1, 2], [0.5, 0.5], 1.0, 1.0)
    >>> round(float(post.mean), 12), int(post.status)
    (1.0, 0)
    """
    shape, count, (mean, c) = _broadcast([("Mean", Mean), ("C", C)])
    mass, mass_err, mass_status, mu, mu_err, mu_status, var, var_err, var_status = _core.softposterior(
        _kind(kind), limits, values, mean, c, count,
        _tolerance(AbsTol, "AbsTol"), _tolerance(RelTol, "RelTol"), threads)
    status = np.maximum(np.maximum(mass_status, mu_status), var_status)
    return SoftPosterior(*_shaped(shape, mu, var, mass, status, mu_err, var_err, mass_err))
