"""The production buildings of the menu level beside the mill, one picture
per state, each with its click mask (.mask, cells of 4 px):

    data/Buildings/bakery/<state>.png     160 x 150
    data/Buildings/winery/<state>.png     160 x 150
    data/Buildings/oilpress/<state>.png   160 x 150

    states: notBuilded building normal working broken repairing"""

import math

from style import P, Canvas, darker, lighter
import buildings
import goods

FOLDER = "data/data/Buildings/"
STATES = ("notBuilded", "building", "normal", "working", "broken", "repairing")
W, H = 160, 150


def foundation(c, colour):
    buildings.ground(c, 80, 136, 70, 12)
    c.rect(30, 112, 130, 138, colour)
    for y in (120, 129):
        c.line([(31, y), (129, y)], darker(colour, 0.25), 0.8, round_ends=False)


def damage(c, x0, y0, x1, y1):
    """A hole in the roof, cracks and boards fallen to the ground."""
    c.poly([(x0, y0), (x0 + 22, y0 - 6), (x1, y0 + 8), (x1 - 10, y1), (x0 + 6, y1 - 2)], P["ink"])
    c.poly([(106, 130), (132, 136), (128, 142), (102, 138)], P["plank"])
    c.poly([(22, 138), (48, 132), (48, 138), (24, 144)], P["plank"])


def bakery(c, state):
    broken = state in ("broken", "repairing")
    buildings.ground(c, 80, 136, 70, 12)
    # The chimney, with smoke while baking.
    c.rect(104, 36, 118, 72, P["stone"])
    c.rect(102, 32, 120, 38, P["stone_dark"])
    if state == "working":
        for i, (dx, r) in enumerate(((0, 6), (5, 8), (-2, 10))):
            c.ellipse(111 + dx, 24 - i * 10, r, r * 0.8, P["stone_light"], alpha=170)
    c.rect(28, 74, 132, 136, P["wall"])
    for x in (28, 80, 132):
        c.line([(x, 74), (x, 136)], P["wood_dark"], 3, round_ends=False)
    c.poly([(16, 80), (80, 34), (144, 80)], P["roof"])
    for i in range(1, 4):
        y = 34 + i * 11.5
        half = 64 * (y - 34) / 46
        c.line([(80 - half, y), (80 + half, y)], darker(P["roof"], 0.25), 1.2, round_ends=False)
    # The oven's dome by the door, glowing while baking.
    c.ellipse(108, 122, 20, 16, P["stone_light"])
    c.ellipse(108, 128, 9, 8, P["amber"] if state == "working" else P["ink"])
    c.rect(44, 104, 64, 136, P["wood"], radius=3)
    buildings.window(c, 40, 82, 18, 14, lit=state == "working")
    buildings.window(c, 90, 82, 18, 14)
    # A sign with a loaf.
    c.rect(62, 58, 98, 72, P["paper"], radius=3)
    goods.bread(c, 80, 65, 7)
    if state == "working":
        for i, x in enumerate((136, 148)):
            goods.bread(c, x, 136 - i * 3, 6)
    if broken:
        damage(c, 46, 50, 76, 66)
        c.line([(100, 96), (108, 108), (104, 118)], P["ink"], 1.2)


def barrel(c, x, y, s, colour=None):
    colour = colour or P["wood"]
    c.ellipse(x, y, s * 0.8, s, colour)
    for k in (-0.55, 0.55):
        c.line([(x - s * 0.78, y + k * s * 0.8), (x + s * 0.78, y + k * s * 0.8)], P["stone_dark"], max(1, s * 0.14))
    c.ellipse(x, y, s * 0.3, s * 0.35, darker(colour, 0.2))


