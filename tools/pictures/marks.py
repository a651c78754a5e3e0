"""Marks and small icons: the selector rings under a hovered object, the
icons shown over buildings, the way check marks, the route dot, the amber
and the goods-count star. The side covering of wide screens is drawn with
the scene layers (layers.py)."""

import math

from PIL import ImageChops


from style import P, Canvas, darker, lighter

# Widths of the selector rings; Selector.ini holds the limits between them.
SELECTOR_WIDTH = {"S": 80, "M": 160, "L": 240}
SELECTOR_COLOUR = {"ok": P["ok"], "wrong": P["wrong"], "noWorker": P["busy"]}


def selector(mark, size):
    w = SELECTOR_WIDTH[size]
    h = int(w * 0.45)
    c = Canvas(w, h)
    c.light = False
    colour = SELECTOR_COLOUR[mark]
    cx, cy = w / 2, h / 2
    band = max(3.0, w / 40)
    c.ellipse(cx, cy, cx - 1, cy - 1, colour, alpha=60)
    c.ring(cx, cy, cx - 1, cy - 1, darker(colour, 0.35), band + 1.5)
    c.ring(cx, cy, cx - 1.6, cy - 1.6, colour, band)
    c.ring(cx, cy, cx - band + 0.4, cy - band + 0.4, lighter(colour, 0.55), band * 0.3, alpha=200)
    if mark == "noWorker":
        # Gaps in the ring: no worker is free for the job.
        gaps = Canvas(w, h)
        gaps.light = False
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            gx, gy = cx + (cx - 1) * math.cos(a), cy + (cy - 1) * math.sin(a)
            gaps.ellipse(gx, gy, band * 1.1, band * 1.1, (0, 0, 0))
        cut = gaps.img.getchannel("A")
        a = c.img.getchannel("A")

        c.img.putalpha(ImageChops.subtract(a, cut))
    return c.finish(outline=0, shadow=False)


def hammer():
    c = Canvas(40, 40)
    c.line([(11, 33), (27, 13)], P["wood_dark"], 5.4)
    c.line([(11, 33), (27, 13)], P["wood_light"], 3.2)
    c.poly([(18, 8), (27, 3), (36, 13), (30, 18), (27, 15), (22, 17)], P["stone"], edge=P["ink"], width=1)
    c.poly([(27, 5), (34, 12), (31, 14), (25, 8)], P["stone_light"])
    return c.finish()


def pick():
    c = Canvas(40, 40)
    c.line([(10, 34), (28, 12)], P["wood_dark"], 5.4)
    c.line([(10, 34), (28, 12)], P["wood_light"], 3.2)
    c.poly([(9, 12), (20, 4), (30, 4), (38, 14), (29, 9), (20, 9)], P["stone"], edge=P["ink"], width=1)
    c.poly([(22, 6), (30, 6), (34, 10), (28, 8)], P["stone_light"])
    return c.finish()


def dialog():
    c = Canvas(40, 40)
    c.poly([(12, 27), (9, 36), (20, 27)], P["cream"])
    c.rect(3, 5, 37, 29, P["cream"], radius=9)
    for i in range(3):
        c.ellipse(12 + i * 8, 17, 2.4, 2.4, P["blue"])
    return c.finish()


def market_icon():
    c = Canvas(40, 40)
    # A pair of scales with a coin.
    c.line([(20, 7), (20, 33)], P["wood_dark"], 3)
    c.rect(12, 32, 28, 36, P["wood"], radius=1.5)
    c.line([(6, 12), (34, 12)], P["wood_dark"], 2.4)
    for x in (9, 31):
        c.line([(x, 12), (x - 5, 23)], P["ink"], 0.8)
        c.line([(x, 12), (x + 5, 23)], P["ink"], 0.8)
        c.poly([(x - 7, 23), (x + 7, 23), (x + 4, 27), (x - 4, 27)], P["gold_dark"])
    c.ellipse(9, 20, 4, 3, P["gold"], edge=P["gold_dark"])
    c.ellipse(20, 6, 3, 3, P["gold"])
    return c.finish()


def progressbar():
    """The ring the radial progress fills: light gold with a dark rim."""
    c = Canvas(48, 48)
    c.light = False
    c.ring(24, 24, 21, 21, P["ink"], 8.6)
    c.ring(24, 24, 20, 20, P["gold"], 6.4)
    c.ring(24, 24, 17.5, 17.5, lighter(P["gold"], 0.5), 1.4)
    return c.finish(outline=0, shadow=False)


def icon_index():
    c = Canvas(16, 16)
    c.star(8, 8.4, 7, P["gold"], points=5)
    c.star(7.4, 7.4, 3, lighter(P["gold"], 0.6), points=5)
    return c.finish(outline=1.0, shadow=False)


def tick():
    c = Canvas(32, 32)
    c.line([(6, 17), (13, 25), (26, 7)], darker(P["ok"], 0.4), 7)
    c.line([(6, 17), (13, 25), (26, 7)], P["ok"], 4.6)
    return c.finish(outline=1.0)


def cross():
    c = Canvas(32, 32)
    for a, b in (((7, 7), (25, 25)), ((25, 7), (7, 25))):
        c.line([a, b], darker(P["wrong"], 0.4), 7)
    for a, b in (((7, 7), (25, 25)), ((25, 7), (7, 25))):
        c.line([a, b], P["wrong"], 4.6)
    return c.finish(outline=1.0)


def white_dot():
    """White, so the route tints it white or red."""
    c = Canvas(8, 8)
    c.light = False
    c.ellipse(4, 4, 3.2, 3.2, (255, 255, 255))
    return c.finish(outline=0, shadow=False)


def amber():
    c = Canvas(32, 32)
    c.poly([(16, 3), (27, 10), (28, 22), (16, 29), (5, 22), (4, 10)], P["amber"])
    c.poly([(16, 3), (27, 10), (16, 16), (4, 10)], lighter(P["amber"], 0.3))
    c.poly([(16, 16), (28, 22), (16, 29)], P["amber_dark"])
    c.ellipse(11, 10, 2.6, 1.8, P["cream"], alpha=220)
    return c.finish(outline=1.2)


def make(out):
    for mark in ("ok", "wrong", "noWorker"):
        for size in ("S", "M", "L"):
            out.png("data/data/selectors/%s_%s.png" % (mark, size), selector(mark, size))
    out.text(
        "data/data/selectors/Selector.ini",
        "; Widths up to small use the _S rings, up to medium the _M rings, wider the _L rings.\n"
        "[size]\nsmall=80\nmedium=160\n",
    )
    on = "data/data/ResIcons/onBuilds/"
    out.png(on + "hammer.png", hammer())
    out.png(on + "pick.png", pick())
    out.png(on + "dialog.png", dialog())
    out.png(on + "market.png", market_icon())
    out.png(on + "progressbar.png", progressbar())
    out.png("data/data/ResIcons/icon_index.png", icon_index())
    out.png("data/data/Decoration/tick.png", tick())
    out.png("data/data/Decoration/cross.png", cross())
    out.png("data/data/Obstacles/white_dot.png", white_dot())
    # Asked for as Menu/HUD; kept in the one menu folder, look-ups ignore case.
    out.png("data/data/menu/HUD/amber.png", amber())


