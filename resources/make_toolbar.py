#!/usr/bin/env python3
"""Writes the program's toolbar pictures, one set of files per command:
toolbar/<picture>-16.bmp, -24.bmp and -32.bmp, each a 24-bit square picture;
magenta is transparent. The build puts them side by side into one strip per
size (compose_toolbar.py); the command table (app/commands.cpp) names each
command's picture. The 16-pixel set is pixel art; the larger sets are drawn
from a description in shapes, rendered on each size's own pixel grid without
smoothing (so that no edge blends with the transparent colour) and with
outlines as thick as the size allows. Every picture has colour of its own: the
greyed look of a disabled button is made from it by the program."""
import math
import struct
from pathlib import Path

PALETTE = {
    '.': (255, 0, 255), 'k': (0, 0, 0), 'b': (0, 0, 128), 'B': (64, 96, 224),
    'r': (192, 0, 0), 'y': (255, 224, 64), 'g': (128, 128, 128), 'l': (192, 192, 192),
    'w': (255, 255, 255), 'G': (0, 160, 0), 'o': (160, 96, 32), 'O': (224, 160, 96),
    'Y': (255, 216, 64), 'A': (224, 152, 24), 'c': (96, 200, 255), 's': (88, 120, 184),
    'R': (224, 32, 32), 'L': (0, 224, 0),
}

OPEN = """
................
................
..kkkkk.........
.kYYYYYk........
.kYYYYYYkkkkkk..
.kYYYYYYYYYYYk..
.kYYkkkkkkkkkkkk
.kYkAAAAAAAAAAAk
.kYkAAAAAAAAAAk.
.kkAAAAAAAAAAAk.
.kkAAAAAAAAAAk..
.kAAAAAAAAAAAk..
.kkkkkkkkkkkk...
................
................
................
"""

NEW = """
............Y...
..kkkkkkk..YYY..
..kwwwwwk.YYYYY.
..kwwwwwkk.YYY..
..kwwwwwkwk.Y...
..kwwwwwkkkk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kwwwwwwwwk....
..kkkkkkkkkk....
................
"""

PAGE = """
................
..kkkkkkkk......
..kwwwwwwkk.....
..kwwwwwwkwk....
..kwwwwwwkkkk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kwwwwwwwwwk...
..kkkkkkkkkkk...
................
"""

SAVE = """
................
.kkkkkkkkkkkkkk.
.kBkwwwwwwwwkBk.
.kBkwwwwwwwwkBk.
.kBkwggggggwkBk.
.kBkwwwwwwwwkBk.
.kBBkkkkkkkkBBk.
.kBBBBBBBBBBBBk.
.kBBBBBBBBBBBBk.
.kBBkkkkkkkkBBk.
.kBBklllbbllkBk.
.kBBklllbbllkBk.
.kBBklllbbllkBk.
.kkkkkkkkkkkkkk.
................
................
"""

PRINT = """
................
....kkkkkkkk....
....kwwwwwwk....
....kwbbbbwk....
....kwwwwwwk....
..kkkkkkkkkkkk..
.kssssssssssssk.
.kssssssssssLsk.
.kssssssssssssk.
.kssssssssssssk.
.kkkkkkkkkkkkkk.
...kwwwwwwwwk...
...kwbbbbbbwk...
...kwwwwwwwwk...
...kkkkkkkkkk...
................
"""

# A page with a red cross over its lower right.
ERASE = "\n".join(
    "".join("R" if 6 <= y <= 14 and 6 <= x <= 14 and (abs((x - 6) - (y - 6)) <= 0 or abs((x - 6) + (y - 6) - 8) <= 0
                                                     or abs((x - 7) - (y - 6)) <= 0 or abs((x - 7) + (y - 6) - 8) <= 0)
            else ch for x, ch in enumerate(line))
    for y, line in enumerate(PAGE.strip("\n").split("\n")))


def lens():
    # A magnifier: a ring round light blue glass, a highlight, a brown handle.
    out = []
    for y in range(16):
        line = ""
        for x in range(16):
            d = ((x - 6.0) ** 2 + (y - 6.0) ** 2) ** 0.5
            if d <= 3.9:
                line += "w" if (x, y) in ((5, 4), (4, 5), (5, 5)) else "c"
            elif d <= 4.9:
                line += "k"
            elif 9 <= x <= 14 and 9 <= y <= 14 and abs(x - y) <= 1:
                line += "o"
            else:
                line += "."
        out.append(line)
    return "\n".join(out)


FIND = lens()

EXIT = """
................
..kkkkkkkk......
..koooooook.....
..koOOOOOok.....
..koOOOOOok.....
..koOOOOOok..r..
..koOOOOOok..rr.
..koOOOyOorrrrrr
..koOOOOOorrrrrr
..koOOOOOok..rr.
..koOOOOOok..r..
..koOOOOOok.....
..koOOOOOok.....
..koooooook.....
..kkkkkkkkk.....
................
"""

