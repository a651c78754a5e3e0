"""Buildings and other level objects, one picture per state, each with its
click mask (same name, .mask, cells of 4 px):

    data/Buildings/home/normal.png                  180 x 160
    data/Buildings/mill/<state>.png                 160 x 180  notBuilded building normal
                                                               working broken repairing
    data/Buildings/mill/working_anim/              the working mill's turning sails, 4 frames
    data/Buildings/woodpile/{idle,working}.png      120 x 96
    data/Buildings/rock/{block,cleared}.png         120 x 96
    data/Buildings/bridge/{broken,building}.png     200 x 120
    data/Buildings/bridge/built_{ground,top}.png    200 x 120  drawn on the ground and top layers
    data/Buildings/market/{idle,trading}.png        150 x 130"""

import math

from style import P, Canvas, darker, lighter
import goods
import people

FOLDER = "data/data/Buildings/"
CELL = 4


def ground(c, cx, cy, rx, ry):
    """The patch of trodden earth a building stands on."""
    c.ellipse(cx, cy, rx, ry, darker(P["grass"], 0.1))
    c.ellipse(cx, cy - 1, rx - 5, ry - 3, lighter(P["wall_dark"], 0.1))


def window(c, x, y, w, h, lit=False):
    c.rect(x - 1, y - 1, x + w + 1, y + h + 1, P["wood_dark"])
    c.rect(x, y, x + w, y + h, P["straw"] if lit else P["blue"])
    c.line([(x + w / 2, y), (x + w / 2, y + h)], P["wood_dark"], 1, round_ends=False)
    c.line([(x, y + h / 2), (x + w, y + h / 2)], P["wood_dark"], 1, round_ends=False)


def planks(c, x0, y0, x1, y1, step, colour):
    c.rect(x0, y0, x1, y1, colour)
    y = y0 + step
    while y < y1:
        c.line([(x0, y), (x1, y)], darker(colour, 0.3), 0.8, round_ends=False)
        y += step


def scaffold(c, x0, y0, x1, y1):
    pole = P["wood_light"]
    for x in (x0, (x0 + x1) / 2, x1):
        c.line([(x, y0), (x, y1)], darker(pole, 0.2), 3.2)
        c.line([(x, y0), (x, y1)], pole, 2)
    y = y1 - 18
    while y > y0 + 4:
        c.rect(x0 - 4, y - 2, x1 + 4, y + 2, P["plank"])
        y -= 26
    c.line([(x0, y1 - 4), ((x0 + x1) / 2, y0 + 10)], P["wood"], 1.6)
    c.line([((x0 + x1) / 2, y1 - 4), (x1, y0 + 10)], P["wood"], 1.6)


def home():
    c = Canvas(180, 160)
    ground(c, 92, 140, 84, 16)
    c.rect(112, 26, 126, 60, P["stone"])  # chimney
    c.rect(110, 22, 128, 28, P["stone_dark"])
    c.rect(30, 72, 150, 142, P["wall"])
    # Half-timbering.
    for x in (30, 70, 110, 150):
        c.line([(x, 72), (x, 142)], P["wood_dark"], 3, round_ends=False)
    c.line([(30, 104), (150, 104)], P["wood_dark"], 3, round_ends=False)
    c.poly([(18, 78), (90, 20), (162, 78)], P["roof"])
    for i in range(1, 5):
        y = 20 + i * 11.6
        half = 72 * (y - 20) / 58
        c.line([(90 - half, y), (90 + half, y)], darker(P["roof"], 0.25), 1.2, round_ends=False)
    c.poly([(76, 60), (90, 44), (104, 60)], P["wall"])
    window(c, 84, 48, 12, 10)
    c.rect(76, 110, 100, 142, P["wood"], radius=3)
    c.line([(88, 112), (88, 142)], P["wood_dark"], 1, round_ends=False)
    c.ellipse(95, 127, 1.5, 1.5, P["gold"])
    for x in (40, 120):
        window(c, x, 80, 20, 16, lit=True)
        window(c, x, 114, 20, 16)
    # Flag on the roof ridge: the camp's home.
    c.line([(90, 20), (90, 4)], P["wood_dark"], 1.6)
    c.poly([(91, 4), (106, 8), (91, 12)], P["gold"])
    return c.finish()


