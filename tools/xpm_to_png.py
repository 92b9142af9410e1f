#!/usr/bin/env python3
"""Writes the Linux icons (hicolor theme sizes) from the program's XPM icons, as RGBA PNG files.

    tools/xpm_to_png.py OUT_DIR

Each size is an XPM icon enlarged by a whole factor, nearest neighbour, so the pixel art stays sharp:
16 and 32 as drawn, 48 from the 16 px icon (x3), 256 from the 32 px one (x8). "None" is transparent.
The output is byte-for-byte the same on every run, so the committed files can be checked against it.
"""
import pathlib
import struct
import sys
import zlib

from xpm_to_ico import read_xpm

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
SIZES = {16: ("icon16.xpm", 1), 32: ("icon32.xpm", 1), 48: ("icon16.xpm", 3), 256: ("icon32.xpm", 8)}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, pixels, factor):
    rows = bytearray()
    for y in range(height * factor):
        rows.append(0)  # no filter
        for x in range(width * factor):
            p = pixels[y // factor][x // factor]
            rows += b"\0\0\0\0" if p is None else bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, 255))
    header = struct.pack(">IIBBBBB", width * factor, height * factor, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def main(out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for size, (source, factor) in SIZES.items():
        width, height, pixels = read_xpm(RESOURCES / source)
        assert width * factor == size and height * factor == size, source
        (out / f"mirte-{size}.png").write_bytes(png(width, height, pixels, factor))


if __name__ == "__main__":
    main(*sys.argv[1:])
