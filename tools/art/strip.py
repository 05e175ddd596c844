"""Pictures of the spectrum strip: the palette and the fade band.

The strip writes, for each of its 64 rows, the palette's top-row colour at
u = 1 + 100 log10(level) / 512 (0 for silence, about 0.4 to 0.8 for music),
point-sampled; so the palette runs from the strip's resting colour through
indigo and magenta to amber and white. The fade band (128 x 64, drawn texel
for texel just ahead of the cursor) blends every column toward the resting
colour with its alpha; a column meets the band's texels from the far end
(127) to the near end (0), so the alphas are chosen to leave smoothstep(j / 128)
of the old trace after texel j: a fade that starts gently far ahead of the
cursor and is complete when the cursor arrives.
"""
import numpy as np

import layout
from raster import gradient

PALETTE_STOPS = [
    (0.00, "#06071a"),
    (0.18, "#0c0c2e"),
    (0.34, "#24145a"),
    (0.48, "#5a1d8f"),
    (0.60, "#b02a96"),
    (0.70, "#f0506a"),
    (0.80, "#ff9a4a"),
    (0.90, "#ffd67a"),
    (1.00, "#fffbe8"),
]


def palette_picture():
    w, h = layout.PALETTE_SIZE
    u = (np.arange(w) + 0.5) / w
    row = gradient(PALETTE_STOPS, u)
    row[0] = gradient(PALETTE_STOPS, 0.0)  # silence paints exactly the resting colour
    colour = np.broadcast_to(row[None], (h, w, 3))
    return np.concatenate([colour, np.ones((h, w, 1))], axis=-1)


def _remaining(t):
    return t * t * (3.0 - 2.0 * t)


def fade_alphas(width):
    """Alpha of each band column, nearest the cursor first.

    Column j turns the trace left by the columns beyond it, remaining(j + 1),
    into remaining(j); column 0 covers it completely.
    """
    j = np.arange(width, dtype=float)
    return 1.0 - _remaining(j / width) / _remaining((j + 1.0) / width)


def blend_picture():
    w, h = layout.FADE_BAND_SIZE
    alpha = np.broadcast_to(fade_alphas(w)[None, :], (h, w))
    colour = np.broadcast_to(gradient(PALETTE_STOPS, 0.0), (h, w, 3))
    return np.concatenate([colour, alpha[..., None]], axis=-1)
