"""The ground of every level (data/data/levels/<name>/ground.jpg, 1024 x 768):
meadow with soft patches, the dirt roads drawn along the level's own path
graph (read from its data.xml, so the roads are where the workers walk),
and a scatter of flowers and stones off the roads."""

import math
import os
import random
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFilter

from style import P, darker, lighter, mix

W, H = 1024, 768
LEVELS = "data/data/levels"


def graph(level):
    root = ET.parse(os.path.join(LEVELS, level, "data.xml")).getroot()
    points = [(float(p.get("X")), float(p.get("Y"))) for p in root.iter("Point")]
    links = [(int(c.get("first")), int(c.get("second"))) for c in root.iter("Connect")]
    return points, [(a, b) for a, b in links if 0 <= a < len(points) and 0 <= b < len(points)]


def ground(level, seed):
    rnd = random.Random(seed)
    img = Image.new("RGB", (W, H), P["grass"])
    d = ImageDraw.Draw(img)
    for _ in range(140):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(30, 120)
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=mix(P["grass"], rnd.choice([P["leaf"], P["leaf_light"], darker(P["grass"], 0.15)]), 0.35))
    img = img.filter(ImageFilter.GaussianBlur(18))

    points, links = graph(level)
    road = Image.new("L", (W, H), 0)
    rd = ImageDraw.Draw(road)
    for a, b in links:
        rd.line([points[a], points[b]], fill=255, width=34)
    for x, y in points:
        rd.ellipse([x - 17, y - 17, x + 17, y + 17], fill=255)
    road = road.filter(ImageFilter.GaussianBlur(3))
    edge = road.filter(ImageFilter.GaussianBlur(6))
    img.paste(darker(P["grass"], 0.25), mask=edge.point(lambda v: int(v * 0.5)))
    dirt = Image.new("RGB", (W, H), P["straw"])
    dd = ImageDraw.Draw(dirt)
    for _ in range(2500):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        dd.point((x, y), fill=rnd.choice([P["wood_light"], lighter(P["straw"], 0.2), P["wall_dark"]]))
    img.paste(mix(P["straw"], P["wood_light"], 0.4), mask=road)
    img.paste(dirt.filter(ImageFilter.GaussianBlur(0.8)), mask=road.point(lambda v: int(v * 0.5)))

    d = ImageDraw.Draw(img)
    for _ in range(260):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        if road.getpixel((int(x), int(y))) > 10:
            continue
        kind = rnd.random()
        if kind < 0.5:
            c = rnd.choice([P["cream"], P["gold"], P["red"], (200, 150, 220)])
            d.ellipse([x - 2.5, y - 2.5, x + 2.5, y + 2.5], fill=c)
        elif kind < 0.8:
            for k in range(3):
                a = rnd.uniform(0, math.pi)
                d.line([(x, y), (x + 6 * math.cos(a), y - 7 * math.sin(a))], fill=darker(P["leaf"], 0.2), width=2)
        else:
            r = rnd.uniform(3, 6)
            d.ellipse([x - r, y - r * 0.7, x + r, y + r * 0.7], fill=P["stone"], outline=P["stone_dark"])
    return img


def make(out):
    for n, level in enumerate(sorted(os.listdir(LEVELS))):
        if os.path.isfile(os.path.join(LEVELS, level, "data.xml")):
            out.jpeg(os.path.join(LEVELS, level, "ground.jpg"), ground(level, 1000 + n))