CHANGE = """
................
...........kk...
..........kyyk..
.........kyyrrk.
........kyyyrk..
.......kyyyyk...
......kyyyyk....
.....kyyyyk.....
....kyyyyk......
...kyyyyk.......
...kOyyk........
...kOOk.........
...kkk..........
................
.bbbbbbbbbbbbb..
................
"""

NEWITEM = """
................
..kkkkkkkk......
..kwwwwwwkk.....
..kwwwwwwkwk....
..kwggggwkkkk...
..kwwwwwwwwwk...
..kwggggggwwk...
..kwwwwwwwwwk...
..kwggggwGGGk...
..kwwwwwwGGGk...
..kwgggGGGGGGG..
..kwwwwGGGGGGG..
..kwwwwwwGGGk...
..kkkkkkkGGGk...
................
................
"""

SCROLL = """
................
.kkkkkkkkkkk....
.kwwwwwwwwwk....
.kwbbbbbbbwk....
.kwwwwwwwwwk....
.kwbbbbbbwwk....
.kwwwwwwwwwk.G..
.kwbbbbbbbwk.G..
.kwwwwwwwwwk.G..
.kwbbbbbwwwkGGG.
.kwwwwwwwwwkGGG.
.kwbbbbbbbwGGGGG
.kwwwwwwwwwk.G..
.kkkkkkkkkkk....
................
................
"""


def rows(art):
    lines = [l for l in art.strip('\n').split('\n')]
    assert len(lines) == 16 and all(len(l) == 16 for l in lines), art
    return lines


# ---------------------------------------------------------------- shapes
# Coordinates are on the 16-unit grid of the small set; a shape is
# (kind, geometry, fill, edge): "poly" a list of points, "circle" (cx, cy, r),
# "line" ((x0, y0), (x1, y1), width); fill and edge are palette letters or None.

def rect(x0, y0, x1, y1, fill, edge=None):
    return ("poly", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, edge)


def poly(points, fill, edge=None):
    return ("poly", points, fill, edge)


def circle(cx, cy, r, fill, edge=None):
    return ("circle", (cx, cy, r), fill, edge)


def line(a, b, width, colour):
    return ("line", (a, b, width), colour, None)


def page(x0, y0, x1, y1, fold):
    return [poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], 'w', 'k'),
            poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], 'w', 'k')]


def pencil():
    # From its point at the lower left up to its red end at the upper right.
    tip, end, half = (2.5, 13.5), (13.6, 2.4), 1.7
    d = ((end[0] - tip[0]) / math.dist(tip, end), (end[1] - tip[1]) / math.dist(tip, end))
    n = (-d[1], d[0])
    at = lambda t, s: (tip[0] + d[0] * t + n[0] * s, tip[1] + d[1] * t + n[1] * s)
    length = math.dist(tip, end)
    return [poly([at(3, -half), at(length - 2.5, -half), at(length - 2.5, half), at(3, half)], 'y', 'k'),
            poly([at(length - 2.5, -half), at(length, -half), at(length, half), at(length - 2.5, half)], 'r', 'k'),
            poly([at(0, 0), at(3, -half), at(3, half)], 'O', 'k'),
            poly([at(0, 0), at(1.2, -0.7), at(1.2, 0.7)], 'k')]


