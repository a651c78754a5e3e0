"""The pictures the rock needs beyond its block and cleared looks: the rock
being broken up by a worker's pick (same size and mask cells as the rest):

    data/Buildings/rock/clearing.png   120 x 96"""

from style import P
import buildings
import goods

FOLDER = "data/data/Buildings/"


def rock_clearing():
    from style import Canvas

    c = Canvas(120, 96)
    buildings.ground(c, 60, 82, 52, 10)
    # The rock split in two, chips flying off where the pick struck.
    c.poly([(14, 82), (20, 54), (40, 34), (56, 34), (52, 82)], P["stone"])
    c.poly([(20, 54), (40, 34), (56, 34), (44, 58)], P["stone_light"])
    c.poly([(60, 82), (64, 36), (84, 32), (100, 48), (106, 82)], P["stone_dark"])
    c.poly([(64, 36), (84, 32), (80, 50), (66, 56)], P["stone"])
    c.line([(56, 30), (60, 50), (56, 82)], P["ink"], 1.2)
    for x, y, s in ((58, 20, 3), (70, 14, 2.5), (46, 16, 2), (94, 86, 5), (26, 86, 4)):
        goods.stone(c, x, y, s)
    return c.finish()


def make(out):
    out.png(FOLDER + "rock/clearing.png", rock_clearing(), mask_cell=buildings.CELL)
