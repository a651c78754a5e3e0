"""The old gate on the hill: a ring of standing stones on a stepped plinth,
its nine marks dark while it sleeps, lit one after another while a worker
wakes it, and a shimmering blue pool in the ring once it is open. Every
picture is 150 x 170 with the plinth's front step at y 158; each state has
its click mask (.mask, cells of 4 px):

    data/Buildings/stargate/dormant.png            the sleeping ring
    data/Buildings/stargate/opening_anim/          the marks lighting up, 6 frames, once
    data/Buildings/stargate/open_anim/             the pool rippling, 4 frames, looped
    data/Buildings/stargate/{opening,open}.mask    the masks of the two animations"""

import math

from style import P, SS, Canvas, click_mask, darker, lighter, mix
import buildings
import people

FOLDER = "data/data/Buildings/stargate/"
W, H = 150, 170
CX, CY = 75, 76          # the ring's centre
OUTER, INNER = 60, 44     # its radii
MARKS = 9
GLOW = (120, 210, 250)


def plinth(c):
    buildings.ground(c, CX, 156, 70, 12)
    c.rect(14, 138, 136, 158, P["stone_dark"], radius=2)
    c.rect(24, 128, 126, 142, P["stone"], radius=2)
    for x in (40, 62, 88, 110):
        c.line([(x, 140), (x, 156)], darker(P["stone_dark"], 0.25), 0.8, round_ends=False)


def ring(c):
    c.ellipse(CX, CY, OUTER, OUTER, P["stone"])
    # Joints between the stones of the ring.
    for i in range(MARKS):
        a = math.radians(90 + (i + 0.5) * 360 / MARKS)
        c.line([(CX + INNER * math.cos(a), CY - INNER * math.sin(a)),
                (CX + OUTER * math.cos(a), CY - OUTER * math.sin(a))], P["stone_dark"], 1.0, round_ends=False)
    c.ring(CX, CY, OUTER - 6, OUTER - 6, lighter(P["stone"], 0.2), 1.2)
    # Feet of the ring, set into the plinth.
    c.poly([(CX - 42, 122), (CX - 30, 112), (CX - 22, 132), (CX - 44, 132)], P["stone_dark"])
    c.poly([(CX + 42, 122), (CX + 30, 112), (CX + 22, 132), (CX + 44, 132)], P["stone_dark"])


def hole(c):
    """Clears the inside of the ring (the grass shows through)."""
    r = INNER * SS
    c.draw.ellipse([CX * SS - r, CY * SS - r, CX * SS + r, CY * SS + r], fill=(0, 0, 0, 0))


def marks(c, lit):
    """The nine marks round the ring; the first `lit` of them glow (from
    the top, clockwise)."""
    for i in range(MARKS):
        a = math.radians(90 - i * 360 / MARKS)
        mx, my = CX + (OUTER - 3) * math.cos(a), CY - (OUTER - 3) * math.sin(a)
        ix, iy = CX + (INNER + 6) * math.cos(a), CY - (INNER + 6) * math.sin(a)
        side = math.radians(90 - i * 360 / MARKS + 90)
        dx, dy = 5 * math.cos(side), -5 * math.sin(side)
        on = i < lit
        c.poly([(mx + dx, my + dy), (mx - dx, my - dy), (ix, iy)], P["amber"] if on else P["stone_dark"])
        if on:
            c.ellipse(ix, iy, 2.2, 2.2, P["gold"])


def pool(c, strength, phase):
    """The water-like surface inside the ring: strength 0..1 brightens it
    from a dark stir to a full blue, phase turns its ripples."""
    if strength <= 0:
        return
    deep = mix(P["stone_dark"], mix(P["blue"], P["sky"], 0.35), strength)
    c.ellipse(CX, CY, INNER, INNER, deep)
    for k in range(4):
        r = INNER - 3 - k * 9
        c.ring(CX, CY, r, r, lighter(GLOW, 0.1 * k), 1.4, alpha=int(60 + 170 * strength))
    # A swirl of light turning with the phase.
    for k in range(3):
        a0 = phase + k * 120
        c.arc(CX, CY, INNER - 12, INNER - 12, a0, a0 + 60, lighter(GLOW, 0.3), 2.4, alpha=int(90 + 160 * strength))
    if strength >= 1:
        c.ellipse(CX - 10, CY - 12, 11, 6, lighter(GLOW, 0.6), alpha=170)


def gate(lit, strength=0.0, phase=0.0):
    c = Canvas(W, H)
    plinth(c)
    ring(c)
    hole(c)
    pool(c, strength, phase)
    marks(c, lit)
    return c.finish()


def vines(c):
    """Creepers hanging over the sleeping ring."""
    for x0, y0, length in ((CX - 44, 34, 34), (CX + 36, 28, 28), (CX - 6, 14, 20)):
        pts = [(x0 + 3 * math.sin(t / 5), y0 + t) for t in range(0, length + 1, 3)]
        c.line(pts, P["green"], 2.2)
        for j, (px, py) in enumerate(pts[1::2]):
            c.ellipse(px + (4 if j % 2 else -4), py, 4, 2.6, P["leaf"])


def dormant():
    c = Canvas(W, H)
    plinth(c)
    ring(c)
    hole(c)
    marks(c, 0)
    vines(c)
    return c.finish()


def make(out):
    out.png(FOLDER + "dormant.png", dormant(), mask_cell=buildings.CELL)
    # Waking: the marks light in turn as the pool rises from the rim.
    frames = [gate(round(MARKS * (i + 1) / 6), (i + 1) / 6, 40 * i) for i in range(6)]
    people.write_anim(out, FOLDER + "opening_anim", frames, 1, loop=False)
    out.raw(FOLDER + "opening.mask", click_mask(frames[-1], buildings.CELL))
    shimmer = [gate(MARKS, 1.0, 90 * i) for i in range(4)]
    people.write_anim(out, FOLDER + "open_anim", shimmer, 6)
    out.raw(FOLDER + "open.mask", click_mask(shimmer[0], buildings.CELL))
