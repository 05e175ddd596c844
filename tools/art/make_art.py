#!/usr/bin/python3
"""Makes the pictures of the pack: python3 tools/art/make_art.py pack/

Writes the cover, the panel and its LEDs, the logo and its blurred copy, the
strip's palette and fade band, the sphere's point sprite, and the window
mask under the given folder. The output is the same, byte for byte, on every
run. With --preview FILE it also writes a look at the cover inside the
window's outline with the panel on top.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402

import cover  # noqa: E402
import logo  # noqa: E402
import mask  # noqa: E402
import panel  # noqa: E402
import preview  # noqa: E402
import sprite  # noqa: E402
import strip  # noqa: E402
from file_formats import bmp_bytes, dds_bytes, jpeg_bytes, png_bytes  # noqa: E402

GREEN = ("#f0fff2", "#2ee86e")
RED = ("#fff0ea", "#ff3a2a")


def build():
    """Every picture as (path inside the pack, bytes), and the parts the preview needs."""
    shape = mask.silhouette()
    panel_rgba = panel.panel_picture()
    regions = mask.required_regions()
    drawn = np.zeros(shape.shape, dtype=bool)
    drawn[:panel_rgba.shape[0]] = panel_rgba[..., 3] > 1.0 / 255.0
    regions["panel"] = drawn
    mask.check_covers(shape, regions)
    if not mask.is_one_region(shape):
        raise ValueError("the window's outline falls apart into several pieces")

    cover_rgb = cover.cover_picture(shape)
    green = panel.led_picture(panel_rgba, *GREEN)
    red = panel.led_picture(panel_rgba, *RED)
    sharp, blurred = logo.logo_pictures()
    files = [
        ("data/cover512.jpg", jpeg_bytes(cover_rgb)),
        ("data/panel.dds", dds_bytes(panel_rgba)),
        ("data/led_g.png", png_bytes(green)),
        ("data/led_r.png", png_bytes(red)),
        ("data/logo512.dds", dds_bytes(sharp)),
        ("data/logo512blur.dds", dds_bytes(blurred)),
        ("data/blend.dds", dds_bytes(strip.blend_picture())),
        ("data/paleta.png", png_bytes(strip.palette_picture())),
        ("data/point.png", png_bytes(sprite.point_picture())),
        ("vqrn/tolek407.wuz", bmp_bytes(mask.mask_picture(shape))),
    ]
    return files, (cover_rgb, panel_rgba, green, shape)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="folder that receives data/ and vqrn/ (the pack's sources)")
    parser.add_argument("--preview", help="also write a PNG preview of the window to this file")
    args = parser.parse_args()
    files, parts = build()
    for path, data in files:
        target = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")
    if args.preview:
        preview.save_preview(args.preview, *parts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
