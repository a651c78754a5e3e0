"""The one PNG writer of the picture generators: 8-bit RGBA, no filter,
the same bytes on every run."""

import os
import struct
import zlib


def write_png(path, width, height, pixel):
    """Writes width x height pixels, pixel(x, y) giving (r, g, b, a), to path,
    making its folder when needed."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def coverage(test, x, y, samples=4):
    """The share of pixel (x, y) where test(px, py) holds, sampled on a
    samples x samples grid, for smooth edges."""
    n = 0
    for sy in range(samples):
        for sx in range(samples):
            if test(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                n += 1
    return n / (samples * samples)
