"""Writers for the picture formats of the pack, each giving the same bytes every run.

DDS: uncompressed 32-bit A8R8G8B8 with one level (the loader builds the
mipmaps). BMP: 24-bit, uncompressed, rows stored bottom-up. PNG and JPEG go
through PIL with fixed settings and no metadata.
"""
import io
import struct

import numpy as np
from PIL import Image

from raster import to_bytes

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH, DDSD_PIXELFORMAT = 0x1, 0x2, 0x4, 0x8, 0x1000
DDPF_ALPHAPIXELS, DDPF_RGB = 0x1, 0x40
DDSCAPS_TEXTURE = 0x1000


def dds_bytes(rgba):
    """A8R8G8B8 DDS of a (h, w, 4) float picture; pixels stored as B, G, R, A."""
    h, w = rgba.shape[:2]
    pixel_format = struct.pack("<8I", 32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32,
                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT
    header = struct.pack("<7I", 124, flags, h, w, w * 4, 0, 0) + bytes(44)
    header += pixel_format + struct.pack("<5I", DDSCAPS_TEXTURE, 0, 0, 0, 0)
    assert len(header) == 124
    b = to_bytes(rgba)
    bgra = np.stack([b[..., 2], b[..., 1], b[..., 0], b[..., 3]], axis=-1)
    return b"DDS " + header + bgra.tobytes()


def bmp_bytes(rgb):
    """24-bit BMP of a (h, w, 3) float picture: file header, 40-byte info header, rows bottom-up."""
    h, w = rgb.shape[:2]
    stride = (w * 3 + 3) & ~3
    b = to_bytes(rgb)[::-1, :, ::-1]  # bottom row first, B G R
    rows = np.zeros((h, stride), dtype=np.uint8)
    rows[:, :w * 3] = b.reshape(h, w * 3)
    pixels = rows.tobytes()
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + pixels


def png_bytes(a):
    """PNG of a (h, w, 3) or (h, w, 4) float picture, best compression, no metadata."""
    mode = "RGBA" if a.shape[2] == 4 else "RGB"
    out = io.BytesIO()
    Image.fromarray(to_bytes(a), mode).save(out, "PNG", optimize=False, compress_level=9)
    return out.getvalue()


def jpeg_bytes(rgb, quality=92):
    """Baseline JPEG with 4:4:4 sampling and fixed quality, no metadata."""
    out = io.BytesIO()
    Image.fromarray(to_bytes(rgb), "RGB").save(out, "JPEG", quality=quality, subsampling=0,
                                               optimize=True, progressive=False)
    return out.getvalue()