def mill_body(c, broken=False):
    ground(c, 80, 164, 70, 14)
    wall = P["stone_light"]
    c.poly([(48, 164), (56, 70), (104, 70), (112, 164)], wall)
    for y in range(80, 164, 12):
        t = (y - 70) / 94
        x0, x1 = 56 - 8 * t, 104 + 8 * t
        c.line([(x0 + 1, y), (x1 - 1, y)], P["stone"], 0.8, round_ends=False)
    c.rect(70, 132, 90, 164, P["wood"], radius=8)
    window(c, 74, 96, 12, 14)
    if broken:
        c.poly([(50, 74), (80, 30), (92, 48), (100, 44), (110, 74)], P["roof"])
        c.poly([(78, 44), (92, 48), (100, 60), (84, 64), (72, 58)], P["ink"])  # hole
        c.poly([(100, 150), (124, 158), (120, 164), (96, 160)], P["plank"])  # fallen boards
        c.poly([(30, 158), (54, 154), (52, 160), (28, 164)], P["plank"])
        c.line([(58, 90), (66, 104), (62, 116)], P["ink"], 1.2)  # cracks
    else:
        c.poly([(50, 74), (80, 30), (110, 74)], P["roof"])
        c.line([(58, 66), (102, 66)], darker(P["roof"], 0.25), 1.2, round_ends=False)
        c.line([(66, 54), (94, 54)], darker(P["roof"], 0.25), 1.2, round_ends=False)


def sails(c, cx, cy, angle, keep=(0, 1, 2, 3)):
    for i in keep:
        a = math.radians(angle + 90 * i)
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip = (cx + ux * 57, cy + uy * 57)
        c.line([(cx, cy), tip], P["wood_dark"], 3)
        base, end = 15, 55
        pts = [
            (cx + ux * base, cy + uy * base),
            (cx + ux * end, cy + uy * end),
            (cx + ux * end + vx * 12, cy + uy * end + vy * 12),
            (cx + ux * base + vx * 10, cy + uy * base + vy * 10),
        ]
        c.poly(pts, P["cream"])
        for k in (0.45, 0.75):
            p = base + (end - base) * k
            c.line([(cx + ux * p, cy + uy * p), (cx + ux * p + vx * 12, cy + uy * p + vy * 12)], P["wall_dark"], 0.8)
    c.ellipse(cx, cy, 5, 5, P["wood_dark"])


def mill(state, sail_angle=None):
    c = Canvas(160, 180)
    hub = (80, 64)
    if state == "building":
        ground(c, 80, 164, 70, 14)
        c.poly([(48, 164), (52, 120), (108, 120), (112, 164)], P["stone_light"])
        for y in (132, 144, 156):
            c.line([(50, y), (110, y)], P["stone"], 0.8, round_ends=False)
        c.rect(70, 136, 90, 164, P["wood_dark"], radius=6)
        scaffold(c, 44, 70, 116, 162)
        c.rect(118, 150, 146, 160, P["stone"], radius=2)  # stones waiting
        c.rect(122, 142, 140, 150, P["stone_light"], radius=2)
        return c.finish()
    broken = state in ("broken", "repairing")
    mill_body(c, broken)
    if broken:
        sails(c, *hub, 20, keep=(0, 3))
        c.poly([(18, 150), (40, 132), (46, 138), (26, 156)], P["cream"])  # fallen sail
    else:
        sails(c, *hub, sail_angle if sail_angle is not None else 45 if state == "working" else 20)
    if state == "working":
        for i, x in enumerate((116, 132)):
            goods.flour(c, x, 152 - i * 2, 9)
        c.ellipse(80, 140, 6, 3, P["flour"], alpha=160)  # flour dust at the door
    if state == "repairing":
        scaffold(c, 46, 76, 114, 160)
    pic = c.finish(ghost=0.5 if state == "notBuilded" else None, shadow=state != "notBuilded")
    return pic


