"""The objects of the later demo levels: a temple, a vineyard and an olive
grove to gather from, a well and a vine arch that dress the roads, crates
waiting by a workshop, a lake surface with its shore splash, and a duck
that paddles by the lake. Buildings and sources have click masks (.mask,
cells of 4 px):

    data/Buildings/temple/<state>.png       150 x 170  normal working broken repairing
    data/Buildings/vineyard/<state>.png     130 x 100  idle working
    data/Buildings/olivegrove/<state>.png   130 x 110  idle working
    data/Buildings/crates/stack.png          72 x 56
    data/Buildings/crates/full_<n>.png       72 x 56   1, 2, 3 jars of oil; 4: more
    data/Decoration/scenery/well.png         64 x 76
    data/Decoration/scenery/arch.png        120 x 120  on the top layer, over the road
    data/levels/level4/bg.jpg               420 x 200  the lake's water, drawn by a water
    data/levels/level4/texture2.png         420 x 200  object through the alpha of this
    data/Decoration/scenery/splash.png      140 x 40
    data/Decoration/animals/duck_<state>.png 44 x 36   run rotate idle onClick"""

from style import P, Canvas, darker, lighter
import buildings
import goods

BUILDINGS = "data/data/Buildings/"
SCENERY = "data/data/Decoration/scenery/"
ANIMALS = "data/data/Decoration/animals/"
CELL = buildings.CELL


def temple(state):
    c = Canvas(150, 170)
    broken = state in ("broken", "repairing")
    buildings.ground(c, 75, 156, 70, 12)
    # Steps, columns and a pediment of pale stone.
    for i, (x0, x1) in enumerate(((14, 136), (20, 130), (26, 124))):
        y = 154 - i * 7
        c.rect(x0, y - 7, x1, y, P["stone_light"] if i % 2 else P["stone"], edge=P["stone_dark"], width=0.6)
    c.rect(30, 70, 120, 133, darker(P["wall"], 0.15))
    c.rect(62, 92, 88, 133, P["ink"], alpha=200)                    # the doorway
    glow = state == "working"
    if glow:
        c.ellipse(75, 118, 10, 14, P["gold"], alpha=220)            # the lamp inside
        c.ellipse(75, 116, 5, 8, P["cream"])
    for x in (34, 54, 96, 116):
        if broken and x == 116:
            c.rect(x - 6, 112, x + 6, 133, P["cream"])                 # a fallen column's stump
            c.poly([(126, 150), (146, 140), (148, 148), (130, 156)], P["cream"])
            continue
        c.rect(x - 6, 70, x + 6, 133, P["cream"])
        for dx in (-3, 0, 3):
            c.line([(x + dx, 74), (x + dx, 130)], P["stone_light"], 0.8, round_ends=False)
        c.rect(x - 8, 66, x + 8, 72, P["stone_light"])
    c.rect(24, 58, 126, 68, P["stone_light"], edge=P["stone_dark"], width=0.6)
    if broken:
        c.poly([(22, 58), (75, 22), (108, 44), (96, 50), (112, 58)], P["wall"], edge=P["stone_dark"])
        c.poly([(112, 58), (124, 52), (128, 58)], P["wall"])
    else:
        c.poly([(22, 58), (75, 22), (128, 58)], P["wall"], edge=P["stone_dark"])
    c.ellipse(75, 46, 7, 7, P["gold"], edge=P["gold_dark"])         # the sun disc
    if glow:
        for i, (x, y) in enumerate(((70, 16), (80, 8), (74, 0))):
            c.ellipse(x, y + 6, 5 + i, 4 + i, P["stone_light"], alpha=150)
    if state == "repairing":
        buildings.scaffold(c, 102, 60, 132, 150)
    return c.finish()


