"""The birds that cross the main menu: two kinds of soaring bird, each flying
up-right ("225") and down-right ("135") as seen from above, four wing-beat
frames each. The game mirrors them for the other two directions and draws a
darkened copy as their shadow on the ground."""

import math

from people import write_anim
from style import P, Canvas

FRAMES = 4
SIZE = 64


def bird(kind, heading, t):
    c = Canvas(SIZE, SIZE)
    cx = cy = SIZE / 2
    a = math.radians(heading)
    fx, fy = math.cos(a), math.sin(a)      # forward
    sx, sy = -fy, fx                        # to the side
    beat = math.sin(t * 2 * math.pi)        # -1 .. 1
    span = 24 * (0.85 + 0.15 * beat)
    sweep = 3 * beat
    body = P["wood_dark"] if kind == 1 else P["stone_dark"]
    wing = P["wood"] if kind == 1 else P["stone"]
    tip = P["ink"] if kind == 1 else P["wood_dark"]

    def at(f, s):
        return (cx + fx * f + sx * s, cy + fy * f + sy * s)

    c.poly([at(-3, 0), at(-15, -5), at(-15, 5)], body)             # tail
    for side in (-1, 1):
        c.poly([at(4, side * 2), at(1 + sweep, side * span * 0.6), at(-4 + sweep, side * span),
                at(-8 + sweep, side * span * 0.75), at(-6, side * 2)], wing)
        c.poly([at(-1 + sweep, side * span * 0.85), at(-4 + sweep, side * span),
                at(-8 + sweep, side * span * 0.75), at(-6 + sweep, side * span * 0.7)], tip)
    c.ellipse(*at(0, 0), 5, 5, body)
    c.ellipse(*at(9, 0), 3.5, 3.5, P["cream"] if kind == 1 else body)  # head
    c.poly([at(12, -1.2), at(16, 0), at(12, 1.2)], P["gold"])       # beak
    return c.finish(outline=1.0, shadow=False)


def make(out):
    for kind in (1, 2):
        for direction, heading in (("135", 135), ("225", 225)):
            frames = [bird(kind, heading, i / FRAMES) for i in range(FRAMES)]
            write_anim(out, "data/data/Decoration/bird/bird%d/%s" % (kind, direction), frames, 8)
