"""The level dialogs' pictures: the HUD's stretchable text buttons, the
pause menu's and the try-again dialog's scrolls, the exit question's panel
and its farewell picture, and the market screen (hero, trader, balloon,
table, cloth, cancel and deal buttons, item slots, coin and gold piles)."""

import io
import os

from PIL import Image

import gallery as g
from style import P, Canvas, darker, lighter

MENU = "data/data/menu/"
MARKET = MENU + "Market/"


# -- HUD text buttons ---------------------------------------------------------

def button_parts(out):
    """Nine 10 x 11 parts of each state, cut from one 30 x 33 box: the
    frames tile to 270 x 44 and 210 x 44 exactly."""
    states = {"button": P["wood"], "over": P["wood_light"], "pressed": P["wood_dark"]}
    for state, fill in states.items():
        whole = g.box(30, 33, 9, fill, P["ink"], 3)
        for i, part in enumerate(g.PARTS):
            ox, oy = 10 * (i % 3), 11 * (i // 3)
            out.pixels(MENU + "HUD/Button/%s_%s.png" % (state, part), 10, 11,
                       lambda x, y, ox=ox, oy=oy, whole=whole: whole(x + ox, y + oy))


# -- scrolls and panels -------------------------------------------------------

def scroll(w, h):
    """A parchment sheet between two wooden rolls."""
    c = Canvas(w, h)
    roll = 26
    c.rect(22, roll - 6, w - 22, h - roll + 6, P["paper"], edge=P["wood_dark"], width=1.5)
    c.rect(34, roll + 10, w - 34, h - roll - 10, lighter(P["paper"], 0.25), alpha=160, radius=8)
    for y in (roll / 2 + 2, h - roll / 2 - 2):
        c.rect(8, y - roll / 2, w - 8, y + roll / 2, P["wood"], radius=roll / 2, edge=P["ink"], width=1.2)
        c.rect(20, y - roll / 2 + 4, w - 20, y - 2, P["wood_light"], alpha=140, radius=4)
        for x in (8, w - 8):
            c.ellipse(x, y, 9, roll / 2 + 3, P["gold_dark"], edge=P["ink"])
    return c.finish(outline=1.4, shadow=True)


def panel(w, h):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, P["wood_dark"], radius=18)
    c.rect(10, 10, w - 10, h - 10, P["paper"], radius=12)
    return c.finish(outline=1.4, shadow=False)


def farewell():
    """A valley at sunset, screen-sized: the picture the game ends on."""
    w, h = 1366, 768
    c = Canvas(w, h)
    c.light = False
    top, bottom = (70, 60, 120), (250, 170, 100)
    steps = 48
    for i in range(steps):
        t = i / (steps - 1)
        col = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        c.rect(0, 520 * i / steps, w, 520 * (i + 1) / steps + 1, col)
    c.ellipse(880, 470, 110, 110, P["gold"])
    c.light = True
    far = [(0, h)] + [(w * i / 10, 470 - 60 * (((i * 37) % 5) / 4)) for i in range(11)] + [(w, h)]
    c.poly(far, darker(P["leaf"], 0.35))
    near = [(0, h)] + [(w * i / 6, 560 - 50 * (((i * 53) % 4) / 3)) for i in range(7)] + [(w, h)]
    c.poly(near, darker(P["green"], 0.1))
    for x, s in ((300, 1.0), (420, 0.8), (1080, 0.9)):
        y = 600
        c.rect(x, y - 60 * s, x + 90 * s, y, P["wall"], edge=P["ink"])
        c.poly([(x - 10 * s, y - 60 * s), (x + 45 * s, y - 105 * s), (x + 100 * s, y - 60 * s)], P["roof"], edge=P["ink"])
        c.rect(x + 36 * s, y - 34 * s, x + 54 * s, y, P["wood_dark"])
        c.rect(x + 10 * s, y - 50 * s, x + 26 * s, y - 36 * s, P["gold"], edge=P["ink"])
    for x in (180, 640, 1240):
        c.rect(x - 6, 560, x + 6, 610, P["wood_dark"])
        c.ellipse(x, 535, 36, 40, darker(P["leaf"], 0.2), edge=P["ink"])
    img = c.finish(outline=1.4, shadow=False).convert("RGB")
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=88)
    return buf.getvalue()


# -- market -------------------------------------------------------------------

def person(trader):
    """The player's hero, or the trader with hat and beard, waist up."""
    w, h = 200, 300
    c = Canvas(w, h)
    c.rect(4, 4, w - 4, h - 4, lighter(P["sky"], 0.35) if not trader else lighter(P["amber"], 0.45),
           radius=16, edge=P["wood_dark"], width=2)
    cx = w / 2
    coat = P["red"] if trader else P["shirt"]
    c.poly([(cx - 78, h - 8), (cx - 60, 170), (cx + 60, 170), (cx + 78, h - 8)], coat, edge=P["ink"])
    c.poly([(cx - 16, 170), (cx, 215), (cx + 16, 170)], P["apron"], edge=P["ink"])
    c.rect(cx - 14, 150, cx + 14, 176, P["skin"], edge=P["ink"])
    c.ellipse(cx, 112, 46, 52, P["skin"], edge=P["ink"])
    c.ellipse(cx - 16, 106, 5, 6, P["ink"])
    c.ellipse(cx + 16, 106, 5, 6, P["ink"])
    if trader:
        c.poly([(cx - 40, 128), (cx, 178), (cx + 40, 128), (cx + 24, 140), (cx - 24, 140)], P["hair"], edge=P["ink"])
        c.ellipse(cx, 70, 70, 14, P["wood_dark"], edge=P["ink"])
        c.rect(cx - 38, 24, cx + 38, 70, P["wood_dark"], radius=8, edge=P["ink"])
        c.rect(cx - 38, 54, cx + 38, 64, P["gold"])
    else:
        c.arc(cx, 124, 20, 14, 20, 160, P["ink"], 2.4)
        c.ellipse(cx, 72, 48, 26, P["hair"], edge=P["ink"])
    return c.finish(outline=1.4, shadow=False)


