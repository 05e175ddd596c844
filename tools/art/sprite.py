"""The point sprite of the sphere: a small warm star, 16 x 16, drawn 6 x 6 pixels.

One renderer blends it with its alpha, the other draws it without blending,
so its colour also fades to black toward the corners and the square never
shows as a bright block.
"""
import numpy as np

import layout
from raster import gradient, grid


def point_picture():
    n = layout.POINT_SPRITE_SIZE
    x, y = grid(n, n)
    r = np.hypot(x - n / 2.0, y - n / 2.0) / n  # 0.5 at the middle of an edge
    alpha = np.exp(-(r / 0.27) ** 2)
    core = np.exp(-(r / 0.14) ** 2)
    colour = gradient([(0.0, "#e0b870"), (1.0, "#fffaf0")], core)
    colour = colour * (0.2 + 0.8 * np.exp(-(r / 0.32) ** 2))[..., None]
    return np.concatenate([colour, alpha[..., None]], axis=-1)
