#!/usr/bin/env python3
"""Writes the Linux icons (hicolor theme sizes) from the program's XPM icons, as RGBA PNG files.

    tools/xpm_to_png.py OUT_DIR

Each size is an XPM icon enlarged by a whole factor, nearest neighbour, so the pixel art stays sharp:
16 and 32 as drawn, 48 from the 16 px icon (x3), 256 from the 32 px one (x8). "None" is transparent.
The output is byte-for-byte the same on every run, so the committed files can be checked against it.
"""
import pathlib
import sys

from xpm_picture import png, read_xpm

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
SIZES = {16: ("icon16.xpm", 1), 32: ("icon32.xpm", 1), 48: ("icon16.xpm", 3), 256: ("icon32.xpm", 8)}


def main(out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for size, (source, factor) in SIZES.items():
        width, height, pixels = read_xpm(RESOURCES / source)
        assert width * factor == size and height * factor == size, source
        (out / f"mirte-{size}.png").write_bytes(png(width, height, pixels, factor))


if __name__ == "__main__":
    main(*sys.argv[1:])
