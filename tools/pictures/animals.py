"""The first level's scenery that moves: a goat roaming the grass, one
picture per state (walking, turning, grazing, bleating when clicked), and a
pond with a wave that rolls up to its shore. The game does not mirror an
animal for the way back, so the goat is drawn half facing the viewer: it
reads the same walking either way."""

from style import P, Canvas

GOAT_W, GOAT_H = 64, 52
FOLDER = "data/data/Decoration/animals/"


def goat(state):
    c = Canvas(GOAT_W, GOAT_H)
    coat, shade, horn = P["cream"], P["wall_dark"], P["stone_dark"]
    cx, body_y = 32, 26
    # Legs: staggered mid-step while walking, square otherwise.
    step = 3 if state == "run" else 0
    for i, x in enumerate((20, 27, 37, 44)):
        lift = step if i % 2 == 0 else -step
        top, foot = body_y + 4, 45 - max(0, lift)
        c.line([(x, top), (x + lift * 0.6, foot)], shade, 3.2)
        c.ellipse(x + lift * 0.6, foot + 0.8, 1.8, 1.2, P["ink"])
    c.ellipse(cx, body_y, 17, 10, coat, edge=shade)                  # body
    c.ellipse(cx, body_y + 4, 12, 4, P["paper"])                      # belly
    c.poly([(cx + 15, body_y - 6), (cx + 21, body_y - 10), (cx + 17, body_y - 3)], coat)   # tail
    # Head, placed by the pose.
    hx, hy, tilt = {"run": (cx - 3, 17, 0), "rotate": (cx + 8, 18, 3),
                    "idle": (cx - 4, 33, 0), "onClick": (cx - 3, 12, 0)}[state]
    c.line([(cx - 2, body_y - 4), (hx, hy + 2)], coat, 8)            # neck
    for side in (-1, 1):
        c.line([(hx + side * 3 + tilt, hy - 5), (hx + side * 7 + tilt, hy - 11),
                (hx + side * 9 + tilt, hy - 8)], horn, 1.8)           # horns
        c.ellipse(hx + side * 7 + tilt, hy - 2, 3, 1.6, shade)        # ears
    c.ellipse(hx + tilt, hy, 6, 7, coat, edge=shade)
    c.ellipse(hx + tilt, hy + 5, 3.6, 2.6, P["stone_light"])          # muzzle
    if state == "idle":
        # Grazing: the muzzle in a tuft of grass.
        for dx in (-5, -2, 1, 4, 6):
            c.line([(hx + dx, 46), (hx + dx * 1.3, 39)], P["leaf"], 1.4)
    else:
        for side in (-1, 1):
            c.ellipse(hx + side * 2.4 + tilt, hy - 1, 1.1, 1.3, P["ink"])    # eyes
        c.line([(hx + tilt, hy + 8), (hx + tilt, hy + 11)], P["cream"], 2.4)  # beard
    if state == "onClick":
        c.ellipse(hx, hy + 5.5, 1.8, 1.5, P["red_dark"])              # bleating
        for i, (ax, ay) in enumerate(((hx + 10, hy - 6), (hx + 14, hy - 2))):
            c.arc(ax, ay, 3 + i * 2, 3 + i * 2, -60, 60, P["ink"], 1.2)
    return c.finish(outline=1.0, shadow=True)


POND_W, POND_H = 300, 100


def pond():
    c = Canvas(POND_W, POND_H)
    c.ellipse(150, 62, 148, 58, P["wood_dark"])                       # muddy bank
    c.ellipse(150, 64, 140, 52, P["blue"])
    c.ellipse(150, 68, 126, 42, P["sky"], alpha=170)
    for x, y, r in ((70, 60, 26), (200, 78, 34), (140, 90, 20)):
        c.ellipse(x, y, r, r * 0.25, P["cream"], alpha=70)             # glints
    for x in (20, 30, 272, 282):
        c.line([(x, 40), (x + 2, 18)], P["green"], 2)                 # reeds
        c.ellipse(x + 2, 20, 1.6, 4, P["wood_dark"])
    return c.finish(outline=0.8, shadow=False)


WAVE_W, WAVE_H = 120, 24


def wave():
    # Its crest faces up, the way it rolls when nothing turns it.
    c = Canvas(WAVE_W, WAVE_H)
    c.ellipse(60, 14, 56, 8, P["sky"], alpha=200)
    c.arc(60, 16, 54, 9, 195, 345, P["cream"], 2.6)
    for x in (24, 46, 70, 94):
        c.ellipse(x, 9, 4, 1.6, P["white"], alpha=220)                 # foam
    return c.finish(outline=0.0, shadow=False)


def make(out):
    for state in ("run", "rotate", "idle", "onClick"):
        out.png(FOLDER + "goat_%s.png" % state, goat(state))
    out.png(FOLDER + "pond.png", pond())
    out.png(FOLDER + "wave.png", wave())
