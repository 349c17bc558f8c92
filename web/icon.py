#!/usr/bin/python3
"""Draws the page's icon (two pillars, the road laid between them, the car) as a PNG.

    icon.py SIZE OUT.png
"""
import struct
import sys
import zlib


def draw(size):
    sky_top, sky_bottom = (92, 182, 240), (190, 230, 250)
    pillar, top, road, car, glass = (58, 64, 82), (104, 196, 92), (248, 200, 64), (226, 64, 58), (200, 232, 250)
    # Shapes in a 0..1 square: (x0, y0, x1, y1, colour), later ones over earlier ones.
    shapes = [
        (0.10, 0.58, 0.36, 1.00, pillar), (0.10, 0.58, 0.36, 0.63, top),
        (0.64, 0.58, 0.90, 1.00, pillar), (0.64, 0.58, 0.90, 0.63, top),
        (0.30, 0.555, 0.70, 0.58, road),
        (0.14, 0.46, 0.34, 0.58, car), (0.19, 0.48, 0.30, 0.52, glass),
    ]
    rows = []
    for y in range(size):
        v = (y + 0.5) / size
        sky = tuple(int(a + (b - a) * v) for a, b in zip(sky_top, sky_bottom))
        row = bytearray(b"\x00")
        for x in range(size):
            u = (x + 0.5) / size
            colour = sky
            for x0, y0, x1, y1, c in shapes:
                if x0 <= u < x1 and y0 <= v < y1:
                    colour = c
            row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    with open(sys.argv[2], "wb") as f:
        f.write(draw(int(sys.argv[1])))
