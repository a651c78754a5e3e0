"""The comic viewer and the chapter menu: the viewer's frame and skip
button, the panels of the first chapter's pages, and the chapter menu's
parchment and its chapter pictures (bright when open, grey when not)."""

from style import P, Canvas, darker, lighter

FRAME_W, FRAME_H = 900, 600
PANEL_W, PANEL_H = 840, 400


def frame():
    c = Canvas(FRAME_W, FRAME_H)
    c.rect(0, 0, FRAME_W, FRAME_H, P["wood_dark"], radius=18)
    c.rect(10, 10, FRAME_W - 10, FRAME_H - 10, P["wood"], radius=12)
    c.rect(22, 22, FRAME_W - 22, FRAME_H - 22, P["paper"], radius=6)
    for x, y in ((30, 30), (FRAME_W - 30, 30), (30, FRAME_H - 30), (FRAME_W - 30, FRAME_H - 30)):
        c.ellipse(x - 14, y - 14, 5, 5, P["gold"], edge=P["ink"])
    return c.finish(outline=1.4, shadow=False)


def skip_button(state):
    body = {"normal": P["wood"], "pressed": P["wood_dark"], "covered": P["wood_light"]}[state]
    c = Canvas(140, 44)
    c.rect(2, 2, 138, 42, body, radius=10, edge=P["ink"], width=1.2)
    c.rect(8, 6, 132, 14, lighter(body, 0.25), alpha=120, radius=5)
    return c.finish(outline=0, shadow=False)


def sky(c, top, bottom):
    # Flat bands: the shading light would stripe the gradient.
    c.light = False
    steps = 40
    for i in range(steps):
        t = i / (steps - 1)
        colour = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        c.rect(0, PANEL_H * i / steps, PANEL_W, PANEL_H * (i + 1) / steps + 1, colour)
    c.light = True


def hills(c, colour, base, height):
    pts = [(0, PANEL_H)]
    for i in range(9):
        x = PANEL_W * i / 8
        pts.append((x, base - height * (0.5 + 0.5 * ((i * 37) % 5) / 4)))
    pts.append((PANEL_W, PANEL_H))
    c.poly(pts, colour)


def house(c, x, y, scale=1.0, roof=None):
    w, h = 90 * scale, 60 * scale
    c.rect(x, y - h, x + w, y, P["wall"], edge=P["ink"])
    c.poly([(x - 10 * scale, y - h), (x + w / 2, y - h - 45 * scale), (x + w + 10 * scale, y - h)], roof or P["roof"], edge=P["ink"])
    c.rect(x + w * 0.4, y - h * 0.55, x + w * 0.6, y, P["wood_dark"])
    c.rect(x + w * 0.12, y - h * 0.8, x + w * 0.3, y - h * 0.55, P["sky"], edge=P["ink"])


def tree(c, x, y, s=1.0):
    c.rect(x - 5 * s, y - 40 * s, x + 5 * s, y, P["wood"])
    c.ellipse(x, y - 60 * s, 30 * s, 32 * s, P["leaf"], edge=P["ink"])


def worker(c, x, y, shirt):
    c.line([(x - 6, y), (x - 4, y - 26)], P["trousers"], 6)
    c.line([(x + 6, y), (x + 4, y - 26)], P["trousers"], 6)
    c.rect(x - 10, y - 52, x + 10, y - 24, shirt, radius=4, edge=P["ink"])
    c.ellipse(x, y - 62, 10, 10, P["skin"], edge=P["ink"])
    c.ellipse(x, y - 68, 10, 5, P["hair"])


def page_village():
    c = Canvas(PANEL_W, PANEL_H)
    sky(c, (250, 200, 140), P["sky"])
    c.ellipse(640, 120, 50, 50, P["gold"])
    hills(c, lighter(P["green"], 0.2), 300, 80)
    c.rect(0, 300, PANEL_W, PANEL_H, P["grass"])
    for i, x in enumerate((120, 300, 480)):
        house(c, x, 330, 1.0, roof=(P["roof"], P["clay"], P["red_dark"])[i])
    tree(c, 660, 340, 1.2)
    tree(c, 760, 330)
    worker(c, 250, 370, P["shirt"])
    return c.finish(outline=2, shadow=False)


