#!/usr/bin/env python3
"""Makes the program's own pictures in data/.

tb_tools16.png, tb_tools32.png: the menu bar's tool pictures, seven side by
side (error list, favorites, settings, alarm clock, effect preset, bookmark,
screen) in one colour on the key colour magenta, which the command bar
leaves out. Each pixel is either the key or the picture's colour, never a
blend of the two: a blended edge pixel is no longer the key, so it would
show as a magenta fringe around the picture. The shapes are drawn in a
16-unit cell and sampled at each pixel's centre, once for 16-pixel and once
for 32-pixel pictures.

velly.png: the about box's picture, a note on a pale sky, 240 x 240. The
about box lays its credits over the picture's upper part (down to about
two fifths of its height in landscape), so the note keeps to the lower
part, where nothing covers it. Its edges are smoothed (4 x 4 samples a pixel).

    scripts/make-pictures.py [output folder, default data/]
"""
import math
import os
import struct
import sys
import zlib

KEY = (0xFF, 0x00, 0xFF)
INK = (0x1F, 0x3F, 0x8F)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, inner, outer):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def bar(x0, y0, x1, y1, width):
    """A straight stroke of the given width with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2

    return inside


def polygon(*points):
    def inside(x, y):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def gear():
    teeth = [bar(8 + 4.6 * math.cos(a), 8 + 4.6 * math.sin(a), 8 + 6.4 * math.cos(a), 8 + 6.4 * math.sin(a), 2.8)
             for a in (k * math.pi / 4 for k in range(8))]
    return union(ring(8, 8, 2.3, 5.2), disc(8, 8, 1.1), *teeth)


GLYPHS = [
    # Error list: an exclamation mark.
    union(rect(6.8, 1.5, 9.2, 10.2), rect(6.8, 12, 9.2, 14.3)),
    # Favorites: a heart.
    union(disc(5, 6, 3.3), disc(11, 6, 3.3), polygon((1.8, 7.2), (14.2, 7.2), (8, 14.2))),
    # Settings: a gear wheel.
    gear(),
    # Alarm clock: a clock face with its hands.
    union(ring(8, 8, 5.3, 6.8), bar(8, 8, 8, 3.6, 1.3), bar(8, 8, 11.6, 8, 1.3)),
    # Effect preset: two beamed notes.
    union(ellipse(4.4, 12.4, 2.4, 1.8), ellipse(11.6, 11.4, 2.4, 1.8), rect(5.8, 3.6, 7.1, 12.2),
          rect(13, 2.6, 14.3, 11.2), polygon((5.8, 3.4), (14.3, 2.2), (14.3, 4.5), (5.8, 5.7))),
    # Bookmark: a flag on its pole.
    union(rect(2.8, 1.5, 4.2, 14.5), polygon((4.2, 1.8), (13.5, 3.2), (13.5, 8.8), (4.2, 8.2))),
    # Screen: a framed square.
    union(minus(rect(1.5, 1.5, 14.5, 14.5), rect(3, 3, 13, 13)), rect(4.5, 4.5, 11.5, 11.5)),
]


def rotated_ellipse(cx, cy, rx, ry, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    return inside


# The about box's note, in pixels of its 240 x 240 picture: nothing above y 100.
NOTE = union(rotated_ellipse(96, 196, 34, 25, -25), rect(118, 104, 130, 192), bar(124, 111, 178, 146, 14))
SKY_TOP, SKY_BOTTOM, NOTE_INK = (255, 255, 255), (201, 214, 238), (42, 63, 115)


def about_picture():
    size, samples = 240, 4
    rows = []
    for py in range(size):
        t = py / (size - 1)
        sky = [round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)]
        row = bytearray()
        for px in range(size):
            hits = sum(NOTE(px + (i + 0.5) / samples, py + (j + 0.5) / samples)
                       for i in range(samples) for j in range(samples))
            cover = hits / (samples * samples)
            row += bytes(round(k + (n - k) * cover) for k, n in zip(sky, NOTE_INK))
        rows.append(row)
    return size, size, rows


def picture(scale):
    size = 16 * scale
    rows = []
    for py in range(size):
        row = bytearray()
        for glyph in GLYPHS:
            for px in range(size):
                x, y = (px + 0.5) / scale, (py + 0.5) / scale
                row += bytes(INK if glyph(x, y) else KEY)
        rows.append(row)
    return len(GLYPHS) * size, size, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    for scale in (1, 2):
        width, height, rows = picture(scale)
        write_png(os.path.join(folder, "tb_tools%d.png" % (16 * scale)), width, height, rows)
    width, height, rows = about_picture()
    write_png(os.path.join(folder, "velly.png"), width, height, rows)


if __name__ == "__main__":
    main()
