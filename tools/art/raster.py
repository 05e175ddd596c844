"""Small raster toolkit on numpy: distance fields, coverage, blur, noise, text.

Pictures are float64 arrays with values in 0..1: (h, w) for a single channel,
(h, w, 3) for colour, (h, w, 4) for colour with straight (not premultiplied)
alpha. Pixel (x, y) covers the square [x, x + 1) x [y, y + 1), so its centre
is at (x + 0.5, y + 0.5).
"""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def grid(w, h, scale=1):
    """Pixel-centre coordinates of a w x h picture rendered scale times finer."""
    xs = (np.arange(w * scale) + 0.5) / scale
    ys = (np.arange(h * scale) + 0.5) / scale
    return np.meshgrid(xs, ys)


def downsample(a, scale):
    """Box-filters a picture rendered scale times finer back to its size."""
    if scale == 1:
        return a
    h, w = a.shape[0] // scale, a.shape[1] // scale
    return a.reshape(h, scale, w, scale, *a.shape[2:]).mean(axis=(1, 3))


def coverage(distance, softness=0.5):
    """Anti-aliased inside-ness from a signed distance (negative inside)."""
    return np.clip(0.5 - distance / (2.0 * softness), 0.0, 1.0)


def sd_circle(x, y, cx, cy, r):
    return np.hypot(x - cx, y - cy) - r


def sd_round_rect(x, y, x0, y0, x1, y1, r):
    """Rectangle [x0, x1] x [y0, y1] with corners rounded by r."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r
    qx, qy = np.abs(x - cx) - hx, np.abs(y - cy) - hy
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - r


def sd_polygon(x, y, points):
    """Signed distance to a convex polygon given counter-clockwise or clockwise."""
    pts = np.asarray(points, dtype=float)
    d = np.full(x.shape, np.inf)
    sign_pos = np.ones(x.shape, dtype=bool)
    sign_neg = np.ones(x.shape, dtype=bool)
    for i in range(len(pts)):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % len(pts)]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0, 1)
        d = np.minimum(d, np.hypot(wx - ex * t, wy - ey * t))
        cross = ex * wy - ey * wx
        sign_pos &= cross >= 0
        sign_neg &= cross <= 0
    return np.where(sign_pos | sign_neg, -d, d)


def smoothstep(e0, e1, v):
    t = np.clip((v - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def rgb(hex_colour):
    """'#rrggbb' as three floats."""
    h = hex_colour.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def gradient(stops, t):
    """Colour ramp: stops is a list of (position, '#rrggbb'); t any shape."""
    positions = np.array([p for p, _ in stops])
    colours = np.array([rgb(c) for _, c in stops])
    t = np.clip(np.asarray(t, dtype=float), positions[0], positions[-1])
    return np.stack([np.interp(t, positions, colours[:, k]) for k in range(3)], axis=-1)


def _kernel(sigma):
    radius = max(1, int(np.ceil(sigma * 3)))
    k = np.exp(-0.5 * (np.arange(-radius, radius + 1) / sigma) ** 2)
    return k / k.sum(), radius


def blur(a, sigma, axis=None, outside=None):
    """Separable Gaussian blur; axis limits it to one axis.

    Beyond the edges the picture repeats its border pixels, or takes the
    value outside when one is given.
    """
    if sigma <= 0:
        return a
    k, radius = _kernel(sigma)
    out = a
    for ax in ((0, 1) if axis is None else (axis,)):
        pad = [(0, 0)] * out.ndim
        pad[ax] = (radius, radius)
        if outside is None:
            p = np.pad(out, pad, mode="edge")
        else:
            p = np.pad(out, pad, mode="constant", constant_values=outside)
        acc = np.zeros_like(out)
        n = out.shape[ax]
        for i, w in enumerate(k):
            acc += w * np.take(p, np.arange(i, i + n), axis=ax)
        out = acc
    return out


def value_noise(rng, w, h, cells_x, cells_y):
    """Smooth noise in 0..1: a random lattice upscaled with bicubic filtering."""
    lattice = rng.random((cells_y + 3, cells_x + 3)).astype(np.float32)
    img = Image.fromarray(lattice, mode="F")
    big = img.resize((w * (cells_x + 3) // cells_x, h * (cells_y + 3) // cells_y), Image.BICUBIC)
    a = np.asarray(big, dtype=np.float64)
    oy = (a.shape[0] - h) // 2
    ox = (a.shape[1] - w) // 2
    return np.clip(a[oy:oy + h, ox:ox + w], 0.0, 1.0)


def fractal_noise(rng, w, h, base_cells, octaves=4):
    total = np.zeros((h, w))
    amplitude, norm = 1.0, 0.0
    for o in range(octaves):
        cells = base_cells * (2 ** o)
        total += amplitude * value_noise(rng, w, h, cells, max(1, cells * h // w))
        norm += amplitude
        amplitude *= 0.5
    return total / norm


def font(name, size):
    return ImageFont.truetype(FONT_DIR + name, size)


def text_width(text, fnt, tracking=0.0):
    return sum(fnt.getlength(ch) for ch in text) + tracking * (len(text) - 1)


def text_alpha(w, h, text, fnt, x, y, tracking=0.0, scale=1):
    """Coverage of text drawn letter by letter with extra spacing, top-left at (x, y).

    Rendered scale times finer and box-filtered back, so the edges are smooth
    and small sizes keep their shape.
    """
    img = Image.new("L", (w * scale, h * scale), 0)
    draw = ImageDraw.Draw(img)
    big = fnt.font_variant(size=fnt.size * scale)
    cx = x * scale
    for ch in text:
        draw.text((cx, y * scale), ch, fill=255, font=big)
        cx += big.getlength(ch) + tracking * scale
    return downsample(np.asarray(img, dtype=np.float64) / 255.0, scale)


def over_rgba(dst, colour, alpha):
    """Paints colour with coverage alpha over a straight-alpha (h, w, 4) picture."""
    a = np.asarray(alpha, dtype=float)
    da = dst[..., 3]
    out_a = a + da * (1 - a)
    safe = np.where(out_a > 0, out_a, 1.0)
    c = (np.asarray(colour) * a[..., None] + dst[..., :3] * (da * (1 - a))[..., None]) / safe[..., None]
    return np.concatenate([c, out_a[..., None]], axis=-1)


def to_bytes(a):
    """Floats 0..1 to 8-bit channels, rounded to nearest."""
    return np.clip(np.floor(a * 255.0 + 0.5), 0, 255).astype(np.uint8)
