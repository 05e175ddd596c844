"""The album cover: a dark planet with a lit limb and a ring, under a halo of light.

Everything else is drawn over it, so it keeps quiet, dark ground where the
player writes and draws: the inside of the halo (the sphere), the band of
the spectrum strip, and the place of the track captions. The picture follows
the window's silhouette: the planet is its big disc, the halo its upper
right lobe, the ring its two wings.
"""
import numpy as np

import layout
import mask
from raster import (blur, font, fractal_noise, gradient, grid, rgb, smoothstep,
                    text_alpha, text_width)

SEED = 407
HALO_CENTRE = (370.0, 144.0)
HALO_RADIUS = 90.0
LIGHT = np.array([0.62, -0.70, -0.36])  # toward the halo, a little behind the planet


def _space(rng, x, y):
    sky = gradient([(0.0, "#04051a"), (0.45, "#0b0a2c"), (1.0, "#160a30")], y / 512.0)
    cloud = fractal_noise(rng, 512, 512, 3, 5)
    veil = fractal_noise(rng, 512, 512, 4, 4)
    sky = sky + rgb("#1fa3b8")[None, None] * (smoothstep(0.52, 0.8, cloud) * 0.16)[..., None]
    sky = sky + rgb("#a0287a")[None, None] * (smoothstep(0.5, 0.85, veil) * 0.14)[..., None]
    return sky + _stars(rng)


def _stars(rng):
    field = rng.random((512, 512))
    bright = rng.random((512, 512))
    dots = np.where(field > 0.9965, 0.35 + 0.65 * bright ** 3, 0.0)
    glow = blur(dots, 1.2) * 2.5
    tint = gradient([(0.0, "#9fb8ff"), (0.5, "#ffffff"), (1.0, "#ffd9a0")], rng.random((512, 512)))
    return (dots + glow)[..., None] * tint


def _planet(rng, x, y):
    """Colour and coverage of the planet: banded night side, lit limb, thin atmosphere."""
    cx, cy = mask.BODY_CENTRE
    radius = mask.BODY_RADIUS + 3.0
    nx, ny = (x - cx) / radius, (y - cy) / radius
    d2 = nx * nx + ny * ny
    inside = np.clip((1.0 - np.sqrt(d2)) * radius + 0.5, 0.0, 1.0)
    nz = np.sqrt(np.clip(1.0 - d2, 0.0, 1.0))
    warp = fractal_noise(rng, 512, 512, 2, 4)
    latitude = ny * 0.96 + nx * 0.28  # bands tilted a little
    bands = 0.5 + 0.5 * np.sin(latitude * 23.0 + warp * 6.0)
    fine = 0.5 + 0.5 * np.sin(latitude * 71.0 + warp * 11.0)
    base = gradient([(0.0, "#060516"), (0.45, "#0d0a26"), (0.8, "#1b1040"), (1.0, "#2a1650")],
                    bands ** 2 * 0.75 + fine * 0.25)
    lit = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0.0, 1.0)
    crescent = lit ** 1.6
    toward_light = np.clip(0.5 + 0.5 * (nx * LIGHT[0] + ny * LIGHT[1]) / 0.94, 0.0, 1.0)
    colour = base * (0.45 + 0.75 * toward_light)[..., None] * (0.6 + 0.4 * nz)[..., None]
    colour = colour + gradient([(0.0, "#5a1f7a"), (0.5, "#e2567a"), (1.0, "#ffd59a")], crescent)[...] * \
        (crescent * 1.2)[..., None]
    limb = np.exp(-nz * 9.0) * 0.55
    colour = colour + rgb("#4b6bff")[None, None] * limb[..., None]
    return colour, inside


def _ring_lines(x, y):
    """Thin luminous ellipses around the planet, along the strip's band."""
    cx, cy = mask.RING_CENTRE
    light = np.zeros(x.shape)
    for (ax, ay, strength) in ((292.0, 50.0, 0.55), (300.0, 57.0, 0.9), (308.0, 63.0, 0.4)):
        e = np.sqrt(((x - cx) / ax) ** 2 + ((y - cy) / ay) ** 2)
        light += strength * np.exp(-(((e - 1.0) * ay) / 0.9) ** 2)
        light += strength * 0.25 * np.exp(-np.abs((e - 1.0) * ay) / 5.0)
    return light


