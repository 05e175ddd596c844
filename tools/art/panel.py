"""The control panel (512 x 128, with alpha) and its two LED pictures (16 x 16).

The panel is a dark glass capsule on the window's top tab. The five
transport keys fill their click zones exactly, three small marks sit on the
zones that swallow a click, and a round bezel holds the LED at (413, 21).

The player draws an LED picture as an opaque 16 x 16 square over the panel
(its alpha is not used), so each LED picture is the panel's own bezel with
the lit bulb painted in: the square's edge cannot be seen.
"""
import numpy as np

import layout
from raster import (blur, coverage, downsample, font, gradient, grid, over_rgba, rgb,
                    sd_circle, sd_polygon, sd_round_rect, smoothstep, text_alpha, text_width)

SCALE = 4  # the panel is drawn four times finer and filtered down
PLATE = (89.0, 12.5, 455.0, 61.0, 24.0)
TRAY = (228.0, 39.5, 444.0, 54.0, 5.0)
DISPLAY = (212.0, 22.0, 403.0, 39.0, 4.0)
LED_CENTRE = (layout.LED_ORIGIN[0] + layout.LED_SIZE / 2.0, layout.LED_ORIGIN[1] + layout.LED_SIZE / 2.0)
BEZEL_RADIUS = 11.5
BULB_RADIUS = 5.0
GLYPH = rgb("#ffe9c4")


class Canvas:
    """A straight-alpha picture drawn at SCALE times the panel's resolution."""

    def __init__(self, w, h):
        self.x, self.y = grid(w, h, SCALE)
        self.rgba = np.zeros(self.x.shape + (4,))

    def paint(self, colour, alpha):
        alpha = np.clip(np.broadcast_to(alpha, self.x.shape), 0.0, 1.0)
        rows = np.nonzero(alpha.any(axis=1))[0]
        cols = np.nonzero(alpha.any(axis=0))[0]
        if rows.size == 0:
            return
        box = (slice(rows[0], rows[-1] + 1), slice(cols[0], cols[-1] + 1))
        colour = np.broadcast_to(np.asarray(colour, dtype=float), self.x.shape + (3,))
        self.rgba[box] = over_rgba(self.rgba[box], colour[box], alpha[box])

    def cov(self, distance):
        return coverage(distance, softness=0.5 / SCALE * 2)

    def blur_near(self, a, sigma, box, margin=8.0):
        """Blurs a (sigma in panel pixels) only inside box grown by margin; zero elsewhere."""
        x0, y0, x1, y1 = box
        h, w = a.shape
        r0, r1 = max(0, int((y0 - margin) * SCALE)), min(h, int((y1 + margin) * SCALE))
        c0, c1 = max(0, int((x0 - margin) * SCALE)), min(w, int((x1 + margin) * SCALE))
        out = np.zeros_like(a)
        out[r0:r1, c0:c1] = blur(a[r0:r1, c0:c1], sigma * SCALE)
        return out

    def result(self):
        # Filter premultiplied colour so that edges do not darken.
        a = self.rgba[..., 3:]
        premultiplied = downsample(np.concatenate([self.rgba[..., :3] * a, a], axis=-1), SCALE)
        alpha = premultiplied[..., 3:]
        colour = premultiplied[..., :3] / np.where(alpha > 0, alpha, 1.0)
        return np.concatenate([colour, alpha], axis=-1)


def _zone_box(zone):
    """Continuous bounds of an inclusive pixel zone."""
    x0, y0, x1, y1 = zone
    return float(x0), float(y0), float(x1 + 1), float(y1 + 1)


def _plate(c):
    x0, y0, x1, y1, r = PLATE
    d = sd_round_rect(c.x, c.y, x0, y0, x1, y1, r)
    shadow = blur(c.cov(d - 1.0), 1.0 * SCALE) * 0.5
    c.paint(rgb("#000000"), shadow)
    t = (c.y - y0) / (y1 - y0)
    glass = gradient([(0.0, "#2a2452"), (0.12, "#17132f"), (0.6, "#0c0a1d"), (1.0, "#130d2a")], t)
    c.paint(glass, c.cov(d) * 0.9)
    rim_colour = gradient([(0.0, "#7fe3ff"), (0.45, "#a58cff"), (1.0, "#ffb46b")], (c.x - x0) / (x1 - x0))
    rim = c.cov(np.abs(d + 0.6) - 0.55)
    c.paint(rim_colour, rim * (0.55 + 0.45 * (1.0 - t)))
    highlight = c.cov(np.abs(d + 2.2) - 0.4) * smoothstep(0.35, 0.0, t)
    c.paint(rgb("#ffffff"), highlight * 0.18)


