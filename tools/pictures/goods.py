"""Goods: for every row of the resource table an icon and a ground picture
of one, two and three units, and a small icon for the amount labels.

    data/ResIcons/icons/<Name>_<n>.png    40 x 40, n = 1..3
    data/ResIcons/art/<Name>_<n>.png      56 x 44, n = 1..5, with .mask
    data/ResIcons/SmallIcons/<Name>.png   20 x 20"""

from style import P, Canvas, darker, lighter

NAMES = ["Gold", "Food", "Log", "Stone", "Flour", "Wheat", "Bread", "Grapes", "Olives", "Amphora", "Wine", "Olive_oil"]


def coin(c, x, y, s):
    c.ellipse(x, y + s * 0.18, s, s * 0.82, P["gold_dark"])
    c.ellipse(x, y, s, s * 0.82, P["gold"])
    c.ellipse(x, y, s * 0.62, s * 0.5, P["gold_edge"])
    c.ellipse(x - s * 0.3, y - s * 0.3, s * 0.22, s * 0.14, P["cream"], alpha=200)


def food(c, x, y, s):
    """An apple."""
    c.ellipse(x, y, s, s * 0.92, P["apple"])
    c.ellipse(x - s * 0.38, y - s * 0.3, s * 0.24, s * 0.18, lighter(P["apple"], 0.6), alpha=220)
    c.line([(x, y - s * 0.8), (x + s * 0.15, y - s * 1.2)], P["wood_dark"], max(1, s * 0.16))
    c.ellipse(x + s * 0.45, y - s * 1.0, s * 0.35, s * 0.18, P["leaf"])


def log(c, x, y, s):
    c.rect(x - s * 1.3, y - s * 0.55, x + s * 0.9, y + s * 0.55, P["wood"])
    c.line([(x - s * 1.1, y - s * 0.15), (x + s * 0.6, y - s * 0.15)], P["wood_dark"], max(0.8, s * 0.08))
    c.line([(x - s * 0.9, y + s * 0.22), (x + s * 0.5, y + s * 0.22)], P["wood_dark"], max(0.8, s * 0.08))
    c.ellipse(x + s * 0.9, y, s * 0.4, s * 0.55, P["wood_light"])
    c.ring(x + s * 0.9, y, s * 0.2, s * 0.3, P["wood"], max(0.6, s * 0.07))


def stone(c, x, y, s):
    c.poly(
        [(x - s, y + s * 0.5), (x - s * 0.8, y - s * 0.35), (x - s * 0.1, y - s * 0.8), (x + s * 0.8, y - s * 0.45),
         (x + s, y + s * 0.45), (x + s * 0.2, y + s * 0.75)],
        P["stone"],
    )
    c.poly([(x - s * 0.8, y - s * 0.35), (x - s * 0.1, y - s * 0.8), (x + s * 0.8, y - s * 0.45), (x, y - s * 0.1)],
           P["stone_light"])


def sack(c, x, y, s, colour, mark):
    c.poly(
        [(x - s * 0.55, y - s * 0.75), (x + s * 0.55, y - s * 0.75), (x + s * 0.95, y + s * 0.55),
         (x + s * 0.6, y + s * 0.9), (x - s * 0.6, y + s * 0.9), (x - s * 0.95, y + s * 0.55)],
        colour,
    )
    c.ellipse(x, y - s * 0.82, s * 0.5, s * 0.22, darker(colour, 0.12))
    c.line([(x - s * 0.45, y - s * 0.6), (x + s * 0.45, y - s * 0.6)], P["wood_dark"], max(0.8, s * 0.12))
    mark(c, x, y + s * 0.22, s * 0.32)


def wheat_mark(c, x, y, s):
    c.line([(x, y + s), (x, y - s)], P["gold_dark"], max(0.7, s * 0.25))
    for k in (-1, 1):
        c.ellipse(x + k * s * 0.35, y - s * 0.2, s * 0.3, s * 0.55, P["gold_dark"])


def flour(c, x, y, s):
    sack(c, x, y, s, P["flour"], wheat_mark)


def wheat(c, x, y, s):
    """A sheaf: stalks bound in the middle, ears on top."""
    for k in (-0.55, -0.2, 0.2, 0.55):
        c.line([(x + k * s * 0.5, y + s), (x + k * s, y - s * 0.4)], P["gold_dark"], max(0.8, s * 0.14))
    for k in (-0.6, -0.2, 0.2, 0.6):
        c.ellipse(x + k * s, y - s * 0.6, s * 0.2, s * 0.42, P["wheat"])
    c.line([(x - s * 0.35, y + s * 0.25), (x + s * 0.35, y + s * 0.25)], P["wood_dark"], max(0.8, s * 0.16))


def bread(c, x, y, s):
    c.ellipse(x, y, s * 1.2, s * 0.7, P["bread"])
    c.ellipse(x - s * 0.1, y - s * 0.2, s * 0.9, s * 0.4, lighter(P["bread"], 0.25))
    for k in (-0.5, 0, 0.5):
        c.line([(x + k * s - s * 0.15, y - s * 0.35), (x + k * s + s * 0.15, y + s * 0.05)], darker(P["bread"], 0.3),
               max(0.7, s * 0.1))


