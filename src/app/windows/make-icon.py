#!/usr/bin/env python3
"""Draws the program's icon (a magnifier over lines of source on a blue tile) and writes
lorvane.ico beside this file: PNG images of 16, 24, 32, 48 and 256 pixels."""
import math
import os
import struct
import zlib

BLUE = (31, 78, 121)
WHITE = (255, 255, 255)
ORANGE = (242, 140, 40)
GREY = (160, 186, 210)


def inside_round_rect(x, y, r):
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The colour at (x, y) of the unit square, or None where the icon is clear."""
    if not inside_round_rect(x, y, 0.16):
        return None
    cx, cy, ring, width = 0.43, 0.43, 0.25, 0.075
    d = math.hypot(x - cx, y - cy)
    if abs(d - ring) <= width / 2:
        return WHITE
    # The handle: a thick segment from the ring down to the right.
    ax, ay = cx + (ring + width / 2) * 0.7071, cy + (ring + width / 2) * 0.7071
    bx, by = 0.84, 0.84
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    if math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 0.06:
        return WHITE
    if d < ring - width / 2:
        # Lines of text inside the lens; the middle one is the hit.
        for row, (y0, x0, x1, c) in enumerate(((0.33, 0.27, 0.55, GREY), (0.43, 0.27, 0.60, ORANGE),
                                               (0.53, 0.27, 0.50, GREY))):
            if abs(y - y0) <= 0.03 and x0 <= x <= x1:
                return c
    return BLUE


def png(size):
    grid = 4  # samples per pixel side
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(grid):
                for sx in range(grid):
                    c = colour_at((px + (sx + 0.5) / grid) / size, (py + (sy + 0.5) / grid) / size)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            row += bytes([acc[0] // n, acc[1] // n, acc[2] // n] if n else [0, 0, 0]) + bytes([n * 255 // grid ** 2])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    images = [(s, png(s)) for s in (16, 24, 32, 48, 256)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lorvane.ico"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