def woodpile(state):
    c = Canvas(120, 96)
    ground(c, 60, 80, 54, 12)
    rows = [(4, 72), (3, 60), (2, 48)]
    for n, y in rows:
        x0 = 60 - n * 9
        for i in range(n):
            goods.log(c, x0 + 9 + i * 18 - 6, y, 8.5)
    # Chopping block with an axe.
    c.rect(86, 66, 106, 82, P["wood"], radius=3)
    c.ellipse(96, 66, 10, 3.5, P["wood_light"])
    if state == "working":
        c.line([(98, 30), (90, 60)], P["wood_dark"], 3)
        c.poly([(84, 24), (98, 26), (96, 36), (86, 34)], P["stone"])
        for x, y in ((84, 58), (108, 56), (102, 48)):
            c.poly([(x, y), (x + 4, y - 2), (x + 5, y + 1)], P["wood_light"])
    else:
        c.line([(100, 66), (108, 46)], P["wood_dark"], 3)
        c.poly([(90, 64), (102, 64), (100, 70), (92, 70)], P["stone"])
    return c.finish()


def rock(state):
    c = Canvas(120, 96)
    if state == "cleared":
        c.light = False
        c.ellipse(60, 78, 44, 10, darker(P["wall_dark"], 0.1), alpha=200)
        c.light = True
        for x, y, s in ((38, 76, 6), (58, 80, 4.5), (76, 74, 5.5), (88, 80, 3.5)):
            goods.stone(c, x, y, s)
        return c.finish(outline=1.0)
    ground(c, 60, 82, 52, 10)
    c.poly([(14, 82), (20, 50), (44, 26), (70, 24), (94, 40), (106, 82)], P["stone"])
    c.poly([(20, 50), (44, 26), (70, 24), (60, 48), (34, 56)], P["stone_light"])
    c.poly([(70, 24), (94, 40), (106, 82), (80, 82), (60, 48)], P["stone_dark"])
    c.line([(44, 60), (54, 72), (50, 82)], P["ink"], 1)
    goods.stone(c, 100, 80, 10)
    goods.stone(c, 22, 82, 8)
    c.ellipse(46, 40, 6, 3, P["leaf"])  # moss
    return c.finish()


BRIDGE_W, BRIDGE_H = 200, 120
DECK_Y0, DECK_Y1 = 56, 76


def posts(c):
    for x in (22, 100, 178):
        c.rect(x - 5, DECK_Y1 - 4, x + 5, 116, P["wood_dark"])


