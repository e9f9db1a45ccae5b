"""The picture of the README's Python section: the mask of a polygon with a
hole on a 400 x 400 grid (inside in dark green), its two rings drawn over it
with matplotlib.

    PYTHONPATH=build/python python3 python/examples/mask_picture.py OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import softzone

t = np.linspace(0, 2 * np.pi, 400, endpoint=False)
star = np.column_stack([(1 + 0.3 * np.sin(5 * t)) * np.cos(t), (1 + 0.3 * np.sin(5 * t)) * np.sin(t)])
hole = 0.35 * np.column_stack([np.cos(t), -np.sin(t)])
nodes = np.concatenate([star, hole])
ring = np.arange(400)
edges = np.concatenate([np.column_stack([ring, np.roll(ring, -1)]),
                        400 + np.column_stack([ring, np.roll(ring, -1)])])

x, y = np.meshgrid(np.linspace(-1.5, 1.5, 400), np.linspace(-1.5, 1.5, 400))
zone = softzone.Zone(nodes, edges)
inside, on = zone.classify(np.column_stack([x.ravel(), y.ravel()]))
mask = inside.reshape(x.shape)

# The boundary band (1.2207e-5 / edge length wide) is far below one grid
# cell, so the rings themselves are drawn over the mask.
fig, ax = plt.subplots(figsize=(5, 5), dpi=100)
ax.imshow(mask, origin="lower", extent=(-1.5, 1.5, -1.5, 1.5), cmap="Greens", vmin=-0.3, vmax=1.3)
for r in (star, hole):
    closed = np.vstack([r, r[:1]])
    ax.plot(closed[:, 0], closed[:, 1], color="black", linewidth=0.8)
ax.set_title("softzone.Zone(nodes, edges).classify(grid): %d of %d inside" % (mask.sum(), mask.size),
             fontsize=9)
ax.set_xticks([])
ax.set_yticks([])
fig.tight_layout()
fig.savefig(sys.argv[1] if len(sys.argv) > 1 else "python-mask.png")
