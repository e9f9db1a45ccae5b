"""softzone: point-in-polygon masks and soft-data integrals for numpy.

The same compiled core as the toolbox's GNU Octave and MATLAB modules, with the
same results, through numpy's conventions:

* points and vertices are (N, 2) arrays, one ``(x, y)`` row each (the Octave
  modules take 2 x N; pass ``X.T`` to port such data);
* edges are (E, 2) integer arrays of vertex indices counted from 0, as numpy,
  scipy.spatial and matplotlib count (the Octave modules count from 1);
* results are numpy arrays; errors are ``TypeError`` (wrong kind of values)
  or ``ValueError`` (wrong shape or value) naming the argument.

Functions and classes:

``inzone(x, y, xv, yv)``
    Octave's and MATLAB's ``inpolygon``, bit for bit: points as two arrays of
    any shape, rings as vertex vectors separated by NaN; results shaped like x.
``zonetest(points, nodes, edges=None)``
    inside and on-boundary flags of every point, the even-odd rule with a
    boundary band.
``Zone(nodes, edges=None)``
    a polygon prepared once, then ``zone.classify(points)`` for any number of
    point batches; picklable; ``Zone.from_shapely(geometry)``.
``softintegral``, ``softmoment``, ``softposterior``
    exact soft-data integrals (closed forms, error bounds), vectorised with
    numpy broadcasting over Mean, C (and As, bs, p).
``softdens(...)``, ``softstat(...)``
    the toolbox's Romberg soft-data integrals, scalar, bit for bit as the
    Octave modules.

Every computation releases the GIL and runs on the core's threads: by
default as many as ``SOFTZONE_NUM_THREADS`` says (read once per process) or,
without it, one per core; ``threads=`` caps one call. Example::

    >>> import numpy as np, softzone
    >>> square = np.array([[0, 0], [1, 0], [1, 1], [0, 1]])
    >>> inside, on = softzone.zonetest([[0.5, 0.5], [2, 0.5], [1, 0.5]], square)
    >>> inside, on
    (array([ True, False,  True]), array([False, False,  True]))
"""

from ._exact import SoftPosterior, softintegral, softmoment, softposterior
from ._inzone import inzone
from ._romberg import softdens, softstat
from ._version import __version__
from ._zones import BOUNDARY_TOLERANCE, Zone, zonetest

__all__ = ["Zone", "inzone", "zonetest", "softintegral", "softmoment", "softposterior", "SoftPosterior",
           "softdens", "softstat", "BOUNDARY_TOLERANCE"]

# The public names are documented, pickled and shown as softzone's own,
# whichever module of the package defines them.
for _name in __all__:
    _value = globals()[_name]
    if hasattr(_value, "__module__"):
        _value.__module__ = __name__
del _name, _value