def deck(c, x0, x1):
    x = x0
    while x < x1:
        c.rect(x, DECK_Y0, min(x + 9, x1), DECK_Y1, P["plank"] if int(x) // 9 % 2 else P["wood_light"])
        x += 9
    c.rect(x0, DECK_Y1, x1, DECK_Y1 + 5, P["wood_dark"])


def railing(c, x0, x1, y, colour=P["wood"], height=22):
    for x in range(int(x0) + 4, int(x1), 24):
        c.line([(x, y), (x, y + height)], colour, 3)
    c.line([(x0, y), (x1, y)], colour, 3.4)


def bridge(state):
    c = Canvas(BRIDGE_W, BRIDGE_H)
    if state == "broken":
        c.rect(17, DECK_Y1 - 4, 27, 116, P["wood_dark"])
        c.rect(173, DECK_Y1 - 4, 183, 116, P["wood_dark"])
        c.poly([(95, 86), (105, 84), (104, 112), (96, 116)], P["wood_dark"])  # post stump
        deck(c, 4, 52)
        deck(c, 150, 196)
        c.poly([(52, 56), (66, 64), (60, 88), (48, 76)], P["plank"])  # hanging boards
        c.poly([(150, 58), (138, 70), (144, 90), (152, 76)], P["plank"])
        railing(c, 4, 48, 34)
    elif state == "building":
        posts(c)
        deck(c, 4, 120)
        for x in (130, 144):
            c.rect(x, DECK_Y0 - 6 + (x - 130) / 3, x + 9, DECK_Y0 + 14, P["wood_light"])
        c.rect(150, 60, 196, 64, P["wood"])  # beams laid across
        c.rect(150, 70, 196, 74, P["wood"])
        c.line([(160, 40), (176, 20)], P["wood_dark"], 2.4)  # a hammer stuck upright
        c.poly([(170, 14), (184, 22), (180, 26), (168, 20)], P["stone"])
        railing(c, 4, 60, 34)
    elif state == "built_ground":
        railing(c, 4, 196, 40, P["wood_dark"], 16)  # the far rail, behind the workers
        posts(c)
        deck(c, 4, 196)
    elif state == "built_top":
        railing(c, 4, 196, 34)
        c.line([(4, DECK_Y0 - 2), (196, DECK_Y0 - 2)], P["wood_dark"], 2)
    return c.finish(shadow=state != "built_top")


def market(state):
    c = Canvas(150, 130)
    ground(c, 75, 114, 70, 12)
    for x in (20, 130):
        c.line([(x, 40), (x, 112)], P["wood_dark"], 4)
    c.rect(16, 80, 134, 112, P["wood"])
    planks(c, 16, 80, 134, 112, 8, P["wood"])
    c.rect(12, 76, 138, 82, P["wood_light"])
    # Striped awning.
    stripes = 8
    for i in range(stripes):
        x0 = 8 + i * 134 / stripes
        x1 = x0 + 134 / stripes
        colour = P["red"] if i % 2 == 0 else P["cream"]
        c.poly([(x0 + 8, 22), (x1 + 8, 22), (x1, 46), (x0, 46)], colour)
        c.ellipse((x0 + x1) / 2, 46, (x1 - x0) / 2, 5, colour)
    c.line([(16, 22), (142, 22)], P["wood_dark"], 2.4)
    c.rect(58, 6, 92, 20, P["paper"], radius=3)
    goods.coin(c, 75, 13, 5)
    wares = [(goods.food, 36, 72, 7), (goods.bread, 60, 72, 6.5), (goods.wheat, 86, 70, 7), (goods.flour, 110, 70, 8)]
    if state == "idle":
        wares = wares[:2]
    for draw, x, y, s in wares:
        draw(c, x, y, s)
    if state == "trading":
        for i in range(3):
            goods.coin(c, 58 + i * 7, 98 - i * 3, 5)
    return c.finish()


def make(out):
    def put(kind, state, pic):
        out.png(FOLDER + "%s/%s.png" % (kind, state), pic, mask_cell=CELL)

    put("home", "normal", home())
    for state in ("notBuilded", "building", "normal", "working", "broken", "repairing"):
        put("mill", state, mill(state))
    # The working mill as a frame animation too: the sails turn a quarter
    # round in four frames.
    turning = FOLDER + "mill/working_anim"
    for i in range(4):
        out.png(turning + "/f_%02d.png" % (i + 1), mill("working", 45 + 22.5 * i))
    out.text(turning + "/data.xml", people.animation_file(4, 6))
    for state in ("idle", "working"):
        put("woodpile", state, woodpile(state))
    for state in ("block", "cleared"):
        put("rock", state, rock(state))
    for state in ("broken", "building", "built_ground", "built_top"):
        put("bridge", state, bridge(state))
    for state in ("idle", "trading"):
        put("market", state, market(state))
