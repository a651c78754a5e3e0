"""The demo levels' ground pictures: a grass field the size of the world
with dirt roads drawn along the level's path graph, read from the level's
own data.xml, so the roads are where the workers walk. Where a level puts
an object in its water (type bgWithWater, which shows the level's bg.jpg
through the alpha of its texture2.png), the ground is cut open along that
alpha, with a sandy shore round the hole, so the water shows through."""

import os
import random
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFilter

from style import P

W, H = 1024, 768
LEVELS = ["level1", "level2", "level3", "level4", "level5", "level6", "level99"]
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


def water_holes(root, folder, path):
    """The outline of every water picture of the level, as one mask."""
    holes = Image.new("L", (W, H), 0)
    for obj in ET.parse(path).getroot().iter("Object"):
        if obj.get("type") != "bgWithWater":
            continue
        pic = Image.open(os.path.join(root, folder, "texture2.png")).convert("RGBA")
        holes.paste(255, (int(float(obj.get("posX", 0))), int(float(obj.get("posY", 0)))), pic.getchannel("A").point(lambda v: 255 if v >= 128 else 0))
    return holes


def cut(img, holes):
    if not holes.getbbox():
        return img
    shore = holes.filter(ImageFilter.MaxFilter(13)).filter(ImageFilter.GaussianBlur(3))
    img.paste(Image.new("RGB", (W, H), mix(P["wall"], P["straw"], 0.3)), (0, 0), shore)
    out = img.convert("RGBA")
    # The hole is a little smaller than the water, under the shore's edge.
    out.putalpha(holes.filter(ImageFilter.MinFilter(9)).filter(ImageFilter.GaussianBlur(2)).point(lambda v: 255 - v))
    return out


def ground(name, points, lines, holes):
    rnd = random.Random(name)
    grass = P["grass"]
    img = Image.new("RGB", (W, H), grass)
    d = ImageDraw.Draw(img)
    # Soft patches of lighter and darker grass, then small tufts.
    for _ in range(70):
        x, y, r = rnd.randrange(W), rnd.randrange(H), rnd.randrange(40, 130)
        tone = mix(grass, P["leaf_light"] if rnd.random() < 0.5 else P["green"], rnd.uniform(0.12, 0.28))
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=tone)
    img = img.filter(ImageFilter.GaussianBlur(28))
    d = ImageDraw.Draw(img)
    for _ in range(900):
        x, y = rnd.randrange(W), rnd.randrange(H)
        tone = mix(grass, P["green"], rnd.uniform(0.25, 0.5))
        d.line([(x, y), (x + rnd.choice((-2, -1, 1, 2)), y - rnd.randrange(3, 7))], fill=tone, width=1)

    # Roads: a darker rim, the dirt, a lighter middle, joints rounded.
    road = Image.new("L", (W, H), 0)
    rd = ImageDraw.Draw(road)
    for a, b in lines:
        rd.line([a, b], fill=255, width=ROAD)
    for p in points:
        rd.ellipse([p[0] - ROAD / 2, p[1] - ROAD / 2, p[0] + ROAD / 2, p[1] + ROAD / 2], fill=255)
    rim = road.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.GaussianBlur(2))
    img.paste(Image.new("RGB", (W, H), mix(P["wood_dark"], grass, 0.45)), (0, 0), rim)
    img.paste(Image.new("RGB", (W, H), mix(P["wall_dark"], P["wood"], 0.35)), (0, 0), road.filter(ImageFilter.GaussianBlur(1)))
    middle = road.filter(ImageFilter.MinFilter(9)).filter(ImageFilter.GaussianBlur(4))
    img.paste(Image.new("RGB", (W, H), mix(P["wall"], P["wall_dark"], 0.4)), (0, 0), middle.point(lambda v: v * 2 // 3))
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
        out.png(os.path.join(folder, "ground.png"), ground(name, points, lines, water_holes(out.root, folder, data)))
