"""The pictures the rock needs beyond its block and cleared looks: the rock
being broken up by a worker's pick (same size and mask cells as the rest):

    data/Buildings/rock/clearing.png   120 x 96

The stranger on the road (the npc kind), a worker-sized figure on a
64 x 72 picture with the feet at (32, 66):

    data/Buildings/npc/{waiting,talking,thanking}.png

The caravan story: a pack donkey, 120 x 80, hooves at y 74, and the hoof
prints of the stretch of road it takes (the caravan's bridge uses the
bridge's own pictures):

    data/Buildings/caravan/{waiting,walking_R,normal_L,trading,walking_L}.png
    data/Buildings/caravan/road.png    96 x 32"""

from PIL import Image

from style import P
import buildings
import goods
import people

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


def stranger(pose, t):
    look = people.Look(False)
    look.shirt = P["olive"]
    look.legs = P["wood_dark"]
    look.hair = P["grey"]
    pic = Image.new("RGBA", (64, 72), (0, 0, 0, 0))
    pic.alpha_composite(people.frame(look, 90, "empty", t, pose), (32 - people.FOOT_X, 66 - people.FOOT_Y))
    return pic


def donkey(facing_left, step, packs_open):
    from style import Canvas

    c = Canvas(120, 80)
    grey, dark = P["stone"], P["stone_dark"]
    # Legs, swung apart while walking.
    for x, swing in ((36, step), (46, -step), (76, -step), (86, step)):
        c.line([(x, 50), (x + swing, 74)], dark, 4)
    c.ellipse(60, 44, 32, 14, grey)                       # body
    c.poly([(88, 40), (100, 22), (110, 26), (112, 34), (96, 48)], grey)  # neck and head
    c.poly([(100, 22), (98, 8), (104, 20)], dark)          # ears
    c.poly([(104, 22), (108, 10), (108, 24)], dark)
    c.ellipse(108, 31, 3, 2, P["ink"])
    c.line([(28, 40), (20, 52)], dark, 2.4)                # tail
    if packs_open:
        # Bags open on the ground beside it, goods showing.
        c.rect(40, 26, 80, 36, P["red"])
        for x in (8, 20):
            c.ellipse(x + 6, 68, 9, 7, P["cream"])
        goods.stone(c, 14, 64, 2.5)
        c.ellipse(26, 64, 3, 3, P["apple"])
    else:
        c.rect(40, 20, 80, 34, P["red"])                    # blanket
        c.ellipse(44, 38, 10, 12, P["cream"])               # packs on both sides
        c.ellipse(76, 38, 10, 12, P["cream"])
        c.line([(44, 28), (76, 28)], P["wood_dark"], 1.6)
    img = c.finish()
    return img.transpose(Image.FLIP_LEFT_RIGHT) if facing_left else img


def hoof_prints():
    from style import Canvas

    c = Canvas(96, 32)
    for i, x in enumerate(range(8, 92, 12)):
        c.ellipse(x, 12 + 8 * (i % 2), 3, 2, P["wood_dark"], alpha=150)
    return c.finish(outline=0, shadow=False)


def make(out):
    out.png(FOLDER + "rock/clearing.png", rock_clearing(), mask_cell=buildings.CELL)
    for state, pose, t in (("waiting", None, 0), ("talking", "clamp", 0.25), ("thanking", "wave", 0.25)):
        out.png(FOLDER + "npc/" + state + ".png", stranger(pose, t), mask_cell=buildings.CELL)
    for state, left, step, open_ in (("waiting", False, 0, False), ("walking_R", False, 6, False),
                                     ("normal_L", True, 0, False), ("trading", True, 0, True),
                                     ("walking_L", True, 6, False)):
        out.png(FOLDER + "caravan/" + state + ".png", donkey(left, step, open_), mask_cell=buildings.CELL)
    out.png(FOLDER + "caravan/road.png", hoof_prints())