def _halo(rng, x, y):
    """The halo of light: a bright rim, streamers, a wide bloom and a dark inside."""
    hx, hy = HALO_CENTRE
    r = np.hypot(x - hx, y - hy)
    angle = np.arctan2(y - hy, x - hx)
    streamers = np.zeros(x.shape)
    for k in range(3, 24):
        streamers += rng.random() / k ** 0.7 * np.cos(k * angle + rng.random() * 6.2831855)
    streamers = (streamers - streamers.min()) / (streamers.max() - streamers.min())
    out = np.maximum(r - HALO_RADIUS, 0.0)
    reach = 10.0 + 34.0 * streamers ** 2
    corona = np.exp(-out / reach) * (r >= HALO_RADIUS)
    rim = np.exp(-((r - HALO_RADIUS) / 1.8) ** 2)
    inner = np.exp(-np.maximum(HALO_RADIUS - r, 0.0) / 6.0) * (r < HALO_RADIUS)
    bloom = np.exp(-out / 70.0)
    colour = (gradient([(0.0, "#ffffff"), (0.25, "#ffe0a0"), (0.6, "#ff7a6a"), (1.0, "#8a2be2")],
                       1.0 - corona) * (corona * 0.9)[..., None])
    colour += rgb("#fff4e0")[None, None] * (rim * 1.4)[..., None]
    colour += rgb("#ff9a70")[None, None] * (inner * 0.35)[..., None]
    colour += rgb("#5b2ca8")[None, None] * (bloom * 0.30)[..., None]
    shade = 1.0 - 0.78 * smoothstep(HALO_RADIUS + 2.0, HALO_RADIUS - 14.0, r)
    return colour, shade


def _title(x, y):
    """Band and album names across the planet's lower half."""
    w = h = 512
    big = font("DejaVuSans-ExtraLight.ttf", 40)
    small = font("DejaVuSans.ttf", 12)
    title, band = "LUMNIKA", "KESTRAVA"
    tw = text_width(title, big, 14.0)
    bw = text_width(band, small, 9.0)
    cx = mask.BODY_CENTRE[0]
    title_a = text_alpha(w, h, title, big, cx - tw / 2.0, 404, tracking=14.0, scale=4)
    band_a = text_alpha(w, h, band, small, cx - bw / 2.0, 386, tracking=9.0, scale=4)
    rule = ((np.abs(y - 462.5) < 0.5) & (np.abs(x - cx) < 60.0)) * \
        (1.0 - np.abs(x - cx) / 60.0)
    return title_a, band_a, rule


def cover_picture(shape):
    rng = np.random.default_rng(SEED)
    x, y = grid(layout.SIZE, layout.SIZE)
    picture = _space(rng, x, y)
    ring = _ring_lines(x, y)
    ring_colour = gradient([(0.0, "#37d6d0"), (0.5, "#8f7dff"), (1.0, "#ff6fa8")], x / 512.0)
    # The far half of the ring passes behind the planet.
    picture = picture + ring_colour * (ring * (y < mask.RING_CENTRE[1]))[..., None]
    planet, planet_cover = _planet(rng, x, y)
    picture = picture * (1 - planet_cover[..., None]) + planet * planet_cover[..., None]
    picture = picture + ring_colour * (ring * (y >= mask.RING_CENTRE[1]))[..., None]
    halo, shade = _halo(rng, x, y)
    picture = picture * shade[..., None] + halo
    title_a, band_a, rule = _title(x, y)
    title_glow = blur(title_a, 6.0)
    picture = picture + rgb("#b06cff")[None, None] * (title_glow * 0.9)[..., None]
    picture = picture * (1 - title_a[..., None]) + rgb("#f4ecff")[None, None] * title_a[..., None]
    picture = picture * (1 - band_a[..., None]) + rgb("#d8b77a")[None, None] * band_a[..., None]
    picture = picture + rgb("#d8b77a")[None, None] * (rule * 0.8)[..., None]
    picture = _frame(picture, shape)
    grain = rng.normal(0.0, 0.012, (512, 512))[..., None]
    return np.clip(picture + grain, 0.0, 1.0)


def _frame(picture, shape):
    """Darkens toward the window's edge and draws a faint rim of light along it."""
    inside = shape.astype(float)
    depth = blur(inside, 10.0, outside=0.0)
    edge = blur(inside, 1.5, outside=0.0)
    rim = np.clip(1.0 - np.abs(edge - 0.75) * 4.0, 0.0, 1.0) * inside
    picture = picture * (0.55 + 0.45 * smoothstep(0.5, 0.95, depth))[..., None]
    return picture + rgb("#9a86ff")[None, None] * (rim * 0.35)[..., None]