def page_storm():
    c = Canvas(PANEL_W, PANEL_H)
    sky(c, (60, 66, 86), (120, 126, 140))
    for x, y, r in ((180, 80, 90), (330, 60, 110), (520, 90, 100), (690, 70, 90)):
        c.ellipse(x, y, r, r * 0.55, P["stone_dark"])
    c.poly([(420, 120), (380, 220), (415, 215), (370, 320), (470, 190), (430, 195), (470, 120)], P["gold"], edge=P["ink"])
    c.rect(0, 300, PANEL_W, PANEL_H, darker(P["grass"], 0.3))
    c.poly([(300, PANEL_H), (380, 300), (460, 300), (560, PANEL_H)], P["blue"])
    # The broken bridge over the river.
    c.rect(280, 290, 385, 304, P["plank"], edge=P["ink"])
    c.poly([(455, 292), (560, 286), (562, 300), (458, 306)], P["plank"], edge=P["ink"])
    house(c, 90, 320, 0.9)
    worker(c, 640, 360, P["dress"])
    return c.finish(outline=2, shadow=False)


def page_rebuild():
    c = Canvas(PANEL_W, PANEL_H)
    sky(c, P["sky"], (200, 226, 240))
    c.ellipse(140, 90, 46, 46, P["gold"])
    hills(c, lighter(P["green"], 0.3), 300, 60)
    c.rect(0, 300, PANEL_W, PANEL_H, P["grass"])
    c.poly([(300, PANEL_H), (380, 300), (460, 300), (560, PANEL_H)], P["blue"])
    c.rect(270, 288, 570, 304, P["plank"], edge=P["ink"])
    for x in (300, 360, 420, 480, 540):
        c.rect(x, 304, x + 8, 330, P["wood_dark"])
    worker(c, 330, 288, P["shirt"])
    worker(c, 500, 288, P["dress"])
    house(c, 640, 330, 1.1)
    tree(c, 100, 350)
    return c.finish(outline=2, shadow=False)


def parchment():
    c = Canvas(520, 580)
    c.rect(0, 0, 520, 580, P["wood_dark"], radius=20)
    c.rect(12, 12, 508, 568, P["paper"], radius=12)
    return c.finish(outline=1.4, shadow=False)


def thumbnail(chapter, open_):
    c = Canvas(110, 66)
    hue = (P["leaf"], P["sky"], P["amber"], P["clay"], P["gold"])[chapter - 1]
    c.rect(0, 0, 110, 66, P["wood"], radius=6)
    c.rect(5, 5, 105, 61, lighter(hue, 0.3))
    c.poly([(5, 61), (40, 28), (70, 50), (105, 20), (105, 61)], darker(hue, 0.2))
    for i in range(chapter):
        c.star(16 + i * 19, 16, 7, P["gold"], edge=P["ink"])
    return c.finish(outline=1.2, shadow=False, grey=not open_)


def make(out):
    base = "data/data/menu/comics/"
    out.png(base + "frame.png", frame())
    for state in ("normal", "pressed", "covered"):
        out.png(base + "skip_%s.png" % state, skip_button(state))
    out.png(base + "level1/village.png", page_village())
    out.png(base + "level1/storm.png", page_storm())
    out.png(base + "level1/rebuild.png", page_rebuild())
    clips = "data/data/menu/clipmenu/"
    out.png(clips + "bg.png", parchment())
    for n in range(1, 6):
        out.png(clips + "clip%d_active.png" % n, thumbnail(n, True))
        out.png(clips + "clip%d_nonactive.png" % n, thumbnail(n, False))
