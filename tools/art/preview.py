"""A look at the whole: the cover inside the window's outline with the panel on top."""
import numpy as np
from PIL import Image

import layout
from raster import blur, to_bytes


def _over(dst, rgba, x, y, opacity=1.0):
    h, w = rgba.shape[:2]
    a = rgba[..., 3:] * opacity
    dst[y:y + h, x:x + w] = dst[y:y + h, x:x + w] * (1 - a) + rgba[..., :3] * a


def preview_picture(cover, panel, green_led, shape):
    picture = cover.copy()
    _over(picture, panel, 0, 0)
    led = green_led.copy()
    led[..., 3] = 1.0
    _over(picture, led, *layout.LED_ORIGIN)
    outside = np.array([0.16, 0.17, 0.19])
    picture = np.where(shape[..., None], picture, outside)
    edge = blur(shape.astype(float), 0.8)
    outline = (edge > 0.05) & (edge < 0.95)
    picture[outline] = [1.0, 0.25, 0.2]
    return picture


def save_preview(path, cover, panel, green_led, shape):
    Image.fromarray(to_bytes(preview_picture(cover, panel, green_led, shape)), "RGB").save(path)
