"""The demo levels' ground pictures: a grass field the size of the world
with dirt roads drawn along the level's path graph, read from the level's
own data.xml, so the roads are where the workers walk. Where a level puts
an object in its water (type bgWithWater, which shows the level's bg.jpg
through the alpha of its texture2.png), the ground is cut open along that
alpha, with a sandy shore round the hole, so the water shows through.

The world is 1024 wide, but the ground reaches past it as grass: a game
level's up to the side covers of a screen 1366 wide (the left cover stands
4 pixels further out than the right one), the menu level's over the whole
1366 (nothing covers its sides). Each level's data.xml places its ground
picture that many pixels left of the world (posX -106 or -171)."""

import os
import random
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFilter

from style import P

W, H = 1024, 768
LEVELS = ["level1", "level2", "level3", "level4", "level5", "level6", "level99"]
# Grass left and right of the world: the menu level's and the others'.
MARGINS = {"level99": (171, 171)}
GAME_MARGIN = (106, 102)
ROAD = 26  # width of a road in pixels


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def graph(path):
    root = ET.parse(path).getroot()
    graf = root.find("Graf")
    points = [(float(p.get("X")), float(p.get("Y"))) for p in graf.find("Points").findall("Point")]
    lines = []
    for c in graf.find("Connections").findall("Connect"):
        a, b = int(c.get("first")), int(c.get("second"))
        if 0 <= a < len(points) and 0 <= b < len(points):
            lines.append((points[a], points[b]))
    return points, lines


def water_holes(root, folder, path, size, left):
    """The outline of every water picture of the level, as one mask over a
    picture of that size whose x 0 lies left of the world's."""
    holes = Image.new("L", size, 0)
    for obj in ET.parse(path).getroot().iter("Object"):
        if obj.get("type") != "bgWithWater":
            continue
        pic = Image.open(os.path.join(root, folder, "texture2.png")).convert("RGBA")
        at = (int(float(obj.get("posX", 0))) + left, int(float(obj.get("posY", 0))))
        holes.paste(255, at, pic.getchannel("A").point(lambda v: 255 if v >= 128 else 0))
    return holes


def cut(img, holes):
    if not holes.getbbox():
        return img
    shore = holes.filter(ImageFilter.MaxFilter(13)).filter(ImageFilter.GaussianBlur(3))
    img.paste(Image.new("RGB", img.size, mix(P["wall"], P["straw"], 0.3)), (0, 0), shore)
    out = img.convert("RGBA")
    # The hole is a little smaller than the water, under the shore's edge.
    out.putalpha(holes.filter(ImageFilter.MinFilter(9)).filter(ImageFilter.GaussianBlur(2)).point(lambda v: 255 - v))
    return out


def ground(name, points, lines, holes, left):
    """The ground picture; the path graph's points are world points, drawn
    left pixels further right."""
    rnd = random.Random(name)
    w, h = holes.size
    points = [(x + left, y) for x, y in points]
    lines = [((a[0] + left, a[1]), (b[0] + left, b[1])) for a, b in lines]
    grass = P["grass"]
    img = Image.new("RGB", (w, h), grass)
    d = ImageDraw.Draw(img)
    # Soft patches of lighter and darker grass, then small tufts.
    for _ in range(70 * w // W):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(40, 130)
        tone = mix(grass, P["leaf_light"] if rnd.random() < 0.5 else P["green"], rnd.uniform(0.12, 0.28))
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=tone)
    img = img.filter(ImageFilter.GaussianBlur(28))
    d = ImageDraw.Draw(img)
    for _ in range(900 * w // W):
        x, y = rnd.randrange(w), rnd.randrange(h)
        tone = mix(grass, P["green"], rnd.uniform(0.25, 0.5))
        d.line([(x, y), (x + rnd.choice((-2, -1, 1, 2)), y - rnd.randrange(3, 7))], fill=tone, width=1)

    # Roads: a darker rim, the dirt, a lighter middle, joints rounded.
    road = Image.new("L", (w, h), 0)
    rd = ImageDraw.Draw(road)
    for a, b in lines:
        rd.line([a, b], fill=255, width=ROAD)
    for p in points:
        rd.ellipse([p[0] - ROAD / 2, p[1] - ROAD / 2, p[0] + ROAD / 2, p[1] + ROAD / 2], fill=255)
    rim = road.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.GaussianBlur(2))
    img.paste(Image.new("RGB", (w, h), mix(P["wood_dark"], grass, 0.45)), (0, 0), rim)
    img.paste(Image.new("RGB", (w, h), mix(P["wall_dark"], P["wood"], 0.35)), (0, 0), road.filter(ImageFilter.GaussianBlur(1)))
    middle = road.filter(ImageFilter.MinFilter(9)).filter(ImageFilter.GaussianBlur(4))
    img.paste(Image.new("RGB", (w, h), mix(P["wall"], P["wall_dark"], 0.4)), (0, 0), middle.point(lambda v: v * 2 // 3))
    d = ImageDraw.Draw(img)
    for a, b in lines:
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) // 14)
        for i in range(steps):
            t = (i + rnd.random()) / max(1, steps)
            x = a[0] + (b[0] - a[0]) * t + rnd.uniform(-7, 7)
            y = a[1] + (b[1] - a[1]) * t + rnd.uniform(-7, 7)
            d.ellipse([x - 1.5, y - 1, x + 1.5, y + 1], fill=P["stone_dark"])
    return cut(img, holes).convert("RGBA")


def make(out):
    for name in LEVELS:
        folder = os.path.join("data", "data", "levels", name)
        data = os.path.join(out.root, folder, "data.xml")
        points, lines = graph(data)
        left, right = MARGINS.get(name, GAME_MARGIN)
        holes = water_holes(out.root, folder, data, (left + W + right, H), left)
        out.png(os.path.join(folder, "ground.png"), ground(name, points, lines, holes, left))