def grapes(c, x, y, s):
    """A bunch hanging from its stalk, a leaf on top."""
    c.line([(x, y - s * 0.95), (x + s * 0.2, y - s * 1.25)], P["wood_dark"], max(0.8, s * 0.14))
    c.ellipse(x + s * 0.5, y - s * 1.0, s * 0.4, s * 0.2, P["leaf"])
    for dx, dy in ((-0.45, -0.55), (0, -0.6), (0.45, -0.55), (-0.25, -0.1), (0.25, -0.1), (0, 0.35),
                   (-0.5, 0.0), (0.5, 0.0)):
        c.ellipse(x + dx * s, y + dy * s, s * 0.3, s * 0.3, P["grape"])
    c.ellipse(x - s * 0.1, y - s * 0.7, s * 0.1, s * 0.08, lighter(P["grape"], 0.5), alpha=200)


def olives(c, x, y, s):
    """A sprig: two leaves and three olives."""
    c.line([(x - s, y - s * 0.3), (x + s, y + s * 0.1)], P["wood_dark"], max(0.8, s * 0.12))
    c.ellipse(x - s * 0.5, y - s * 0.7, s * 0.45, s * 0.16, P["leaf"])
    c.ellipse(x + s * 0.5, y - s * 0.45, s * 0.45, s * 0.16, P["leaf_light"])
    for dx, dy in ((-0.45, 0.1), (0.05, 0.3), (0.55, 0.45)):
        c.ellipse(x + dx * s, y + dy * s, s * 0.3, s * 0.38, P["olive"])
        c.ellipse(x + dx * s - s * 0.1, y + dy * s - s * 0.15, s * 0.08, s * 0.1, lighter(P["olive"], 0.5))


def jar(c, x, y, s, colour, band):
    """A two-handled clay jar with a coloured band."""
    for k in (-1, 1):
        c.ring(x + k * s * 0.45, y - s * 0.55, s * 0.22, s * 0.3, darker(P["clay"], 0.2), max(0.8, s * 0.14))
    c.ellipse(x, y, s * 0.62, s * 0.85, colour)
    c.rect(x - s * 0.25, y - s * 1.05, x + s * 0.25, y - s * 0.55, colour)
    c.ellipse(x, y - s * 1.05, s * 0.32, s * 0.12, darker(colour, 0.3))
    if band:
        c.rect(x - s * 0.6, y - s * 0.1, x + s * 0.6, y + s * 0.15, band)


def amphora(c, x, y, s):
    jar(c, x, y, s, P["clay"], None)


def wine(c, x, y, s):
    jar(c, x, y, s, P["clay"], P["wine"])


def olive_oil(c, x, y, s):
    jar(c, x, y, s, lighter(P["clay"], 0.2), P["oil"])


UNIT = {"Gold": coin, "Food": food, "Log": log, "Stone": stone, "Flour": flour, "Wheat": wheat, "Bread": bread,
        "Grapes": grapes, "Olives": olives, "Amphora": amphora, "Wine": wine, "Olive_oil": olive_oil}

# Where the units of a group stand, as fractions of the picture: back first.
ICON_PLACES = {
    1: [(0.5, 0.52)],
    2: [(0.36, 0.44), (0.64, 0.6)],
    3: [(0.5, 0.34), (0.3, 0.64), (0.7, 0.64)],
}
ART_PLACES = {
    1: [(0.5, 0.56)],
    2: [(0.36, 0.5), (0.64, 0.62)],
    3: [(0.5, 0.4), (0.3, 0.64), (0.7, 0.64)],
    4: [(0.36, 0.4), (0.64, 0.4), (0.3, 0.66), (0.7, 0.66)],
    5: [(0.5, 0.36), (0.26, 0.52), (0.74, 0.52), (0.38, 0.7), (0.62, 0.7)],
}


def group(name, n, w, h, size, places, ground=False):
    c = Canvas(w, h)
    if ground:
        c.light = False
        c.ellipse(w / 2, h * 0.78, w * 0.44, h * 0.16, P["ink"], alpha=50)
        c.light = True
    for fx, fy in places[n]:
        UNIT[name](c, fx * w, fy * h, size)
    return c.finish(outline=1.1, shadow=not ground)


def make(out):
    for name in NAMES:
        for n in (1, 2, 3):
            unit = 11 if n == 1 else 8.5
            out.png("data/data/ResIcons/icons/%s_%d.png" % (name, n), group(name, n, 40, 40, unit, ICON_PLACES))
            unit = 13 if n == 1 else 10.5
            out.png("data/data/ResIcons/art/%s_%d.png" % (name, n), group(name, n, 56, 44, unit, ART_PLACES, True),
                    mask_cell=4)
        # Finds and trades can show a few more units than a workshop makes.
        for n in (4, 5):
            out.png("data/data/ResIcons/art/%s_%d.png" % (name, n), group(name, n, 56, 44, 9.5, ART_PLACES, True),
                    mask_cell=4)
        out.png("data/data/ResIcons/SmallIcons/%s.png" % name, group(name, 1, 20, 20, 6.5, ICON_PLACES))