def winery(c, state):
    broken = state in ("broken", "repairing")
    buildings.ground(c, 80, 136, 70, 12)
    # A wooden hall with a wide gate.
    buildings.planks(c, 26, 70, 134, 136, 9, P["plank"])
    c.poly([(14, 76), (80, 30), (146, 76)], P["wood_dark"])
    c.poly([(24, 74), (80, 36), (136, 74)], P["roof"])
    c.rect(56, 96, 104, 136, P["wood_dark"], radius=4)
    c.rect(60, 100, 100, 136, P["ink"] if state == "working" else P["wood"], radius=3)
    # Vines over the gate.
    for i in range(6):
        x = 56 + i * 9.6
        goods.grapes(c, x, 94 + (i % 2) * 3, 4)
    for x, y in ((36, 124), (124, 124)):
        barrel(c, x, y, 11)
    if state == "working":
        # The press at work in the open gate: a vat of grapes and wine.
        c.rect(66, 116, 94, 136, P["wood"])
        c.ellipse(80, 116, 14, 4, P["wine"])
        c.line([(80, 100), (80, 114)], P["stone_dark"], 3)
        goods.wine(c, 140, 132, 7)
    if broken:
        damage(c, 50, 46, 80, 62)
        c.poly([(118, 112), (132, 108), (134, 116)], P["wine"])  # a burst barrel


def oilpress(c, state, wheel_angle=0):
    broken = state in ("broken", "repairing")
    buildings.ground(c, 80, 136, 70, 12)
    # A stone shed on the left, the open press yard on the right.
    c.rect(20, 72, 82, 136, P["stone_light"])
    for y in range(82, 136, 11):
        c.line([(21, y), (81, y)], P["stone"], 0.8, round_ends=False)
    c.poly([(12, 78), (51, 46), (90, 78)], P["roof"])
    c.rect(40, 104, 60, 136, P["wood"], radius=3)
    buildings.window(c, 30, 84, 14, 12)
    # The press: a round basin and an upright millstone on a beam.
    c.ellipse(116, 124, 34, 12, P["stone_dark"])
    c.ellipse(116, 120, 30, 9, P["stone"])
    c.ellipse(116, 119, 20, 5, P["oil"] if state == "working" else P["stone_dark"])
    c.line([(116, 80), (116, 118)], P["wood_dark"], 4)
    a = math.radians(wheel_angle)
    c.line([(116 - 34 * math.cos(a), 96 - 4 * math.sin(a)), (116 + 34 * math.cos(a), 96 + 4 * math.sin(a))],
           P["wood"], 3.2)
    c.ellipse(104, 106, 12, 14, P["stone_light"])
    c.ring(104, 106, 6, 7, P["stone"], 1.2)
    for x in (136, 148):
        goods.olives(c, x, 138, 5)
    if state == "working":
        goods.olive_oil(c, 86, 132, 7)
    if broken:
        damage(c, 30, 56, 56, 70)
        c.poly([(96, 128), (106, 132), (92, 138)], P["stone"])  # a cracked millstone
        c.line([(100, 96), (110, 112)], P["ink"], 1.4)


DRAW = {"bakery": bakery, "winery": winery, "oilpress": oilpress}
FOUNDATION = {"bakery": P["stone"], "winery": P["plank"], "oilpress": P["stone_light"]}


def picture(kind, state):
    c = Canvas(W, H)
    if state == "building":
        foundation(c, FOUNDATION[kind])
        buildings.scaffold(c, 34, 60, 126, 134)
        c.rect(132, 128, 154, 138, P["plank"], radius=2)  # material waiting
        c.rect(136, 120, 150, 128, P["wood_light"], radius=2)
        return c.finish()
    DRAW[kind](c, state)
    if state == "repairing":
        buildings.scaffold(c, 30, 66, 130, 134)
    return c.finish(ghost=0.5 if state == "notBuilded" else None, shadow=state != "notBuilded")


def make(out):
    for kind in DRAW:
        for state in STATES:
            out.png(FOLDER + "%s/%s.png" % (kind, state), picture(kind, state), mask_cell=buildings.CELL)
