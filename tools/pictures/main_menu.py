"""The main menu's pictures (data/data/menu/MainMenu/): the foliage that
frames both sides and moves with the pointer, the wooden header board behind
the logo, the signboard that carries the buttons and its button states; and
the two splash pictures (data/data/logo/)."""

import math

from PIL import Image, ImageDraw, ImageFilter

import gallery as g
from style import P, Canvas, darker, lighter, mix

FOLDER = "data/data/menu/MainMenu"


def leaves(width, height, mirrored):
    c = Canvas(width, height)
    # Branches hanging from the top and reaching in from the side, leaf by leaf.
    for i in range(26):
        y = 30 + i * (height - 60) / 25
        reach = 40 + 70 * (0.5 + 0.5 * math.sin(i * 1.7))
        for j in range(4):
            t = j / 3
            x = 4 + reach * t
            cy = y + 14 * math.sin(i * 0.9 + j)
            colour = mix(P["green"], P["leaf_light"], (i * 7 + j * 3) % 5 / 4)
            a = 0.5 + i * 0.37 + j
            pts = []
            for k in range(10):
                ang = a + k * 2 * math.pi / 10
                r = (18 - 6 * t) * (1.0 if k % 5 else 0.4)
                pts.append((x + math.cos(ang) * r * 1.4, cy + math.sin(ang) * r * 0.7))
            c.poly(pts, colour)
    c.line([(3, 0), (6, height)], P["wood_dark"], 5)
    img = c.finish(outline=1.0, shadow=True)
    return img.transpose(Image.FLIP_LEFT_RIGHT) if mirrored else img


def header():
    c = Canvas(540, 190)
    c.rect(10, 20, 530, 180, P["wood"], radius=18)
    for k in range(5):
        y = 40 + k * 28
        c.line([(24, y), (516, y)], P["wood_dark"], 1.2, alpha=140)
    for x in (40, 500):
        c.ellipse(x, 100, 7, 7, P["stone_light"])
    c.rect(60, 0, 80, 30, P["wood_dark"])
    c.rect(460, 0, 480, 30, P["wood_dark"])
    return c.finish(outline=1.6)


def signboard():
    c = Canvas(300, 500)
    c.rect(140, 0, 160, 500, P["wood_dark"])
    c.rect(8, 20, 292, 480, P["plank"], radius=16)
    for k in range(9):
        y = 46 + k * 50
        c.line([(20, y), (280, y)], P["wood_dark"], 1.0, alpha=120)
    return c.finish(outline=1.6)


# The splash screen centres its pictures on the screen: drawn for the widest
# one (1366), a 1024 screen crops them evenly.
SPLASH_W, SPLASH_H = 1366, 768


def splash_emblem():
    """A sun rising over a river valley, on a warm dark ground."""
    w, h = SPLASH_W, SPLASH_H
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - w / 2, y - h / 2) / 640
            px[x, y] = mix((58, 40, 26), (18, 12, 8), min(1, d))
    d = ImageDraw.Draw(img)
    cx, cy = w // 2, h // 2 + 20
    for k in range(16):
        a = k * math.pi / 8
        d.polygon([(cx, cy), (cx + 240 * math.cos(a - 0.06), cy + 240 * math.sin(a - 0.06)),
                   (cx + 240 * math.cos(a + 0.06), cy + 240 * math.sin(a + 0.06))], fill=(96, 70, 34))
    d.ellipse([cx - 120, cy - 120, cx + 120, cy + 120], fill=P["gold_dark"])
    d.ellipse([cx - 104, cy - 104, cx + 104, cy + 104], fill=P["gold"])
    d.rectangle([cx - 140, cy, cx + 140, cy + 130], fill=(18, 12, 8))
    d.polygon([(cx - 140, cy + 8), (cx - 40, cy - 40), (cx + 30, cy + 8)], fill=P["green"])
    d.polygon([(cx - 20, cy + 8), (cx + 70, cy - 56), (cx + 140, cy + 8)], fill=P["leaf"])
    d.polygon([(cx - 30, cy + 8), (cx + 30, cy + 8), (cx + 6, cy + 110), (cx - 6, cy + 110)], fill=P["sky"])
    return img.convert("RGBA").filter(ImageFilter.SMOOTH)


def splash_valley():
    """The land of the game at dawn: sky, hills, a river and a small home,
    laid out for 1024 pixels in the middle."""
    w, h = SPLASH_W, SPLASH_H
    ox = (w - 1024) // 2
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        col = mix((250, 210, 150), P["sky"], y / 420) if y < 420 else P["grass"]
        for x in range(w):
            px[x, y] = col
    d = ImageDraw.Draw(img)
    d.ellipse([ox + 700, 120, ox + 820, 240], fill=(255, 236, 170))
    for base, colour, amp, phase in ((420, darker(P["leaf"], 0.2), 60, 0.3), (470, P["leaf"], 40, 1.9),
                                     (520, lighter(P["grass"], 0.1), 25, 3.1)):
        pts = [(x, base - amp * (0.5 + 0.5 * math.sin((x - ox) / 140 + phase))) for x in range(0, w + 8, 8)]
        d.polygon(pts + [(w, h), (0, h)], fill=colour)
    river = [(ox + 380 + 60 * math.sin(y / 60), y) for y in range(470, h + 10, 10)]
    d.polygon(river + [(x + 90 + (y - 470) / 3, y) for x, y in reversed(river)], fill=P["sky"])
    d.rectangle([ox + 200, 560, ox + 300, 640], fill=P["wall"], outline=P["ink"], width=3)
    d.polygon([(ox + 186, 564), (ox + 250, 500), (ox + 314, 564)], fill=P["roof"], outline=P["ink"])
    d.rectangle([ox + 238, 596, ox + 262, 640], fill=P["wood_dark"])
    return img.convert("RGBA").filter(ImageFilter.SMOOTH)


def make(out):
    out.png(FOLDER + "/leafs_left.png", leaves(180, 768, False))
    out.png(FOLDER + "/leafs_right.png", leaves(180, 768, True))
    out.png(FOLDER + "/header.png", header())
    out.png(FOLDER + "/signboard.png", signboard())
    for state, fill in (("normal", (70, 130, 80)), ("covered", (90, 160, 100)), ("pressed", (50, 100, 60)),
                        ("disabled", (130, 124, 110))):
        out.pixels(FOLDER + "/button_%s.png" % state, 220, 52, g.box(220, 52, 12, fill, (24, 40, 28), 3))
        out.pixels(FOLDER + "/round_%s.png" % state, 56, 56, g.disc(56, fill, (24, 40, 28)))
    out.png("data/data/logo/splash0.png", splash_emblem())
    out.png("data/data/logo/splash1.png", splash_valley())