def _recess(c, box, depth=0.85):
    x0, y0, x1, y1, r = box
    d = sd_round_rect(c.x, c.y, x0, y0, x1, y1, r)
    c.paint(rgb("#04030b"), c.cov(d) * depth)
    c.paint(rgb("#000000"), c.cov(np.abs(d + 0.5) - 0.5) * c.cov(c.y - (y0 + 2.0)) * 0.6)
    c.paint(rgb("#9c8fd8"), c.cov(np.abs(d + 0.4) - 0.4) * smoothstep(y0 + 2.0, y1, c.y) * 0.35)


def _display(c):
    """A small fluorescent display that names the band and the album."""
    _recess(c, DISPLAY, depth=0.95)
    x0, y0, x1, y1, _ = DISPLAY
    text = "KESTRAVA \u00b7 LUMNIKA"
    f = font("DejaVuSansMono-Bold.ttf", 9)
    tracking = 2.0
    w = text_width(text, f, tracking)
    w_px, h_px = c.x.shape[1] // SCALE, c.x.shape[0] // SCALE
    a = text_alpha(w_px, h_px, text, f, (x0 + x1 - w) / 2.0, y0 + 3.5, tracking, scale=SCALE)
    a = np.repeat(np.repeat(a, SCALE, axis=0), SCALE, axis=1)
    glow = c.blur_near(a, 2.0, DISPLAY[:4])
    c.paint(rgb("#3ff2d8"), glow * 0.6)
    c.paint(rgb("#b9fff2"), a * 0.95)


def _key(c, zone, glyph):
    x0, y0, x1, y1 = _zone_box(zone)
    r = min(3.5, (y1 - y0) / 2.0)
    d = sd_round_rect(c.x, c.y, x0, y0, x1, y1, r)
    t = (c.y - y0) / (y1 - y0)
    face = gradient([(0.0, "#4a3f86"), (0.45, "#2a2356"), (1.0, "#1a1538")], t)
    c.paint(face, c.cov(d))
    c.paint(rgb("#c9bbff"), c.cov(np.abs(d + 0.5) - 0.5) * (1.0 - t) * 0.7)
    c.paint(rgb("#000000"), c.cov(np.abs(d + 0.5) - 0.5) * t * 0.5)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    shape = glyph(c, cx, cy, min(2.5, (y1 - y0) / 2.0 - 1.0))
    c.paint(rgb("#ffb870"), c.blur_near(shape, 1.2, (x0, y0, x1, y1), margin=5.0) * 0.7)
    c.paint(GLYPH, shape)


def _triangle(c, tip_x, cy, half, pointing):
    """A filled triangle, tip at tip_x, base 'half' above and below cy, as wide as high."""
    base_x = tip_x - pointing * half * 1.7
    return c.cov(sd_polygon(c.x, c.y, [(tip_x, cy), (base_x, cy - half), (base_x, cy + half)]))


def _bar(c, cx, cy, half_w, half_h):
    return c.cov(sd_round_rect(c.x, c.y, cx - half_w, cy - half_h, cx + half_w, cy + half_h, 0.2))


def _glyph_previous(c, cx, cy, h):
    s = np.maximum(_triangle(c, cx - 2.6, cy, h, -1), _triangle(c, cx + 1.8, cy, h, -1))
    return np.maximum(s, _bar(c, cx - 3.6, cy, 0.55, h))


def _glyph_next(c, cx, cy, h):
    s = np.maximum(_triangle(c, cx + 2.6, cy, h, 1), _triangle(c, cx - 1.8, cy, h, 1))
    return np.maximum(s, _bar(c, cx + 3.6, cy, 0.55, h))


def _glyph_stop(c, cx, cy, h):
    return _bar(c, cx, cy, h, h)


def _glyph_pause(c, cx, cy, h):
    return np.maximum(_bar(c, cx - 1.6, cy, 0.75, h), _bar(c, cx + 1.6, cy, 0.75, h))


