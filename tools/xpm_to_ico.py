#!/usr/bin/env python3
"""Writes a Windows icon file from the program's XPM icons, one image per XPM.

    tools/xpm_to_ico.py resources/win32/mirte.ico resources/icon32.xpm resources/icon16.xpm

Each image is a 32-bit bottom-up DIB with its AND mask, the form every Windows version reads;
"None" pixels are transparent.
"""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="utf-8").read())
    width, height, colours, chars = (int(v) for v in strings[0].split()[:4])
    table = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:chars], line[chars:].split()
        value = rest[rest.index("c") + 1]
        table[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + colours:1 + colours + height]
    pixels = [[table[row[x * chars:(x + 1) * chars]] for x in range(width)] for row in rows]
    return width, height, pixels


def dib(width, height, pixels):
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


def main(out, *sources):
    images = [read_xpm(s) for s in sources]
    blobs = [dib(*image) for image in images]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (width, height, _), blob in zip(images, blobs):
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(data + b"".join(blobs))


if __name__ == "__main__":
    main(*sys.argv[1:])
