"""numpy masked arrays as arguments: masked points are left out, masked
vertices and edges refused.

A masked point is one whose value the caller has declared missing, so it
belongs to no zone: it gets False, False, as a NaN point does. A masked
vertex or edge has no such meaning (which polygon would be meant?), so it is
a TypeError that says how to fill or drop it. A masked array with nothing
masked is its data. Everything else passes through unchanged, so that the
compiled core sees the caller's own array and reads it without a copy.
"""

import numpy as np

__all__ = ["split_points", "row_mask", "clear_masked", "refuse_masked"]


def split_points(points):
    """points as the core reads them, and the mask of left-out values.

    Returns ``(values, mask)``: for a masked array with masked values, its
    data with every masked value replaced by 0 (a value every real dtype
    holds, so the core's dtype rules still apply to the array) and its mask
    as a bool array of the same shape; otherwise the argument itself (the
    data of a masked array with nothing masked) and None.
    """
    if not np.ma.isMaskedArray(points):
        return points, None
    mask = np.ma.getmaskarray(points)
    if not mask.any():
        return np.ma.getdata(points), None
    return np.ma.filled(points, 0), mask


def clear_masked(flags, mask):
    """Sets inside and on to False where mask (broadcast to them) is True.

    flags are the core's new result arrays (inside, on), changed in place.
    """
    if mask is None:
        return
    mask = np.broadcast_to(mask, flags[0].shape)
    for result in flags:
        result[mask] = False


def row_mask(mask):
    """The rows of an (N, 2) mask with any value masked, or None."""
    return None if mask is None else mask.any(axis=1)


def refuse_masked(obj, name, advice):
    """obj unless it is a masked array with masked values (then a TypeError).

    advice says how to fill or drop the masked values; the data of a masked
    array with nothing masked is returned.
    """
    if not np.ma.isMaskedArray(obj):
        return obj
    if np.ma.getmaskarray(obj).any():
        raise TypeError("%s is a masked array with masked values, which have no meaning here: %s"
                        % (name, advice))
    return np.ma.getdata(obj)
