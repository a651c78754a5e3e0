"""The PNG encoder of the pictures drawn pixel by pixel (cursors, menu
parts, logo, effects, scene layers): 8-bit RGBA, no filter, the same bytes
on every run."""

import struct
import zlib


def encode_png(width, height, pixel):
    """The PNG file of width x height pixels, pixel(x, y) giving (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def coverage(test, x, y, samples=4):
    """The share of pixel (x, y) where test(px, py) holds, sampled on a
    samples x samples grid, for smooth edges."""
    n = 0
    for sy in range(samples):
        for sx in range(samples):
            if test(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                n += 1
    return n / (samples * samples)