def _glyph_play(c, cx, cy, h):
    return _triangle(c, cx + 2.4, cy, h, 1)


GLYPHS = {
    "previous": _glyph_previous,
    "next": _glyph_next,
    "stop": _glyph_stop,
    "pause": _glyph_pause,
    "play": _glyph_play,
}


def _mark(c, zone, index):
    """A small round stud with one, two or three dots: ornaments that do nothing."""
    x0, y0, x1, y1 = _zone_box(zone)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    d = sd_circle(c.x, c.y, cx, cy, 7.6)
    t = (c.y - (cy - 7.6)) / 15.2
    c.paint(gradient([(0.0, "#05040c"), (1.0, "#221c44")], t), c.cov(d))
    c.paint(gradient([(0.0, "#000000"), (1.0, "#a999ee")], t), c.cov(np.abs(d + 0.5) - 0.5) * 0.8)
    offsets = {0: [0.0], 1: [-2.4, 2.4], 2: [-3.6, 0.0, 3.6]}[index]
    dots = np.zeros(c.x.shape)
    for ox in offsets:
        dots = np.maximum(dots, c.cov(sd_circle(c.x, c.y, cx + ox, cy, 1.15)))
    c.paint(rgb("#b4a6ff"), c.blur_near(dots, 1.0, (x0, y0, x1, y1), margin=4.0) * 0.6)
    c.paint(rgb("#d8d0ff"), dots * 0.85)


def _bezel(c):
    cx, cy = LED_CENTRE
    d = sd_circle(c.x, c.y, cx, cy, BEZEL_RADIUS)
    diagonal = ((c.x - cx) - (c.y - cy)) / (2.0 * BEZEL_RADIUS) + 0.5
    metal = gradient([(0.0, "#3a3358"), (0.5, "#b9b0dc"), (1.0, "#2a2444")], 1.0 - diagonal)
    c.paint(metal, c.cov(d))
    c.paint(rgb("#0b0918"), c.cov(sd_circle(c.x, c.y, cx, cy, BEZEL_RADIUS - 2.2)))
    c.paint(rgb("#000000"), c.cov(np.abs(sd_circle(c.x, c.y, cx, cy, BULB_RADIUS + 0.9)) - 0.5) * 0.9)
    bulb = c.cov(sd_circle(c.x, c.y, cx, cy, BULB_RADIUS))
    c.paint(gradient([(0.0, "#1b2a22"), (1.0, "#070b0a")], np.hypot(c.x - cx, c.y - cy) / BULB_RADIUS), bulb)
    c.paint(rgb("#ffffff"), c.cov(sd_circle(c.x, c.y, cx - 1.6, cy - 1.8, 1.1)) * 0.35)


def panel_picture():
    w, h = layout.PANEL_SIZE
    c = Canvas(w, h)
    _plate(c)
    _display(c)
    _recess(c, TRAY)
    for name, zone in layout.BUTTONS.items():
        _key(c, zone, GLYPHS[name])
    for i, zone in enumerate(layout.MARKS):
        _mark(c, zone, i)
    _bezel(c)
    return c.result()


def led_picture(panel, colour_core, colour_light):
    """The panel's LED square with the bulb lit in the given colours; opaque."""
    x0, y0 = layout.LED_ORIGIN
    n = layout.LED_SIZE
    square = panel[y0:y0 + n, x0:x0 + n]
    if np.any(square[..., 3] < 0.999):
        raise ValueError("the LED bezel must be opaque under the whole LED square")
    c = Canvas(n, n)
    c.rgba = np.repeat(np.repeat(square, SCALE, axis=0), SCALE, axis=1).copy()
    cx, cy = LED_CENTRE[0] - x0, LED_CENTRE[1] - y0
    r = np.hypot(c.x - cx, c.y - cy)
    c.paint(rgb(colour_light), np.exp(-np.maximum(r - BULB_RADIUS, 0.0) / 2.2) * 0.55)
    bulb = c.cov(r - BULB_RADIUS)
    c.paint(gradient([(0.0, colour_core), (0.55, colour_light), (1.0, colour_light)], r / BULB_RADIUS), bulb)
    c.paint(rgb("#ffffff"), c.cov(sd_circle(c.x, c.y, cx - 1.5, cy - 1.7, 1.0)) * 0.6)
    out = c.result()
    out[..., 3] = 1.0
    return out
