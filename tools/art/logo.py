"""The opening logo (256 x 128, drawn texel for texel at (212, 75)) and its blurred copy.

The band's name under a small halo emblem, the album's name under it. The
player lays the sharp logo over the cover with the picture's alpha times
207/255, and before that lets ten copies of the blurred logo converge into
it (each at 111/255), so the blurred copy is a soft glow of the same shapes.
"""
import numpy as np

import layout
from raster import (blur, downsample, font, gradient, grid, over_rgba, rgb, text_alpha,
                    text_width)

SCALE = 4
EMBLEM = (128.0, 22.0, 9.0)  # centre x, centre y, radius
RULE_Y = 106.5


def _centred_text(text, fnt, top, tracking):
    w, h = layout.LOGO_SIZE
    width = text_width(text, fnt, tracking)
    return text_alpha(w, h, text, fnt, (w - width) / 2.0, top, tracking=tracking, scale=SCALE)


def _ornaments():
    """The halo emblem with its two rays, and the short rule under the album's name."""
    w, h = layout.LOGO_SIZE
    x, y = grid(w, h, SCALE)
    cx, cy, r = EMBLEM
    dist = np.hypot(x - cx, y - cy)
    ring = np.clip(1.2 - np.abs(dist - r) * 1.2, 0.0, 1.0)
    dot = np.clip(3.0 - dist, 0.0, 1.0)
    reach = np.abs(x - cx)
    rays = np.clip(1.0 - np.abs(y - cy) * 1.6, 0.0, 1.0) * (reach > r + 5.0) * \
        np.clip((70.0 - reach) / 40.0, 0.0, 1.0)
    rule = np.clip(1.0 - np.abs(y - RULE_Y) * 1.6, 0.0, 1.0) * np.clip((36.0 - reach) / 36.0, 0.0, 1.0)
    return downsample(np.maximum.reduce([ring, dot, rays]), SCALE), downsample(rule, SCALE)


def logo_pictures():
    """(sharp, blurred) straight-alpha pictures."""
    w, h = layout.LOGO_SIZE
    band_a = _centred_text("KESTRAVA", font("DejaVuSans-Bold.ttf", 30), 38, 5.0)
    album_a = _centred_text("LUMNIKA", font("DejaVuSans.ttf", 12), 84, 9.0)
    emblem, rule = _ornaments()
    marks = np.maximum.reduce([band_a, album_a, emblem, rule])
    _, y = grid(w, h)

    backdrop = np.clip(blur(marks, 8.0, outside=0.0) * 1.8, 0.0, 0.55)
    sharp = np.concatenate([np.zeros((h, w, 3)), backdrop[..., None]], axis=-1)
    glow = np.clip(blur(marks, 2.5, outside=0.0) * 1.3, 0.0, 1.0)
    sharp = over_rgba(sharp, rgb("#b58cff"), glow * 0.5)
    band_colour = gradient([(40.0, "#ffffff"), (58.0, "#fff0d8"), (72.0, "#ffc27a")], y)
    sharp = over_rgba(sharp, band_colour, band_a)
    sharp = over_rgba(sharp, rgb("#ffd99e"), album_a)
    sharp = over_rgba(sharp, rgb("#efe4ff"), emblem)
    sharp = over_rgba(sharp, rgb("#ffd99e"), rule * 0.8)

    soft = np.clip(blur(marks, 4.0, outside=0.0) * 1.5, 0.0, 0.9)
    blurred = np.concatenate([np.broadcast_to(rgb("#eadcff"), (h, w, 3)), soft[..., None]], axis=-1)
    return sharp, blurred
