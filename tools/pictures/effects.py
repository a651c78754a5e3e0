"""The demo particle pictures in data/data/effects/: white RGBA, the
effects colour them."""

import math
import os


def clamp(v):
    return max(0, min(255, int(round(v * 255))))


def centred(x, y, size):
    c = size / 2.0
    return (x + 0.5 - c) / c, (y + 0.5 - c) / c


def soft_dot(x, y):
    dx, dy = centred(x, y, 32)
    d = math.hypot(dx, dy)
    a = 0.0 if d >= 1 else (1 - d) ** 2
    return (255, 255, 255, clamp(a))


def spark(x, y):
    # A four-pointed star with a bright core.
    dx, dy = centred(x, y, 32)
    d = math.hypot(dx, dy)
    core = max(0.0, 1 - d * 2.5) ** 2
    rays = max(0.0, 1 - abs(dx) * 12) * max(0.0, 1 - abs(dy)) + max(0.0, 1 - abs(dy) * 12) * max(0.0, 1 - abs(dx))
    return (255, 255, 255, clamp(min(1.0, core + rays)))


def lattice(ix, iy):
    # A fixed hash, so the noise is the same everywhere and every time.
    h = (ix * 374761393 + iy * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(x, y):
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = lattice(ix, iy) * (1 - sx) + lattice(ix + 1, iy) * sx
    bottom = lattice(ix, iy + 1) * (1 - sx) + lattice(ix + 1, iy + 1) * sx
    return top * (1 - sy) + bottom * sy


def smoke(x, y):
    dx, dy = centred(x, y, 64)
    d = math.hypot(dx, dy)
    fall = 0.0 if d >= 1 else (1 - d) ** 1.5
    n = 0.5 * noise(x / 8.0, y / 8.0) + 0.3 * noise(x / 4.0, y / 4.0) + 0.2 * noise(x / 2.0, y / 2.0)
    return (255, 255, 255, clamp(fall * (0.45 + 0.55 * n)))


def make(out):
    folder = os.path.join("data", "data", "effects")
    out.pixels(os.path.join(folder, "particle.png"), 32, 32, soft_dot)
    out.pixels(os.path.join(folder, "spark.png"), 32, 32, spark)
    out.pixels(os.path.join(folder, "smoke.png"), 64, 64, smoke)
