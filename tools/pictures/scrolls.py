"""The level scrolls: the parchment of the goals and score scrolls with its
heading ornament, the title sticks, the amber slots, and the demo levels' start pictures
with the mask they share (the stretchable buttons come with the level
dialogs' pictures).

    data/menu/scrolls/big_scroll.png          720 x 600
    data/menu/scrolls/header.png              420 x 68
    data/menu/StartGoals/TitleStick*.png      64 x 22
    data/menu/EndLevelMenu/amber_*.png        84 x 84
    data/levels/start_pic_mask.png            400 x 200
    data/levels/<level>/start_pic.jpg         400 x 200"""

import io
import math
import os

from PIL import Image

from style import P, Canvas, darker, lighter

MENU = "data/data/menu"
LEVELS = "data/data/levels"
SCROLL_W, SCROLL_H = 720, 600
PIC_W, PIC_H = 400, 200


def big_scroll():
    """A parchment sheet between two wooden rollers."""
    c = Canvas(SCROLL_W, SCROLL_H)
    roll = 26
    c.rect(34, roll, SCROLL_W - 34, SCROLL_H - roll, P["paper"], edge=darker(P["paper"], 0.35), width=1.2)
    # Worn edges: a darker band along both long sides.
    for x0, x1 in ((34, 52), (SCROLL_W - 52, SCROLL_W - 34)):
        c.rect(x0, roll, x1, SCROLL_H - roll, darker(P["paper"], 0.08), alpha=150)
    for y in (roll, SCROLL_H - roll):
        c.rect(14, y - 18, SCROLL_W - 14, y + 18, P["wood"], edge=P["ink"], width=1.2, radius=16)
        c.rect(22, y - 12, SCROLL_W - 22, y - 4, lighter(P["wood"], 0.3), alpha=150, radius=4)
        for x in (14, SCROLL_W - 14):
            c.ellipse(x, y, 12, 20, P["wood_dark"], edge=P["ink"])
            c.ellipse(x, y, 5, 8, P["gold_dark"])
    return c.finish(outline=1.2, shadow=False)


def header():
    """The ornament the score scroll's heading sits on: a red ribbon."""
    w, h = 420, 68
    c = Canvas(w, h)
    ribbon = P["red"]
    c.poly([(0, 18), (50, 18), (50, 62), (0, 62), (16, 40)], darker(ribbon, 0.25), edge=P["ink"])
    c.poly([(w, 18), (w - 50, 18), (w - 50, 62), (w, 62), (w - 16, 40)], darker(ribbon, 0.25), edge=P["ink"])
    c.rect(30, 4, w - 30, 56, ribbon, edge=P["ink"], width=1.2, radius=8)
    c.rect(40, 9, w - 40, 19, lighter(ribbon, 0.3), alpha=140, radius=4)
    return c.finish(outline=1.2, shadow=False)


def title_stick(colour):
    """A flourish pointing right: a stick ending in a leaf."""
    w, h = 64, 22
    c = Canvas(w, h)
    c.line([(2, h / 2), (44, h / 2)], colour, 3.2)
    c.ellipse(52, h / 2, 10, 6, colour)
    c.ellipse(8, h / 2, 4, 4, lighter(colour, 0.25))
    c.ellipse(28, h / 2 - 4, 5, 3, colour)
    c.ellipse(28, h / 2 + 4, 5, 3, colour)
    return c.finish(outline=0.8, shadow=False)


def amber(empty):
    size = 84
    c = Canvas(size, size)
    cx = cy = size / 2
    if empty:
        c.ellipse(cx, cy, 34, 34, darker(P["paper"], 0.25), edge=darker(P["paper"], 0.5), width=1.6)
        c.ellipse(cx, cy, 24, 24, darker(P["paper"], 0.12))
        return c.finish(outline=0, shadow=False)
    pts = []
    for i in range(6):
        a = math.pi / 6 + i * math.pi / 3
        pts.append((cx + 32 * math.cos(a), cy + 34 * math.sin(a)))
    c.poly(pts, P["amber"], edge=P["amber_dark"], width=1.6)
    c.poly([(cx - 16, cy - 20), (cx + 4, cy - 26), (cx - 2, cy - 6)], lighter(P["amber"], 0.45), alpha=220)
    c.ellipse(cx + 10, cy + 12, 7, 5, darker(P["amber"], 0.2), alpha=200)
    return c.finish(outline=1.4, shadow=True)


