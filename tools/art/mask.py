"""The window's silhouette: a planet with its moon and ring, and a tab on top.

The planet is the big disc of the cover, the moon the eclipse around the
sphere, the ring a thin ellipse that carries the spectrum strip out to both
window edges, and the control panel sits on a rounded tab across the top.
The parts are merged and the notches between them filled with smooth
curves. Black is inside (the visible window), white outside.
"""
import numpy as np

import layout
from raster import blur, grid

BODY_CENTRE = (250.0, 288.0)
BODY_RADIUS = 222.0
MOON_CENTRE = (370.0, 144.0)
MOON_RADIUS = 126.0
RING_CENTRE = (256.0, 142.0)
RING_RADII = (300.0, 58.0)
TAB = (84.0, 8.0, 460.0, 64.0, 28.0)  # left, top, right, bottom, corner radius
CLOSING_SIGMA = 10.0
CLOSING_LEVEL = 0.12
EDGE_SIGMA = 3.0


def _disc(x, y, centre, radius):
    return np.hypot(x - centre[0], y - centre[1]) <= radius


def _ring(x, y):
    cx, cy = RING_CENTRE
    ax, ay = RING_RADII
    return ((x - cx) / ax) ** 2 + ((y - cy) / ay) ** 2 <= 1.0


def _tab(x, y):
    x0, y0, x1, y1, r = TAB
    qx = np.maximum(np.maximum(x0 + r - x, x - (x1 - r)), 0)
    qy = np.maximum(np.maximum(y0 + r - y, y - (y1 - r)), 0)
    return (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1) & (np.hypot(qx, qy) <= r)


def silhouette():
    """Boolean (512, 512) map: True where the window is visible."""
    x, y = grid(layout.SIZE, layout.SIZE)
    union = (_disc(x, y, BODY_CENTRE, BODY_RADIUS) | _disc(x, y, MOON_CENTRE, MOON_RADIUS)
             | _ring(x, y) | _tab(x, y))
    # A soft closing: grow, then shrink by about as much, so the notches
    # between the parts fill with smooth curves while the outer edges stay.
    grown = blur(union.astype(float), CLOSING_SIGMA, outside=0.0) > CLOSING_LEVEL
    closed = blur(grown.astype(float), CLOSING_SIGMA, outside=0.0) > 1.0 - CLOSING_LEVEL
    return blur((closed | union).astype(float), EDGE_SIGMA, outside=0.0) >= 0.5


def required_regions():
    """Named boolean maps of what the player draws and must stay inside the window."""
    x, y = grid(layout.SIZE, layout.SIZE)

    def rect(x0, y0, x1, y1):
        return (x >= x0) & (x < x1 + 1) & (y >= y0) & (y < y1 + 1)

    lx, ly = layout.LOGO_ORIGIN
    lw, lh = layout.LOGO_SIZE
    sx, sy = layout.SPHERE_CENTRE
    return {
        "logo": rect(lx, ly, lx + lw - 1, ly + lh - 1),
        "strip": rect(layout.STRIP_COLUMNS[0], layout.STRIP_ROWS[0],
                      layout.STRIP_COLUMNS[1], layout.STRIP_ROWS[1]),
        "captions": rect(*layout.CAPTIONS),
        "sphere": np.hypot(x - sx, y - sy) <= layout.SPHERE_REACH,
    }


def check_covers(shape, regions):
    """Raises if any required pixel lies outside the silhouette."""
    for name, region in regions.items():
        missing = int(np.count_nonzero(region & ~shape))
        if missing:
            raise ValueError(f"mask leaves {missing} pixels of the {name} outside the window")


def mask_picture(shape):
    """The BMP's colours: black inside, white outside."""
    return np.repeat(np.where(shape, 0.0, 1.0)[..., None], 3, axis=2)


def is_one_region(shape):
    """True when the visible pixels form one 4-connected region."""
    seen = np.zeros_like(shape)
    ys, xs = np.nonzero(shape)
    stack = [(ys[0], xs[0])]
    seen[ys[0], xs[0]] = True
    while stack:
        cy, cx = stack.pop()
        for ny, nx in ((cy + 1, cx), (cy - 1, cx), (cy, cx + 1), (cy, cx - 1)):
            if 0 <= ny < shape.shape[0] and 0 <= nx < shape.shape[1] and shape[ny, nx] and not seen[ny, nx]:
                seen[ny, nx] = True
                stack.append((ny, nx))
    return int(seen.sum()) == int(shape.sum())
