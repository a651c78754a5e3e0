"""The bonus bar and the tooltips: the slot's round background and its
charge ring, a picture for each demo bonus (lit and dimmed), the nine
15-pixel pieces of the tooltip frame, and the tiny goods and worker icons
that tooltips show. The bonus catalogue, the bar's layout and the tooltip
names are written beside them."""

from style import P, Canvas, darker, lighter
import goods
import people

BONUS = "data/data/menu/Bonus/"
FRAME = "data/data/menu/ToolTips/ToolTipBg/"
TINY = "data/data/ResIcons/TinyIcons/"


def slot_background():
    c = Canvas(76, 76)
    c.ellipse(38, 38, 35, 35, P["wood_dark"])
    c.ellipse(38, 38, 31, 31, P["wood"])
    c.ring(38, 38, 27, 27, darker(P["wood"], 0.3), 2)
    return c.finish(outline=1.2)


def charge_ring():
    c = Canvas(76, 76)
    c.light = False
    c.ring(38, 38, 33, 33, P["gold"], 5)
    c.ring(38, 38, 35, 35, P["gold_dark"], 1.2)
    c.ring(38, 38, 31, 31, lighter(P["gold"], 0.4), 1.2)
    return c.finish(outline=0, shadow=False)


def disc(colour):
    c = Canvas(56, 56)
    c.ellipse(28, 28, 25, 25, colour)
    c.ellipse(22, 19, 10, 6, P["cream"], alpha=70)
    return c


def hourglass(c):
    c.rect(17, 12, 39, 15, P["wood_dark"], radius=1.5)
    c.rect(17, 41, 39, 44, P["wood_dark"], radius=1.5)
    c.poly([(19, 15), (37, 15), (29, 28), (37, 41), (19, 41), (27, 28)], P["cream"], edge=P["ink"], width=0.8)
    c.poly([(22, 17), (34, 17), (28, 25)], P["straw"])
    c.poly([(28, 31), (35, 40), (21, 40)], P["straw"])


def boot(c):
    c.poly([(20, 12), (30, 12), (30, 32), (42, 36), (42, 43), (17, 43), (17, 36)], P["wood"], edge=P["ink"], width=0.8)
    c.rect(17, 40, 42, 44, P["wood_dark"])
    for i in range(3):
        c.line([(8 + i * 2, 22 + i * 7), (15, 22 + i * 7)], P["cream"], 1.6)


def scales(c):
    c.line([(28, 12), (28, 42)], P["wood_dark"], 3)
    c.rect(20, 41, 36, 45, P["wood"], radius=1.5)
    c.line([(13, 17), (43, 17)], P["wood_dark"], 2.4)
    for x in (16, 40):
        c.line([(x, 17), (x - 6, 29)], P["ink"], 0.9)
        c.line([(x, 17), (x + 6, 29)], P["ink"], 0.9)
        c.poly([(x - 8, 29), (x + 8, 29), (x + 5, 33), (x - 5, 33)], P["gold"], edge=P["gold_dark"], width=0.8)
    c.ellipse(16, 27, 3.4, 2.4, P["gold"], edge=P["gold_dark"])


def hammer(c):
    c.line([(17, 42), (35, 20)], P["wood_dark"], 6)
    c.line([(17, 42), (35, 20)], P["wood_light"], 3.6)
    c.poly([(25, 14), (35, 8), (45, 19), (38, 25), (35, 21), (30, 24)], P["stone"], edge=P["ink"], width=1)


BONUSES = [
    # name, picture, disc colour, working time, strength per level
    ("time", hourglass, P["sky"], (15, 20, 25), (1, 1, 1)),
    ("run", boot, P["leaf"], (20, 25, 30), (1.5, 1.75, 2)),
    ("build", hammer, P["amber"], (20, 25, 30), (2, 2.5, 3)),
    ("market", scales, P["gold"], (30, 30, 40), (2, 2, 3)),
]


def bonus_picture(draw, colour, lit):
    c = disc(colour if lit else P["stone"])
    draw(c)
    return c.finish(outline=1.2, shadow=False, grey=not lit)


