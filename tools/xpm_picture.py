"""The XPM pictures the icon tools read, and the PNG they write: shared by xpm_to_ico.py and xpm_to_png.py."""
import re
import struct
import zlib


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