def start_mask():
    """White, its alpha fading out over the last 24 pixels of each edge,
    with rounded corners."""
    fade, radius = 24.0, 30.0

    def pixel(x, y):
        dx = max(radius - (x + 0.5), (x + 0.5) - (PIC_W - radius), 0)
        dy = max(radius - (y + 0.5), (y + 0.5) - (PIC_H - radius), 0)
        edge = radius - math.hypot(dx, dy) if dx and dy else min(x + 0.5, y + 0.5, PIC_W - x - 0.5, PIC_H - y - 0.5)
        a = max(0.0, min(1.0, edge / fade))
        return (255, 255, 255, int(round(a * 255)))

    return pixel


def landscape(sky, hill, water, houses):
    """A level's view: sky, hills, a river and a few houses."""
    c = Canvas(PIC_W, PIC_H)
    c.light = False
    for i in range(20):
        t = i / 19
        c.rect(0, PIC_H * 0.6 * i / 20, PIC_W, PIC_H * 0.6 * (i + 1) / 20 + 1, tuple(int(sky[k] * (1 - 0.3 * t) + 255 * 0.3 * t) for k in range(3)))
    c.light = True
    c.ellipse(PIC_W * 0.8, PIC_H * 0.18, 20, 20, P["gold"])
    c.poly([(0, PIC_H), (0, 110), (90, 84), (190, 104), (290, 78), (PIC_W, 100), (PIC_W, PIC_H)], hill)
    c.poly([(0, PIC_H), (0, 140), (140, 126), (260, 142), (PIC_W, 130), (PIC_W, PIC_H)], darker(hill, 0.12))
    c.poly([(150, PIC_H), (190, 150), (230, 150), (290, PIC_H)], water)
    for hx, hy in houses:
        c.rect(hx, hy - 22, hx + 30, hy, P["wall"], edge=P["ink"])
        c.poly([(hx - 4, hy - 22), (hx + 15, hy - 38), (hx + 34, hy - 22)], P["roof"], edge=P["ink"])
        c.rect(hx + 12, hy - 12, hx + 18, hy, P["wood_dark"])
    for tx, ty in ((40, 150), (70, 160), (330, 156), (360, 146)):
        c.rect(tx - 2, ty - 14, tx + 2, ty, P["wood"])
        c.ellipse(tx, ty - 20, 11, 12, P["leaf"], edge=P["ink"])
    return c.finish(outline=0, shadow=False).convert("RGB")


def make(out):
    out.png(os.path.join(MENU, "scrolls/big_scroll.png"), big_scroll())
    out.png(os.path.join(MENU, "scrolls/header.png"), header())
    out.png(os.path.join(MENU, "StartGoals/TitleStick.png"), title_stick(P["red_dark"]))
    out.png(os.path.join(MENU, "StartGoals/TitleStickBlack.png"), title_stick((60, 45, 3)))
    out.png(os.path.join(MENU, "EndLevelMenu/amber_bg.png"), amber(True))
    out.png(os.path.join(MENU, "EndLevelMenu/amber_victory.png"), amber(False))
    out.pixels(os.path.join(LEVELS, "start_pic_mask.png"), PIC_W, PIC_H, start_mask())
    views = {
        "level1": (P["sky"], P["grass"], P["blue"], [(60, 120), (110, 114), (300, 112)]),
        "level2": ((200, 150, 110), P["leaf"], (70, 110, 150), [(40, 126), (250, 118), (320, 120), (350, 128)]),
        "level3": ((190, 200, 214), P["cream"], P["stone_light"], [(70, 118), (120, 124), (330, 116)]),
        "level4": (P["sky"], P["leaf_light"], (60, 110, 170), [(30, 122), (300, 118)]),
        "level5": ((226, 190, 130), P["olive"], P["wall_dark"], [(90, 116), (310, 120), (350, 126)]),
        "level6": ((236, 170, 110), P["leaf"], P["blue"], [(40, 120), (80, 126), (120, 118), (290, 122), (340, 116)]),
    }
    for name, (sky, hill, water, houses) in views.items():
        out.jpeg(os.path.join(LEVELS, name, "start_pic.jpg"), landscape(sky, hill, water, houses), quality=88)
