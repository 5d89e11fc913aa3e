#!/usr/bin/env python3
"""Writes the hostile seeds of the fuzz_images target into corpus/fuzz_images
(a seed is a picture file as it is, fuzz_images.cpp):
- bomb_past_rows.png: a 1 x 1 picture whose data runs on past its row, 15 MB
  of zeros in 15 KB, within what such a picture's data may take;
- bomb_over.png: the same with 20 MB of zeros, more than it may take;
- declared_8192.png, declared_8192.gif: 8 KB and 35 bytes that declare
  8192 x 8192 pixels, a quarter of a gigabyte decoded;
- lzw_runs_on.gif: a 1 x 1 GIF whose picture data runs on for 80 KB.
The seeds stand for the pictures of tests/fixtures/ui/hostile_pictures.py
that cost seconds and gigabytes, made small enough to commit."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fixtures", "ui"))
import hostile_pictures as hp  # noqa: E402

OUT = os.path.join(HERE, "corpus", "fuzz_images")


def main():
    seeds = {
        "bomb_past_rows.png": hp.bomb(1, 15 * 1000 * 1000),
        "bomb_over.png": hp.bomb(1, 20 * 1000 * 1000),
        "declared_8192.png": hp.declared_png(8192),
        "declared_8192.gif": hp.declared_gif(8192),
        "lzw_runs_on.gif": hp.lzw(80000),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
