"""The level's heads-up display: the top bar with the clock medallion, the
right-hand corner with the pause button, the resource slots with their goal
badges and tick, the quest panel, the amber slot, the two clock dials, and
the tiny goods icons of the quest rows.

    data/Menu/HUD/gamemenu.png, gamemenu1.png   1228 x 96 (bar 44 high)
    data/Menu/HUD/gamemenu2.png                 200 x 64
    data/Menu/HUD/pause*.png                    40 x 40
    data/Menu/HUD/resourceslot*.png             68 x 74
    data/Menu/HUD/goal.png, goal_gold.png       48 x 18
    data/Menu/HUD/goal_completed.png            22 x 22
    data/Menu/HUD/quest.png                     380 x 56
    data/Menu/HUD/amber_slot.png                36 x 36
    data/Menu/HUD/Clock/green.png, red.png      84 x 84
    data/ResIcons/TinyIcons/<Name>.png          14 x 14"""

import goods
from style import P, Canvas, darker, lighter

HUD = "data/data/menu/HUD/"
BAR_W, BAR_H = 1228, 44
MEDALLION = (48, 48, 47)  # centre and radius of the clock's socket


def plank_band(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, P["wood_dark"])
    c.light = False
    for i, y in enumerate(range(int(y0) + 6, int(y1) - 4, 9)):
        c.line([(x0 + 4, y + (i % 2)), (x1 - 4, y + (i % 2))], darker(P["wood_dark"], 0.25), 0.8, alpha=120)
    c.light = True
    c.rect(x0, y1 - 5, x1, y1, P["gold_dark"], edge=P["ink"], width=0.8)


def top_bar(timer):
    c = Canvas(BAR_W, 96)
    plank_band(c, 0, 0, BAR_W, BAR_H)
    cx, cy, r = MEDALLION
    c.ellipse(cx, cy, r, r, P["wood"], edge=P["ink"], width=1.0)
    c.ring(cx, cy, r - 3, r - 3, P["gold_dark"], 3)
    # The socket the dials cover: dark, so that a used-up sector reads as empty.
    c.ellipse(cx, cy, 42, 42, darker(P["blue"], 0.55))
    if timer:
        c.rect(24, 20, 96, 40, darker(P["wood_dark"], 0.4), alpha=230, radius=4)
    for x in range(140, BAR_W - 220, 160):
        c.ellipse(x, BAR_H / 2 - 2, 2.2, 2.2, P["gold_edge"])
    return c.finish(outline=1.2, shadow=True)


def corner():
    c = Canvas(200, 64)
    c.poly([(0, 0), (200, 0), (200, 60), (24, 60), (0, 36)], P["wood"], edge=P["ink"], width=1.0)
    c.poly([(6, 4), (194, 4), (194, 54), (28, 54), (6, 32)], P["wood_dark"])
    # The hidden-object counter's plaque (the counter stands at x = 90).
    c.rect(64, 18, 116, 42, darker(P["wood_dark"], 0.45), radius=5, edge=P["gold_dark"], width=1.0)
    # The pause button's socket (the button stands at x = 160).
    c.ellipse(160, 30, 23, 23, P["gold_dark"])
    return c.finish(outline=1.2, shadow=True)


def pause(state):
    c = Canvas(40, 40)
    face = {"normal": P["green"], "over": lighter(P["green"], 0.2), "pressed": darker(P["green"], 0.25)}[state]
    c.ellipse(20, 20, 17, 17, face, edge=P["ink"], width=1.0)
    c.ring(20, 20, 15, 15, lighter(face, 0.35), 1.2, alpha=180)
    dy = 1 if state == "pressed" else 0
    for x in (15, 25):
        c.rect(x - 2.5, 12 + dy, x + 2.5, 28 + dy, P["cream"], radius=1.2)
    return c.finish(outline=1.0, shadow=state != "pressed")


def resource_slot(gold):
    c = Canvas(68, 74)
    rim = P["gold"] if gold else P["wood_light"]
    c.poly([(4, 0), (64, 0), (64, 60), (34, 72), (4, 60)], rim, edge=P["ink"], width=1.0)
    c.poly([(8, 0), (60, 0), (60, 57), (34, 67), (8, 57)], darker(P["wood_dark"], 0.35))
    c.ellipse(34, 24, 14, 14, darker(P["wood_dark"], 0.1))
    return c.finish(outline=1.0, shadow=True)


def goal_badge(gold):
    c = Canvas(48, 18)
    face = P["gold_dark"] if gold else P["red_dark"]
    c.rect(1, 1, 47, 17, face, radius=6, edge=P["ink"], width=0.8)
    return c.finish(outline=0.8, shadow=False)


def tick():
    c = Canvas(22, 22)
    c.ellipse(11, 11, 10, 10, P["ok"], edge=P["ink"], width=0.8)
    c.line([(6, 11.5), (9.5, 15), (16, 7)], P["cream"], 2.4)
    return c.finish(outline=0.8, shadow=True)


def quest_panel():
    c = Canvas(380, 56)
    c.rect(2, 2, 378, 56, P["wood"], radius=10, edge=P["ink"], width=1.0)
    c.rect(8, 8, 372, 56, darker(P["wood_dark"], 0.3), radius=7)
    for x in (16, 364):
        c.ellipse(x, 16, 2.5, 2.5, P["gold_edge"])
    return c.finish(outline=1.0, shadow=False)


def amber_slot():
    c = Canvas(36, 36)
    c.ellipse(18, 18, 16, 16, P["wood_dark"], edge=P["ink"], width=1.0)
    c.ring(18, 18, 14, 14, P["gold_dark"], 2)
    c.poly([(18, 8), (26, 16), (22, 27), (14, 27), (10, 16)], P["amber"], edge=P["amber_dark"], width=0.8)
    c.poly([(18, 10), (23, 16), (18, 18)], lighter(P["amber"], 0.45), alpha=200)
    return c.finish(outline=0.8, shadow=True)


def dial(colour):
    c = Canvas(84, 84)
    c.ellipse(42, 42, 41, 41, colour)
    c.ring(42, 42, 38, 38, lighter(colour, 0.35), 1.5, alpha=160)
    c.light = False
    c.ellipse(42, 42, 5, 5, darker(colour, 0.4))
    return c.finish(outline=0, shadow=False)


def make(out):
    out.png(HUD + "gamemenu.png", top_bar(False))
    out.png(HUD + "gamemenu1.png", top_bar(True))
    out.png(HUD + "gamemenu2.png", corner())
    out.png(HUD + "pause.png", pause("normal"))
    out.png(HUD + "pause_over.png", pause("over"))
    out.png(HUD + "pause_pressed.png", pause("pressed"))
    out.png(HUD + "resourceslot.png", resource_slot(False))
    out.png(HUD + "resourceslot_gold.png", resource_slot(True))
    out.png(HUD + "goal.png", goal_badge(False))
    out.png(HUD + "goal_gold.png", goal_badge(True))
    out.png(HUD + "goal_completed.png", tick())
    out.png(HUD + "quest.png", quest_panel())
    out.png(HUD + "amber_slot.png", amber_slot())
    out.png(HUD + "Clock/green.png", dial(P["leaf"]))
    out.png(HUD + "Clock/red.png", dial(P["red"]))
    for name in goods.NAMES:
        out.png("data/data/ResIcons/TinyIcons/%s.png" % name,
                goods.group(name, 1, 14, 14, 4.6, goods.ICON_PLACES))