def catalogue():
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!-- The demo bonuses: the picture lit and dimmed, the working time in",
        "     seconds and the strength (a factor) for levels 0, 1 and 2. -->",
        "<bonuses>",
    ]
    for name, _, _, times, factors in BONUSES:
        attrs = ['name="%s"' % name, 'idTitleToolTip="bonus_%s_title"' % name, 'idTextToolTip="bonus_%s_text"' % name,
                 'img="%s.png"' % name, 'imgDisable="%s_off.png"' % name]
        attrs += ['workTime%d="%d"' % (i, t) for i, t in enumerate(times)]
        attrs += ['factor%d="%g"' % (i, f) for i, f in enumerate(factors)]
        lines.append("  <bonus " + " ".join(attrs) + "/>")
    lines.append("</bonuses>")
    return "\n".join(lines) + "\n"


PIECES = {
    "upper_left": (0, 0), "upper": (1, 0), "upper_right": (2, 0),
    "left": (0, 1), "bg": (1, 1), "right": (2, 1),
    "lower_left": (0, 2), "lower": (1, 2), "lower_right": (2, 2),
}


def panel():
    """A 45 x 45 parchment panel with a brown rim and round corners, cut into
    nine 15 x 15 pieces; the game stretches the edge and middle pieces."""
    c = Canvas(45, 45)
    c.light = False
    c.rect(1.5, 1.5, 43.5, 43.5, P["wood_dark"], radius=8)
    c.rect(3.5, 3.5, 41.5, 41.5, P["paper"], radius=6.5)
    return c.finish(outline=0, shadow=False)


def frame_piece(image, name):
    col, row = PIECES[name]
    return image.crop((col * 15, row * 15, col * 15 + 15, row * 15 + 15))


# Tooltips pack their icons 5 pixels into their neighbours: the tiny icons
# keep that much clear space at their sides.
TINY_W, TINY_H = 26, 18


def tiny_worker(woman):
    from PIL import Image

    big = people.bust(woman, False).finish(outline=1.2, shadow=False)
    icon = Image.new("RGBA", (TINY_W, TINY_H), (0, 0, 0, 0))
    icon.alpha_composite(big.resize((TINY_H, TINY_H), resample=Image.BILINEAR), ((TINY_W - TINY_H) // 2, 0))
    return icon


def make(out):
    out.png(BONUS + "icon_bg.png", slot_background())
    out.png(BONUS + "bonus_progress.png", charge_ring())
    for name, draw, colour, _, _ in BONUSES:
        out.png(BONUS + name + ".png", bonus_picture(draw, colour, True))
        out.png(BONUS + name + "_off.png", bonus_picture(draw, colour, False))
    out.text(BONUS + "bonus.xml", catalogue())
    out.text(
        BONUS + "bonus.ini",
        "; The bonus bar: its height on the screen, the distance between the\n"
        "; slots' centres, and the seconds one slot takes to charge.\n"
        "[position]\nposY=716\ndeltaItemsX=86\n[time]\noneSlot=12\n",
    )
    whole = panel()
    for piece in PIECES:
        out.png(FRAME + piece + ".png", frame_piece(whole, piece))
    out.text(
        "data/data/menu/ToolTips/ToolTipNames.ini",
        "; The title of each object's tooltip, by the object's name.\n"
        "[names]\nHome=tooltip_name_home\nMill=tooltip_name_mill\nWoodpile=tooltip_name_woodpile\n"
        "Bakery=tooltip_name_bakery\nOilPress=tooltip_name_oilpress\nWinery=tooltip_name_winery\n"
        "Port=tooltip_name_port\nMarket=tooltip_name_market\nRock=tooltip_name_rock\nBridge=tooltip_name_bridge\n"
        "Stranger=tooltip_name_stranger\nCaravanBridge=tooltip_name_caravan_bridge\nCaravan=tooltip_name_caravan\n"
        "Stargate=tooltip_name_stargate\n",
    )
    # The goods' tiny icons come with the HUD's pictures.
    out.png(TINY + "MaleWorker.png", tiny_worker(False))
    out.png(TINY + "FemaleWorker.png", tiny_worker(True))

