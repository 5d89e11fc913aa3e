#!/usr/bin/env python3
"""Writes the hostile seeds of the fuzz_skin target into corpus/fuzz_skin.

Each seed is the target's option byte followed by its input (fuzz_skin.cpp):
- hostile_big_picture.vpz: a package whose pictures are all one PNG of
  1024 x 1024, more pixels than the target's skin budget;
- hostile_lying_gif.bin: a package made by the target of pictures that are
  a GIF of 35 bytes whose frame, 4096 x 10240, lies far outside its 1 x 1 screen;
- hostile_zeros_cached.vpz: with CacheSkin on, a package of entries of 2 MB of
  zeros named as pictures, more than the target's unpack budget;
- hostile_png_bombs_cached.vpz: with CacheSkin on, a package whose pictures
  are a 1 x 1 PNG whose data inflates to 20 MB of zeros;
- hostile_big_description.vpz: a package whose description holds 2 MB,
  more than a description may.
The seeds stand for skins that cost gigabytes before the budgets, made small
enough to commit. Run again after changing the target's input format."""
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "fuzz_skin")
sys.path.insert(0, os.path.join(HERE, "..", "fixtures", "ui"))
import hostile_pictures  # noqa: E402

LYING_GIF = (b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + bytes(6) + b"," +
             struct.pack("<HHHHB", 0, 0, 4096, 10240, 0) + bytes([2, 2, 0x44, 1, 0, 0x3B]))


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\x20\x40\x60" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def description(ext):
    """A screen whose background and three buttons use pictures a to d."""
    return ("[Screen1]\nBackImg=a.%s\nPlayPos=10,10,60,40\nPlayImg=b.%s,c.%s,d.%s\n"
            "NextPos=80,10,60,40\nNextImg=b.%s,b.%s,b.%s\n" % ((ext,) * 7)).encode()


def package(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return out.getvalue()


def made(entries):
    """The target's own package format: [name length][name][16-bit length][data]."""
    out = b""
    for name, data in entries:
        out += bytes([len(name)]) + name.encode() + struct.pack("<H", len(data)) + data
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    big = png(1024, 1024)
    seeds = {
        "hostile_big_picture.vpz": bytes([1]) + package(
            [("Fuzz.vps", description("png"))] + [("Fuzz/%s.png" % n, big) for n in "abcd"]),
        "hostile_lying_gif.bin": bytes([2]) + made(
            [("Fuzz.vps", description("gif"))] + [("Fuzz/%s.gif" % n, LYING_GIF) for n in "abcd"]),
        "hostile_zeros_cached.vpz": bytes([1 | 4]) + package(
            [("Fuzz.vps", description("png"))] + [("Fuzz/%s.png" % n, bytes(2 * 1024 * 1024)) for n in "abcd"]),
        "hostile_png_bombs_cached.vpz": bytes([1 | 4]) + package(
            [("Fuzz.vps", description("png"))] +
            [("Fuzz/%s.png" % n, hostile_pictures.bomb(1, 20 * 1000 * 1000)) for n in "abcd"]),
        "hostile_big_description.vpz": bytes([1]) + package(
            [("Fuzz.vps", description("png") + b";" * (2 * 1024 * 1024))]),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
