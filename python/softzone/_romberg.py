"""The toolbox's Romberg soft-data integrals, softdens and softstat, with the
Octave modules' rules, messages and results."""

from . import _core

__all__ = ["softdens", "softstat"]


def softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol):
    """The toolbox's ``softdens``: the integral of a soft density times a normal density.

    Integrates s(x) phi(x; Mean, C) over the support of the soft density s by
    Romberg quadrature, exactly as the Octave module does (bit for bit, same
    rules and messages), for code ported from Octave or MATLAB.

    Parameters
    ----------
    softPdfType : number
        1 histogram on explicit limits, 2 piecewise linear on explicit
        limits, 3 histogram on a regular grid, 4 piecewise linear on a grid
        (truncated toward zero).
    Nl : number
        Number of limits, at most 101 (truncated toward zero).
    Limi : array_like
        Kinds 1, 2: the Nl limits (shape (Nl,) or (1, Nl)); kinds 3, 4:
        first limit, step, last limit (shape (3,)).
    Prob : array_like
        Kinds 1, 3: Nl - 1 bin values; kinds 2, 4: Nl values.
    Mean, C : number
        Mean and variance of the normal density.
    AbsTol, RelTol : number
        Tolerances of the quadrature (first element used).

    Shapes follow Octave's: a number is 1 x 1, a 1-d array of n values is a
    1 x n row, a 2-d array is rows x columns. Any float or integer values
    count as the module's double arrays; bool, complex, text do not.

    Returns
    -------
    (I, errEst, status) : (float, float, int)
        The integral, the magnitude of the last extrapolation correction and
        0 (converged) or 1 (not converged after 20 stages).

    Raises
    ------
    TypeError
        an argument of the wrong kind, with the module's message
        ("Limi must be a real double array").
    ValueError
        any other rule the module checks, with its message ("Limi must be a
        1 by Nl vector", "Nl must be less than 101", ...).

    Examples
    --------
    >>> from softzone import softdens
    >>> I, err, status = softdens(1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-9, 1e-9)
    >>> round(I, 6), status
    (0.341345, 0)
    """
    return _core.softdens(softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)


def softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol):
    """The toolbox's ``softstat``: the integral of (As x + bs)^p times a soft density and a normal density.

    Integrates (As x + bs)^p s(x) phi(x; Mean, C) over the support of s by
    Romberg quadrature, exactly as the Octave module does (bit for bit, same
    rules and messages). The result is not divided by the normalising
    integral (:func:`softdens`). The power is C's ``pow``: a negative base
    with a fractional p gives NaN.

    Parameters
    ----------
    softPdfType, Nl, Limi, Prob, Mean, C : as for :func:`softdens`
    As, bs, p : number
        The power factor (As x + bs)^p.
    AbsTol, RelTol : number
        Tolerances of the quadrature.

    Returns
    -------
    (I, errEst, status) : (float, float, int)

    Raises
    ------
    TypeError, ValueError
        as for :func:`softdens`, with the module's messages ("As must a
        scalar", ...).

    Examples
    --------
    >>> from softzone import softstat
    >>> I, err, status = softstat(2, 2, [0, 2], [0.5, 0.5], 1.0, 1.0, 1.0, 0.0, 1.0, 1e-9, 1e-9)
    >>> round(I, 6), status
    (0.341345, 0)
    """
    return _core.softstat(softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)
