#!/usr/bin/env python3
"""Writes the program's Windows icon file from its XPM icons.

    tools/xpm_to_ico.py resources/win32/mirte.ico

Every size is one of the XPM icons enlarged by a whole factor, nearest neighbour, so the pixel art
stays sharp: 16 and 32 as drawn, 48 from the 16 px icon (x3), 64 and 256 from the 32 px one (x2, x8).
24 px is no whole multiple of either, so it is the 16 px icon as drawn, centred on a transparent
24 x 24 square (what the system itself shows when an icon has no 24 px image). "None" pixels are
transparent. Each image up to 64 px is a 32-bit bottom-up DIB with its AND mask, the form every
Windows version reads; the 256 px one is PNG, as the system expects at that size. The output is
byte-for-byte the same on every run, so the committed file can be checked against it.
"""
import pathlib
import struct
import sys

from xpm_picture import png, read_xpm

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
# size: (source, factor, border of transparent pixels on each side)
SIZES = {
    16: ("icon16.xpm", 1, 0),
    24: ("icon16.xpm", 1, 4),
    32: ("icon32.xpm", 1, 0),
    48: ("icon16.xpm", 3, 0),
    64: ("icon32.xpm", 2, 0),
    256: ("icon32.xpm", 8, 0),
}


def scaled(pixels, factor, border):
    """The picture enlarged by `factor` (each pixel a factor x factor block), inside `border`."""
    size = len(pixels) * factor + 2 * border
    out = [[None] * size for _ in range(size)]
    for y in range(len(pixels) * factor):
        for x in range(len(pixels[0]) * factor):
            out[border + y][border + x] = pixels[y // factor][x // factor]
    return out


def dib(pixels):
    width = height = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pixels):
        for p in row:
            colour += struct.pack("<I", 0 if p is None else (0xFF000000 | p))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colour) + bytes(mask)


def main(out):
    blobs = []
    for size, (source, factor, border) in SIZES.items():
        width, height, pixels = read_xpm(RESOURCES / source)
        assert width == height and width * factor + 2 * border == size, source
        image = scaled(pixels, factor, border)
        blobs.append((size, png(size, size, image, 1) if size >= 256 else dib(image)))
    data = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for size, blob in blobs:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(data + b"".join(blob for _, blob in blobs))


if __name__ == "__main__":
    main(*sys.argv[1:])
