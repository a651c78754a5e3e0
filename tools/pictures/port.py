"""The port and its ship, one picture per state of the port, each with its
click mask (.mask, cells of 4 px):

    data/Buildings/port/<state>.png      180 x 160
        notBuilded building docked trading normal
    data/Buildings/Ship_sail_on.png      120 x 100  the ship under sail

The ship docks with its top left corner at (27, -12) of the port's
picture, so the port's water lies in its upper left part."""

from style import P, Canvas, darker, lighter
import buildings
import goods

FOLDER = "data/data/Buildings/"
STATES = ("notBuilded", "building", "docked", "trading", "normal")
W, H = 180, 160
WATER = (70, 130, 176)


def bay(c):
    """The water the ship docks in, with a sandy shore."""
    c.ellipse(78, 62, 78, 50, lighter(P["wall_dark"], 0.2))
    c.ellipse(74, 56, 70, 42, WATER)
    for x, y in ((40, 44), (70, 70), (100, 40), (52, 84)):
        c.line([(x - 8, y), (x + 8, y)], lighter(WATER, 0.35), 1.2)


def pier(c, full=True):
    """Posts in the water and, when full, the deck along the shore."""
    for x in (112, 130, 148):
        c.rect(x - 3, 70, x + 3, 104, P["wood_dark"])
    if full:
        buildings.planks(c, 104, 66, 156, 84, 6, P["plank"])
        c.rect(104, 84, 156, 88, P["wood_dark"])


def crane(c):
    c.line([(146, 104), (146, 30)], P["wood_dark"], 4)
    c.line([(146, 32), (108, 40)], P["wood_dark"], 3)
    c.line([(110, 40), (110, 58)], P["ink"], 1)
    c.rect(106, 58, 114, 62, P["stone_dark"])


def warehouse(c):
    buildings.ground(c, 140, 142, 38, 10)
    c.rect(108, 98, 172, 144, P["wall"])
    c.poly([(100, 102), (140, 76), (180, 102)], P["roof"])
    c.rect(128, 116, 148, 144, P["wood"], radius=3)
    buildings.window(c, 112, 108, 12, 10)
    buildings.window(c, 156, 108, 12, 10)


def crates(c, x, y, n):
    for i in range(n):
        cx, cy = x + (i % 3) * 14, y - (i // 3) * 12
        c.rect(cx, cy, cx + 12, cy + 11, P["wood_light"], edge=P["wood_dark"])
        c.line([(cx, cy), (cx + 12, cy + 11)], P["wood_dark"], 0.8)


def port(state):
    c = Canvas(W, H)
    bay(c)
    if state == "building":
        pier(c, full=False)
        buildings.planks(c, 104, 66, 128, 84, 6, P["plank"])
        c.rect(132, 134, 168, 144, P["plank"], radius=2)  # boards waiting
        c.rect(136, 126, 162, 134, P["wood_light"], radius=2)
        buildings.scaffold(c, 106, 36, 150, 100)
        return c.finish()
    pier(c)
    crane(c)
    if state in ("trading", "normal", "notBuilded"):
        warehouse(c)
    if state == "trading":
        crates(c, 112, 56, 3)
        goods.bread(c, 164, 76, 6)
    if state in ("normal", "notBuilded"):
        crates(c, 112, 56, 2)
        # The port's flag over the warehouse.
        c.line([(140, 78), (140, 56)], P["wood_dark"], 2)
        c.poly([(141, 56), (158, 61), (141, 66)], P["red"])
    return c.finish(ghost=0.5 if state == "notBuilded" else None, shadow=state != "notBuilded")


def ship():
    c = Canvas(120, 100)
    # The hull on the water line.
    c.poly([(8, 70), (112, 70), (98, 92), (22, 92)], P["wood_dark"])
    c.rect(14, 66, 106, 72, P["wood"])
    for x in (34, 58, 82):
        c.ellipse(x, 80, 3, 3, P["ink"])
    # Mast and sails.
    c.line([(60, 68), (60, 6)], P["wood_dark"], 3)
    c.poly([(62, 10), (100, 58), (62, 60)], P["cream"], edge=P["stone"])
    c.poly([(58, 16), (24, 58), (58, 60)], P["paper"], edge=P["stone"])
    c.poly([(60, 6), (76, 10), (60, 14)], P["red"])
    return c.finish()


def make(out):
    for state in STATES:
        out.png(FOLDER + "port/%s.png" % state, port(state), mask_cell=buildings.CELL)
    out.png(FOLDER + "Ship_sail_on.png", ship())