SHAPES = {
    # open: a yellow folder with its front flap open
    'openlist': [poly([(1, 3), (6, 3), (7, 4.5), (13, 4.5), (13, 12.5), (1, 12.5)], 'Y', 'k'),
        poly([(3.5, 7), (15.5, 7), (13, 12.5), (1, 12.5)], 'A', 'k')],
    # new: a blank page with a spark
    'newlist': page(2.5, 1.5, 10.5, 15, 2.5) +
        [poly([(12.5, 0.2), (13.4, 2.6), (12.5, 5), (11.6, 2.6)], 'Y'),
        poly([(10.1, 2.6), (12.5, 1.7), (14.9, 2.6), (12.5, 3.5)], 'Y')],
    # save: a blue disk with its label and shutter
    'savelist': [rect(1, 1, 15, 15, 'B', 'k'), rect(4, 1, 12, 7.5, 'w', 'k'), rect(5, 3.5, 11, 4.5, 'g'),
        rect(4, 10, 12, 15, 'l', 'k'), rect(7.5, 11, 9, 14, 'b')],
    # exit: a door with a red arrow out of it
    'exit': [rect(2, 1.5, 11, 15, 'o', 'k'), rect(3.5, 3, 9.5, 13.5, 'O'), circle(8.2, 8.5, 0.7, 'y'),
        poly([(9, 7.4), (12.6, 7.4), (12.6, 5), (16, 8.25), (12.6, 11.5), (12.6, 9.1), (9, 9.1)], 'r')],
    # change: a pencil over a navy line
    'change': pencil() + [rect(1, 14.2, 14.5, 15.4, 'b')],
    # erase: a page with a red cross
    'erase': page(2.5, 1.5, 12, 15, 3) +
        [line((6.5, 6.5), (14.5, 14.5), 1.7, 'R'), line((14.5, 6.5), (6.5, 14.5), 1.7, 'R')],
    # new record: a page of lines with a green plus
    'newitem': page(2.5, 1.5, 12, 14.5, 3) +
        [rect(4, 4.5, 8, 5.3, 'g'), rect(4, 6.5, 10, 7.3, 'g'), rect(4, 8.5, 8, 9.3, 'g'),
        rect(9.6, 7.5, 12, 14.5, 'G'), rect(7.6, 9.8, 14, 12.2, 'G')],
    # find: a magnifier
    'find': [line((9.8, 9.8), (14.6, 14.6), 2.2, 'o'), circle(6, 6, 5, 'k'), circle(6, 6, 3.9, 'c'),
        circle(4.6, 4.6, 1.1, 'w')],
    # print: a printer with a page in and a page out
    'print': [rect(4, 1, 12, 6, 'w', 'k'), rect(5.5, 2.8, 10.5, 3.8, 'b'), rect(1, 5.5, 15, 11, 's', 'k'),
        rect(11.8, 6.8, 13.2, 8.2, 'L'), rect(3, 10.5, 13, 15, 'w', 'k'), rect(4.5, 12.2, 11.5, 13.2, 'b')],
    # auto-scroll: a page of lines with a green arrow down
    'autoscroll': [rect(1, 1, 12, 14, 'w', 'k')] +
        [rect(3, y, x, y + 1, 'b') for y, x in ((3, 10), (5, 9), (7, 10), (9, 8), (11, 10))] +
        [rect(12.6, 5, 14.2, 10, 'G'), poly([(10.6, 9.5), (16, 9.5), (13.4, 13.5)], 'G')],
}


def _seg_dist(p, a, b):
    ax, ay = b[0] - a[0], b[1] - a[1]
    t = 0.0 if ax == ay == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay) / (ax * ax + ay * ay)))
    return math.dist(p, (a[0] + ax * t, a[1] + ay * t))


def _inside(p, pts):
    c = False
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[i - 1]
        if (y0 > p[1]) != (y1 > p[1]) and p[0] < (x1 - x0) * (p[1] - y0) / (y1 - y0) + x0:
            c = not c
    return c


def render(shapes, size):
    """The picture at `size` pixels: rows of palette letters."""
    k = size / 16
    edge = max(1, size // 16)  # outline thickness in pixels
    img = [['.'] * size for _ in range(size)]
    snap = lambda v: round(v * k)
    for kind, geo, fill, outline in shapes:
        for y in range(size):
            for x in range(size):
                p = (x + 0.5, y + 0.5)
                if kind == "poly":
                    pts = [(snap(a), snap(b)) for a, b in geo]
                    if not _inside(p, pts):
                        continue
                    near = min(_seg_dist(p, pts[i - 1], pts[i]) for i in range(len(pts)))
                elif kind == "circle":
                    cx, cy, r = geo[0] * k, geo[1] * k, geo[2] * k
                    d = math.dist(p, (cx, cy))
                    if d > r:
                        continue
                    near = r - d
                else:
                    (a, b, w) = geo
                    if _seg_dist(p, (a[0] * k, a[1] * k), (b[0] * k, b[1] * k)) > max(edge, w * k) / 2:
                        continue
                    near = size
                colour = outline if outline and near < edge else fill
                if colour:
                    img[y][x] = colour
    return [''.join(r) for r in img]


def write_bmp(img, size, path):
    stride = (size * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        line = bytearray()
        for ch in img[y]:
            r, g, b = PALETTE[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    filehdr = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 54)
    path.write_bytes(filehdr + header + pixels)


SMALL = {'openlist': OPEN, 'newlist': NEW, 'savelist': SAVE, 'exit': EXIT, 'change': CHANGE, 'erase': ERASE,
         'newitem': NEWITEM, 'find': FIND, 'print': PRINT, 'autoscroll': SCROLL}


def main():
    assert SMALL.keys() == SHAPES.keys()
    out = Path(__file__).resolve().parent / 'toolbar'
    out.mkdir(exist_ok=True)
    for name, art in SMALL.items():
        write_bmp(rows(art), 16, out / f'{name}-16.bmp')
        for size in (24, 32):
            write_bmp(render(SHAPES[name], size), size, out / f'{name}-{size}.bmp')


main()
