"""The tutorial's speech balloon: its nine parts (corners of 15 pixels,
edges and centre that repeat), the corner that points at the speaker, the
spot and flag masks that the dimming overlay cuts its holes with, the
hint arrow, and the two speakers of the first level. The balloon's
settings file is written beside them."""

import math

from style import P, Canvas, darker, lighter

BALLOON = "data/data/menu/SpeechBalloon/"
HUD = "data/data/menu/HUD/"
LEVEL1 = "data/data/levels/level1/"

TILE = 15
PAPER = P["paper"]
EDGE = darker(P["wood"], 0.2)


def balloon_piece(name):
    """One part cut from a 45 x 45 rounded balloon."""
    whole = Canvas(3 * TILE, 3 * TILE)
    whole.light = False
    whole.rect(1, 1, 3 * TILE - 1, 3 * TILE - 1, PAPER, edge=EDGE, width=2.2, radius=11)
    img = whole.finish(outline=0, shadow=False)
    col = {"left": 0, "right": 2}.get(name.split("_")[-1], 1)
    row = 0 if name.startswith("top") else 2 if name.startswith("bottom") else 1
    if name == "center":
        col, row = 1, 1
    return img.crop((col * TILE, row * TILE, (col + 1) * TILE, (row + 1) * TILE))


def corner():
    c = Canvas(34, 30)
    c.light = False
    c.poly([(33, 2), (33, 20), (2, 28)], PAPER, edge=EDGE, width=2.2)
    # The balloon's edge covers the joint.
    c.rect(30, 0, 34, 24, PAPER)
    return c.finish(outline=0, shadow=False)


def spot(x, y):
    """A soft disc: opaque in the middle, clear at the rim."""
    d = math.hypot(x - 63.5, y - 63.5) / 64
    a = 255 if d < 0.6 else max(0, int(255 * (1 - (d - 0.6) / 0.4)))
    return (255, 255, 255, a)


def flag_mask(width, height):
    """The shape of a HUD resource flag: a banner with a notched tail."""
    def pixel(x, y):
        inside = 4 <= x < width - 4 and 2 <= y < height - 4
        notch = y > height - 18 and abs(x - width / 2) < (y - (height - 18)) * 0.9
        return (255, 255, 255, 255 if inside and not notch else 0)
    return pixel


def arrow():
    """Points right; the tutorial turns it towards its target."""
    c = Canvas(56, 36)
    c.poly([(2, 12), (32, 12), (32, 3), (54, 18), (32, 33), (32, 24), (2, 24)], P["amber"], edge=P["amber_dark"],
           width=1.2)
    c.poly([(4, 14), (32, 14), (32, 16), (4, 16)], lighter(P["amber"], 0.4))
    return c.finish(outline=1.2)


def speaker(hero):
    """A figure from the waist up, facing the balloon."""
    c = Canvas(220, 300)
    coat = P["blue"] if hero else P["green"]
    sx = -1 if hero else 1
    cx = 110
    c.poly([(cx - 80, 300), (cx - 70, 190), (cx, 165), (cx + 70, 190), (cx + 80, 300)], coat, edge=P["ink"], width=1.2)
    c.poly([(cx - 14, 170), (cx + 14, 170), (cx, 215)], P["cream"])
    c.ellipse(cx, 110, 52, 60, P["skin"], edge=P["ink"], width=1.2)
    hair = P["wood_dark"] if hero else P["stone"]
    c.arc(cx, 100, 54, 58, 180, 360, hair, 16)
    c.ellipse(cx + sx * 18, 108, 6, 7, P["ink"])
    c.ellipse(cx - sx * 12, 108, 6, 7, P["ink"])
    c.arc(cx + sx * 4, 138, 18, 10, 20, 160, P["red_dark"], 3)
    if not hero:
        # The old guide's beard and staff.
        c.poly([(cx - 40, 140), (cx + 40, 140), (cx, 205)], P["cream"], edge=P["ink"], width=0.8)
        c.line([(cx + 88, 300), (cx + 70, 120)], P["wood_dark"], 7)
    return c.finish(outline=1.4)


SETTINGS = """; The tutorial's speech balloon and dimming overlay.
[Tutorial]
fadeColor=0,0,0,150
font=data/Fonts/MediumWhite.fnt
colorR=60
colorG=45
colorB=3
referenceToText=PressToContinue
fontPressToContinue=data/Fonts/SmallWhite.fnt
colorPressToContinue=90;60;20
minFrame=200,60
maxFrame=420,180

[Dialog]
timeToOmitTouches=1.0
"""


def make(out):
    for piece in ("top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom",
                  "bottom_right"):
        out.png(BALLOON + piece + ".png", balloon_piece(piece))
    out.png(BALLOON + "corner.png", corner())
    out.pixels(BALLOON + "spot.png", 128, 128, spot)
    out.pixels(BALLOON + "flag_gold_mask.png", 70, 80, flag_mask(70, 80))
    out.pixels(BALLOON + "flag_res_mask.png", 60, 70, flag_mask(60, 70))
    out.text(BALLOON + "Tutorial.ini", SETTINGS.replace("\n", "\r\n"))
    out.png(HUD + "Tutorial_Right.png", arrow())
    out.png(LEVEL1 + "guide.png", speaker(False))
    out.png(LEVEL1 + "hero.png", speaker(True))
