"""A plain reference of the classification rules for the tests: every edge
examined for every point, in numpy, with the same double operations in the
same grouping as the rules state them (numpy does not fuse them), so its
flags must equal the package's bit for bit."""
import numpy as np

TOL = float.fromhex("0x1.999954E169F90p-17")
CROSS_LOW = -TOL
CROSS_HIGH = float.fromhex("0x1.0000CCCCAA70Bp+0")


def ring_edges(count):
    """The closed ring (0, 1), (1, 2), ..., (count - 1, 0)."""
    k = np.arange(count)
    return np.column_stack([k, (k + 1) % count])


def reference(points, nodes, edges=None):
    """(inside, on) of every point by examining every edge."""
    points = np.asarray(points, dtype=np.float64).reshape(-1, 2)
    nodes = np.asarray(nodes, dtype=np.float64).reshape(-1, 2)
    edges = ring_edges(len(nodes)) if edges is None else np.asarray(edges).reshape(-1, 2)
    x_far = 0.0
    for x in nodes[:, 0]:
        if x_far < x:
            x_far = x
    x_far = x_far + TOL
    x1, y1 = nodes[edges[:, 0], 0], nodes[edges[:, 0], 1]
    x2, y2 = nodes[edges[:, 1], 0], nodes[edges[:, 1], 1]
    ymin = np.where(y1 >= y2, y2, y1)
    ymax = np.where(y1 >= y2, y1, y2)
    xmin = np.where(x1 < x2, x1, x2)
    xmax = np.where(x1 < x2, x2, x1)
    inside = np.zeros(len(points), dtype=bool)
    on = np.zeros(len(points), dtype=bool)
    with np.errstate(all="ignore"):
        for i, (px, py) in enumerate(points):
            examined = (ymin <= py) & (py <= ymax)
            right = examined & (px < xmin)
            count = np.count_nonzero(right & (py != ymax))
            box = examined & ~(px < xmin) & ~(px > xmax)
            cross = (x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)
            if np.any(box & (np.abs(cross) < TOL)):
                inside[i] = on[i] = True
                continue
            crossing = box & (py != ymax)
            t = ((x2 - x1) * (y1 - py) - (y2 - y1) * (x1 - px)) / (-((x_far - px) * (y2 - y1)))
            count += np.count_nonzero(crossing & (t > CROSS_LOW) & (t < CROSS_HIGH))
            inside[i] = count % 2 == 1
    return inside, on