def vineyard(state):
    c = Canvas(130, 100)
    buildings.ground(c, 65, 86, 60, 12)
    for row, y in enumerate((40, 62, 84)):
        c.line([(12, y - 22), (118, y - 22)], P["wood_dark"], 1)    # the wire
        for x in range(14, 120, 26):
            c.line([(x, y - 28), (x, y)], P["wood"], 2.4)
        for x in range(18, 116, 12):
            c.ellipse(x + row * 3, y - 18, 8, 6, P["leaf"] if (x // 12 + row) % 2 else darker(P["leaf"], 0.15))
        bunches = range(24, 112, 24) if state == "idle" else range(24, 112, 48)
        for x in bunches:
            goods.grapes(c, x + row * 4, y - 10, 4)
    if state == "working":
        c.rect(92, 70, 116, 86, P["straw"], edge=P["wood_dark"], radius=3)   # the basket being filled
        goods.grapes(c, 104, 68, 4.5)
    return c.finish()


def olivegrove(state):
    c = Canvas(130, 110)
    buildings.ground(c, 65, 96, 60, 12)
    for x, y, r in ((34, 44, 24), (94, 40, 26), (64, 64, 22)):
        c.line([(x, y + 10), (x - 3, y + r + 14), (x + 2, y + r + 30)], P["wood_dark"], 4)
        c.ellipse(x, y, r, r * 0.75, P["olive"])
        c.ellipse(x - r * 0.35, y - r * 0.25, r * 0.45, r * 0.3, lighter(P["olive"], 0.3), alpha=220)
        n = 5 if state == "idle" else 2
        for i in range(n):
            c.ellipse(x - r * 0.6 + i * r * 0.3, y + (i % 2) * 6, 2, 2.6, P["ink"])
    if state == "working":
        c.ellipse(100, 92, 14, 6, P["cream"])                      # a cloth under the tree
        goods.olives(c, 100, 88, 5)
    return c.finish()


# Where the jars of filled crates stand: on the lower crates, then in front.
JAR_PLACES = [(11, 20), (61, 20), (24, 46), (48, 46)]


def crates(jars=0):
    c = Canvas(72, 56)
    c.ellipse(36, 50, 32, 6, darker(P["grass"], 0.15), alpha=200)
    for x0, y0 in ((6, 26), (34, 26), (20, 4)):
        buildings.planks(c, x0, y0, x0 + 28, y0 + 24, 6, P["plank"])
        c.line([(x0, y0), (x0 + 28, y0 + 24)], P["wood_dark"], 1.2)
        c.outline([(x0, y0), (x0 + 28, y0), (x0 + 28, y0 + 24), (x0, y0 + 24)], P["wood_dark"], 1.0, closed=True)
    for x, y in JAR_PLACES[:jars]:
        goods.olive_oil(c, x, y, 8)
    return c.finish()


def well():
    c = Canvas(64, 76)
    c.ellipse(32, 66, 28, 8, darker(P["grass"], 0.15), alpha=200)
    c.rect(10, 46, 54, 68, P["stone"], edge=P["stone_dark"])
    for y in (52, 60):
        c.line([(11, y), (53, y)], P["stone_dark"], 0.7, round_ends=False)
    c.ellipse(32, 46, 22, 6, P["stone_light"])
    c.ellipse(32, 46, 17, 4, P["blue"])
    for x in (14, 50):
        c.line([(x, 46), (x, 14)], P["wood_dark"], 3)
    c.poly([(6, 18), (32, 2), (58, 18)], P["roof"], edge=P["ink"])
    c.line([(14, 24), (50, 24)], P["wood"], 2.4)
    c.line([(32, 24), (32, 38)], P["wood_dark"], 0.8)
    c.rect(28, 36, 36, 42, P["wood"])                              # the bucket
    return c.finish()


def arch():
    # Two posts and a beam hung with vines: workers walk under it.
    c = Canvas(120, 120)
    for x in (14, 106):
        c.line([(x, 116), (x, 20)], P["wood_dark"], 6)
        c.line([(x - 1, 114), (x - 1, 22)], P["wood"], 3)
    c.rect(4, 14, 116, 24, P["wood"], edge=P["wood_dark"])
    for x in range(8, 116, 9):
        c.ellipse(x, 14 + (x % 3) * 2, 7, 6, P["leaf"] if x % 2 else darker(P["leaf"], 0.2))
    for x, length in ((12, 50), (18, 30), (102, 44), (108, 62)):
        for y in range(24, 24 + length, 8):
            c.ellipse(x + (y % 16 - 8) * 0.3, y, 4, 3.5, P["leaf_light"] if y % 3 else P["leaf"])
    for x in (34, 60, 86):
        goods.grapes(c, x, 30, 4)
    return c.finish()


LAKE_W, LAKE_H = 420, 200


def lake():
    # Opaque throughout: its alpha is the hole in the ground.
    c = Canvas(LAKE_W, LAKE_H)
    c.light = False
    c.ellipse(210, 100, 208, 98, darker(P["blue"], 0.1))
    c.ellipse(210, 96, 190, 84, P["blue"])
    c.ellipse(200, 90, 150, 60, mix_sky(0.35))
    for x, y, r in ((120, 70, 40), (260, 120, 56), (180, 150, 30), (320, 70, 24)):
        c.ellipse(x, y, r, r * 0.12, mix_sky(0.8))
    return c.finish(outline=0, shadow=False)


def mix_sky(t):
    return tuple(int(P["blue"][i] + (P["sky"][i] - P["blue"][i]) * t) for i in range(3))


def splash():
    c = Canvas(140, 40)
    c.arc(70, 34, 66, 14, 190, 350, P["cream"], 2.4, alpha=220)
    for x, y in ((20, 26), (44, 20), (70, 18), (96, 20), (120, 26)):
        c.ellipse(x, y, 5, 2.4, P["white"], alpha=200)
        c.ellipse(x + 4, y - 6, 2, 2, P["white"], alpha=170)
    return c.finish(outline=0, shadow=False)


def duck(state):
    c = Canvas(44, 36)
    body, wing = P["cream"], P["stone_light"]
    c.ellipse(22, 30, 18, 4, P["sky"], alpha=150)                   # the ripple round it
    c.ellipse(22, 24, 14, 8, body, edge=P["stone_dark"])
    c.ellipse(25, 22, 8, 5, wing)
    hx, hy = {"run": (11, 12), "rotate": (20, 11), "idle": (9, 20), "onClick": (11, 9)}[state]
    c.line([(16, 20), (hx, hy + 3)], body, 5)
    c.ellipse(hx, hy, 5.5, 5, P["green"])                           # a green head
    bill = P["amber"]
    if state == "onClick":
        c.poly([(hx - 4, hy - 1), (hx - 11, hy - 3), (hx - 4, hy + 1)], bill)
        c.poly([(hx - 4, hy + 1), (hx - 10, hy + 4), (hx - 4, hy + 2)], bill)
    else:
        c.poly([(hx - 4, hy), (hx - 10, hy + 1), (hx - 4, hy + 2.5)], bill)
    if state != "idle":
        c.ellipse(hx - 1, hy - 1.5, 1, 1, P["ink"])
    c.poly([(34, 20), (41, 16), (37, 24)], body)                    # the tail
    return c.finish(outline=0.8, shadow=False)


def make(out):
    for state in ("normal", "working", "broken", "repairing"):
        out.png(BUILDINGS + "temple/%s.png" % state, temple(state), mask_cell=CELL)
    for state in ("idle", "working"):
        out.png(BUILDINGS + "vineyard/%s.png" % state, vineyard(state), mask_cell=CELL)
        out.png(BUILDINGS + "olivegrove/%s.png" % state, olivegrove(state), mask_cell=CELL)
    out.png(BUILDINGS + "crates/stack.png", crates(), mask_cell=CELL)
    for n in (1, 2, 3, 4):
        out.png(BUILDINGS + "crates/full_%d.png" % n, crates(n), mask_cell=CELL)
    out.png(SCENERY + "well.png", well())
    out.png(SCENERY + "arch.png", arch())
    water = lake()
    out.jpeg("data/data/levels/level4/bg.jpg", water, quality=88)
    out.png("data/data/levels/level4/texture2.png", water)
    out.png(SCENERY + "splash.png", splash())
    for state in ("run", "rotate", "idle", "onClick"):
        out.png(ANIMALS + "duck_%s.png" % state, duck(state))
