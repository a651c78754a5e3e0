"""Finds and trees: the hidden objects a click reveals and the trees that
sway, each state one picture.

    data/data/Decoration/finds/<name>.png   hidden objects, with .mask
    data/data/Decoration/trees/<name>.png   tree states"""

from style import P, Canvas, darker, lighter

FOLDER = "data/data/Decoration/"
CELL = 4


def pot():
    """A clay pot half sunk in the grass."""
    c = Canvas(40, 36)
    c.ellipse(20, 22, 14, 12, P["clay"])
    c.ellipse(15, 18, 4, 6, lighter(P["clay"], 0.4), alpha=200)
    c.rect(12, 6, 28, 11, darker(P["clay"], 0.2), radius=2)
    c.ellipse(20, 6, 8, 2.5, darker(P["clay"], 0.5))
    c.line([(6, 31), (12, 26), (16, 32)], P["grass"], 2)
    c.line([(26, 32), (30, 25), (34, 31)], P["grass"], 2)
    return c.finish()


def chest():
    """A small chest in the bushes."""
    c = Canvas(44, 34)
    c.rect(6, 12, 38, 30, P["wood"], radius=2)
    c.rect(6, 8, 38, 15, P["wood_dark"], radius=3)
    c.rect(20, 13, 24, 19, P["gold"])
    for x in (10, 34):
        c.line([(x, 9), (x, 29)], P["gold_dark"], 1.5)
    c.ellipse(4, 28, 6, 5, P["leaf"])
    c.ellipse(40, 27, 6, 6, P["leaf_light"])
    return c.finish()


def basket():
    """A reed basket floating on the water."""
    c = Canvas(42, 28)
    c.ellipse(21, 20, 19, 6, P["sky"], alpha=150)
    c.ellipse(21, 14, 14, 9, P["straw"])
    for x in range(11, 32, 5):
        c.line([(x, 8), (x + 1, 20)], darker(P["straw"], 0.3), 1)
    c.ellipse(21, 8, 13, 3, darker(P["straw"], 0.4))
    return c.finish(shadow=False)


def tree(kind):
    if kind == "oak":
        c = Canvas(80, 110)
        c.rect(35, 60, 45, 108, P["wood_dark"])
        c.ellipse(40, 40, 34, 30, P["leaf"])
        c.ellipse(26, 34, 14, 12, P["leaf_light"], alpha=220)
        c.ellipse(54, 50, 16, 12, darker(P["leaf"], 0.2))
    elif kind == "pine":
        c = Canvas(60, 120)
        c.rect(26, 90, 34, 118, P["wood_dark"])
        for top, half in ((4, 14), (30, 20), (56, 27)):
            c.poly([(30, top), (30 + half, top + 38), (30 - half, top + 38)], darker(P["leaf"], 0.25))
    else:
        c = Canvas(36, 120)
        c.rect(15, 96, 21, 118, P["wood_dark"])
        c.ellipse(18, 54, 14, 46, darker(P["leaf"], 0.35))
        c.ellipse(14, 40, 5, 20, P["leaf"], alpha=200)
    return c.finish()


def make(out):
    for name, pic in (("pot", pot()), ("chest", chest()), ("basket", basket())):
        out.png(FOLDER + "finds/%s.png" % name, pic, mask_cell=CELL)
    for kind in ("oak", "pine", "cypress"):
        out.png(FOLDER + "trees/%s.png" % kind, tree(kind))
