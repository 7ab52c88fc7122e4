#!/usr/bin/env python3
"""Puts the toolbar pictures of resources/toolbar/ (<picture>-16.bmp, -24.bmp and
-32.bmp, 24-bit squares) side by side into one strip per size, toolbar16.bmp,
toolbar24.bmp and toolbar32.bmp, and writes toolbar_pictures.h, the pictures'
names in strip order, for the command table. Fails on a picture without all
three sizes, on a file that is no such picture, and on a picture of the wrong
size or depth.

Usage: compose_toolbar.py SOURCE_DIR OUT_DIR"""
import re
import struct
import sys
from pathlib import Path

SIZES = (16, 24, 32)


def fail(message):
    sys.exit(f"compose_toolbar: {message}")


def read_picture(path, size):
    """The picture's rows of BGR bytes, top row first."""
    data = path.read_bytes()
    if len(data) < 54 or data[:2] != b'BM':
        fail(f"{path} is not a bitmap")
    offset, = struct.unpack_from('<I', data, 10)
    _, width, height, _, bits, compression = struct.unpack_from('<IiiHHI', data, 14)
    if (width, abs(height), bits, compression) != (size, size, 24, 0):
        fail(f"{path} is {width}x{abs(height)} at {bits} bits, not {size}x{size} at 24 bits")
    stride = (size * 3 + 3) & ~3
    rows = [data[offset + y * stride:offset + y * stride + size * 3] for y in range(size)]
    if any(len(r) != size * 3 for r in rows):
        fail(f"{path} is cut short")
    return rows if height < 0 else rows[::-1]


def write_strip(pictures, size, path):
    width = size * len(pictures)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        line = b''.join(p[y] for p in pictures)
        pixels += line + b'\0' * (stride - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, width, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    filehdr = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 54)
    data = filehdr + header + pixels
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def main():
    if len(sys.argv) != 3:
        fail(__doc__.split('Usage: ')[1])
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    sizes = {}
    for f in sorted(source.iterdir()):
        m = re.fullmatch(r'([a-z0-9_]+)-(\d+)\.bmp', f.name)
        if not m or int(m[2]) not in SIZES:
            fail(f"{f} is not named <picture>-16.bmp, -24.bmp or -32.bmp")
        sizes.setdefault(m[1], set()).add(int(m[2]))
    if not sizes:
        fail(f"no pictures in {source}")
    for name, have in sizes.items():
        if have != set(SIZES):
            missing = ', '.join(f"{name}-{s}.bmp" for s in SIZES if s not in have)
            fail(f"{missing} missing in {source}")
    names = sorted(sizes)
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        write_strip([read_picture(source / f"{n}-{size}.bmp", size) for n in names], size,
                    out / f"toolbar{size}.bmp")
    header = ("// Written by resources/compose_toolbar.py: the toolbar pictures in the order of\n"
              "// their strips toolbar16.bmp, toolbar24.bmp and toolbar32.bmp.\n"
              "#pragma once\n\n"
              "inline constexpr const char* kToolbarPictures[] = {\n" +
              ''.join(f'    "{n}",\n' for n in names) + "};\n")
    h = out / "toolbar_pictures.h"
    if not h.exists() or h.read_text() != header:
        h.write_text(header)


main()
