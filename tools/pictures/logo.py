"""The game logo, its mask and the light band that sweeps over it, in
data/data/menu/logo/: logo.png and logo_mask.png, the Russian pair
logo_ru.png and logo_ru_mask.png (another colour, the same outline), and
shine.png. Each mask is white with the logo's alpha."""

import math
import os

from png_file import coverage

OUT = os.path.join("data", "data", "menu", "logo")
WIDTH, HEIGHT = 480, 160

def rounded_box(x, y, x1, y1, x2, y2, r):
    """Inside the rectangle with corners rounded by r."""
    cx = min(max(x, x1 + r), x2 - r)
    cy = min(max(y, y1 + r), y2 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x1 <= x <= x2 and y1 <= y <= y2


def plaque(x, y):
    return rounded_box(x, y, 6, 22, 474, 138, 30)


def emblem(x, y):
    return (x - 80) ** 2 + (y - 80) ** 2 <= 74 * 74


def shape(x, y):
    return plaque(x, y) or emblem(x, y)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def logo_colour(x, y, top, bottom, sun):
    """The logo's colour at a point inside it: an outlined emblem with a
    sun and three hills, over a plaque with three raised bars."""
    edge = (60, 34, 18)
    d = math.hypot(x - 80, y - 80)
    if d <= 74:
        if d > 68:
            return edge
        if math.hypot(x - 80, y - 62) <= 22:
            return sun
        for i, (hx, hr) in enumerate(((52, 38), (104, 44), (80, 30))):
            if math.hypot(x - hx, y - 150 + i * 6) <= hr + 40 and y > 88 + i * 4:
                return mix((70, 120, 50), (40, 90, 40), i / 2)
        return mix((150, 200, 235), (230, 240, 250), (y - 6) / 148)
    if not rounded_box(x, y, 12, 28, 468, 132, 24):
        return edge
    colour = mix(top, bottom, (y - 22) / 116)
    for i in range(3):
        if rounded_box(x, y, 180 + i * 96, 58, 256 + i * 96, 102, 12):
            return mix(colour, (255, 245, 220), 0.35)
    return colour


def write_pair(out, name, top, bottom, sun):
    def logo(px, py):
        a = coverage(shape, px, py)
        if a == 0:
            return (0, 0, 0, 0)
        r, g, b = logo_colour(px + 0.5, py + 0.5, top, bottom, sun)
        return (int(r), int(g), int(b), int(round(255 * a)))

    def mask(px, py):
        return (255, 255, 255, int(round(255 * coverage(shape, px, py))))

    out.pixels(os.path.join(OUT, name + ".png"), WIDTH, HEIGHT, logo)
    out.pixels(os.path.join(OUT, name + "_mask.png"), WIDTH, HEIGHT, mask)


def shine(px, py):
    """A soft band, leaning right towards its top, brightest in the middle."""
    centre = 48 + (80 - py) * 0.25
    v = math.exp(-(((px + 0.5 - centre) / 16) ** 2))
    level = int(round(200 * v))
    return (level, level, level, level)


def make(out):
    write_pair(out, "logo", (214, 150, 60), (150, 88, 34), (255, 214, 90))
    write_pair(out, "logo_ru", (90, 150, 80), (46, 96, 50), (255, 214, 90))
    out.pixels(os.path.join(OUT, "shine.png"), 96, HEIGHT, shine)