def balloon():
    """A speech balloon whose tail points down to the right."""
    w, h = 360, 220
    c = Canvas(w, h)
    c.poly([(250, 170), (318, 214), (290, 160)], P["cream"], edge=P["ink"], width=1.6)
    c.ellipse(w / 2, 92, 172, 88, P["cream"], edge=P["ink"], width=1.6)
    c.poly([(254, 164), (312, 206), (288, 154)], P["cream"])
    return c.finish(outline=1.2, shadow=True)


def table():
    w, h = 520, 240
    c = Canvas(w, h)
    c.rect(6, 14, w - 6, h - 6, P["wood"], radius=14, edge=P["ink"], width=1.5)
    for y in (70, 126, 182):
        c.line([(18, y), (w - 18, y)], P["wood_dark"], 1.6)
    c.rect(200, 20, 320, h - 14, lighter(P["wood"], 0.12), radius=8)
    return c.finish(outline=1.4, shadow=True)


def cloth():
    c = Canvas(130, 52)
    c.rect(2, 2, 128, 50, P["paper"], radius=8, edge=P["wood_dark"], width=1.4)
    c.rect(8, 7, 122, 15, P["cream"], alpha=120, radius=4)
    return c.finish(outline=1.0, shadow=False)


def cancel(state):
    fill = {"normal": P["red"], "press": P["red_dark"], "cover": lighter(P["red"], 0.25)}[state]
    c = Canvas(44, 44)
    c.ellipse(22, 22, 19, 19, fill, edge=P["ink"], width=1.4)
    c.line([(14, 14), (30, 30)], P["cream"], 4.5)
    c.line([(30, 14), (14, 30)], P["cream"], 4.5)
    return c.finish(outline=1.0, shadow=False)


def deal(state):
    fill = {"normal": P["green"], "pressed": darker(P["green"], 0.3), "hover": lighter(P["green"], 0.25),
            "disable": P["grey"]}[state]
    c = Canvas(130, 56)
    c.rect(3, 3, 127, 53, fill, radius=14, edge=P["ink"], width=1.4)
    c.rect(10, 8, 120, 20, lighter(fill, 0.3), alpha=110, radius=6)
    c.line([(44, 28), (58, 42), (86, 14)], P["cream"], 6)
    return c.finish(outline=1.0, shadow=False, grey=state == "disable")


def slot(state):
    fill = {"": P["paper"], "_click": darker(P["paper"], 0.2), "_select": lighter(P["gold"], 0.3)}[state]
    c = Canvas(64, 64)
    c.ellipse(32, 32, 29, 29, fill, edge=P["wood_dark"], width=2)
    return c.finish(outline=0.8, shadow=False)


def coin(size):
    c = Canvas(size, size)
    r = size / 2 - 1.5
    c.ellipse(size / 2, size / 2, r, r, P["gold"], edge=P["gold_dark"], width=1.2)
    c.ellipse(size / 2, size / 2, r * 0.55, r * 0.55, lighter(P["gold"], 0.3))
    return c


def gold_pile(w, h, coins):
    c = Canvas(w, h)
    for i, (x, y) in enumerate(coins):
        c.ellipse(x, y, 9, 5, P["gold"] if i % 2 else P["gold_edge"], edge=P["gold_dark"], width=1)
    return c.finish(outline=1.0, shadow=False)


def make(out):
    button_parts(out)
    out.png(MENU + "scrolls/huge_scroll.png", scroll(500, 600))
    out.png(MENU + "scrolls/small_scroll.png", scroll(500, 350))
    out.png(MENU + "exitmenu/bg.png", panel(460, 250))
    out._put(MENU + "exit/exit.jpg", farewell())
    out.png(MARKET + "hero_bg.png", person(False))
    out.png(MARKET + "trader_bg.png", person(True))
    out.png(MARKET + "baloon.png", balloon())
    out.png(MARKET + "table.png", table())
    out.png(MARKET + "cloth.png", cloth())
    out.png(MARKET + "cancle.png", cancel("normal"))
    out.png(MARKET + "cancle_press.png", cancel("press"))
    out.png(MARKET + "cancle_cover.png", cancel("cover"))
    for state in ("normal", "pressed", "hover", "disable"):
        out.png(MARKET + "dilt_btn/deal_%s.png" % state, deal(state))
    for state in ("", "_click", "_select"):
        out.png(MARKET + "buy_sell%s.png" % state, slot(state))
    out.png(MARKET + "buy_sell_gold.png", coin(16).finish(outline=0.6, shadow=False))
    out.png(MARKET + "gold_s.png", gold_pile(34, 24, [(12, 16), (22, 17), (17, 11)]))
    out.png(MARKET + "gold_m.png", gold_pile(44, 32, [(10, 24), (22, 25), (34, 24), (16, 18), (28, 18), (22, 12)]))
    out.png(MARKET + "gold_l.png", gold_pile(56, 42, [(10, 34), (22, 35), (34, 35), (46, 34), (16, 28), (28, 28),
                                                     (40, 28), (22, 21), (34, 21), (28, 14)]))
