"""The campaign map and the loading screen: the map picture and its frame
for narrow screens, the level dots and the current-dot arrow, the amber
animations shown on passed dots, the cloud sheet and its description, the
tornado animation and its dust effect (data/data/menu/GameMap/,
data/data/Animation/standart/large/, data/data/Animation/map/,
data/data/Particles/tornado.pyro), and the loading screen's background,
side panels and progress bar (data/data/menu/LevelLoadingMenu/)."""

import io
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

from style import P, darker, lighter, mix

DATA = os.path.join("data", "data")
MAP = os.path.join(DATA, "menu", "GameMap")
LOADING = os.path.join(DATA, "menu", "LevelLoadingMenu")
MAP_W, MAP_H = 1228, 768
SS = 2

# Where the dots of the demo levels lie on the map (also in GameMap.xml).
DOTS = [(300, 560), (610, 430), (880, 520), (960, 330), (720, 250), (480, 370)]

SEA = (64, 120, 170)
SEA_LIGHT = (96, 158, 200)
SAND = (226, 204, 150)
LAND = (112, 164, 84)
LAND_DARK = (84, 132, 64)
INK = (60, 40, 22)


def save_png(out, rel, image):
    buf = io.BytesIO()
    image.save(buf, "PNG", optimize=True)
    out._put(rel, buf.getvalue())


def down(image):
    return image.resize((image.width // SS, image.height // SS), Image.LANCZOS)


def blob(cx, cy, r, rng, n=28, wobble=0.22):
    pts = []
    phase = rng.random() * 6.28
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(3 * a + phase) + 0.5 * wobble * math.sin(7 * a + 2 * phase)
        pts.append((cx + r * k * math.cos(a) * 1.25, cy + r * k * math.sin(a) * 0.8))
    return pts


def scaled(points):
    return [(x * SS, y * SS) for x, y in points]


def map_picture():
    rng = random.Random(7)
    w, h = MAP_W * SS, MAP_H * SS
    img = Image.new("RGBA", (w, h), SEA + (255,))
    d = ImageDraw.Draw(img)
    # Sea with soft bands of lighter water.
    for y in range(0, h, 6):
        t = 0.5 + 0.5 * math.sin(y / (h / 9.0))
        d.rectangle([0, y, w, y + 6], fill=mix(SEA, SEA_LIGHT, 0.25 * t) + (255,))
    for _ in range(60):
        x, y = rng.randrange(w), rng.randrange(h)
        d.arc([x, y, x + 40 * SS, y + 10 * SS], 200, 340, fill=SEA_LIGHT + (255,), width=2 * SS)
    # The island: a sand rim and the land, made of overlapping lobes.
    lobes = [(330, 520, 250), (620, 420, 260), (900, 300, 230), (760, 560, 190), (450, 330, 170),
             (1000, 470, 150)]
    land = Image.new("L", (w, h), 0)
    ld = ImageDraw.Draw(land)
    for cx, cy, r in lobes:
        ld.polygon(scaled(blob(cx, cy, r, rng)), fill=255)
    sand = land.filter(ImageFilter.MaxFilter(2 * 14 * SS + 1)).filter(ImageFilter.GaussianBlur(4 * SS))
    img.paste(SAND + (255,), (0, 0), sand)
    shade = Image.new("RGBA", (w, h), LAND + (255,))
    sd = ImageDraw.Draw(shade)
    for _ in range(260):
        x, y = rng.randrange(w), rng.randrange(h)
        r = rng.randrange(8, 30) * SS
        sd.ellipse([x - r, y - r // 2, x + r, y + r // 2], fill=mix(LAND, LAND_DARK, rng.random()) + (255,))
    img.paste(shade, (0, 0), land.filter(ImageFilter.GaussianBlur(1.5 * SS)))
    d = ImageDraw.Draw(img)
    # Mountains in the north-west, woods, a lake.
    for mx, my, s in ((430, 250, 60), (500, 230, 48), (560, 262, 40), (380, 300, 36)):
        pts = scaled([(mx - s, my + s * 0.6), (mx, my - s * 0.7), (mx + s, my + s * 0.6)])
        d.polygon(pts, fill=P["stone"] + (255,), outline=INK + (255,))
        snow = scaled([(mx - s * 0.3, my - s * 0.28), (mx, my - s * 0.7), (mx + s * 0.3, my - s * 0.28)])
        d.polygon(snow, fill=P["cream"] + (255,))
    for _ in range(70):
        tx = rng.choice([rng.randrange(700, 1000), rng.randrange(200, 420)])
        ty = rng.randrange(380, 640) if tx < 500 else rng.randrange(200, 420)
        if land.getpixel((tx * SS, ty * SS)) < 255:
            continue
        r = rng.randrange(9, 14)
        d.ellipse(scaled([(tx - r, ty - r), (tx + r, ty + r)]), fill=P["green"] + (255,), outline=INK + (255,),
                  width=SS)
        d.ellipse(scaled([(tx - r * 0.5, ty - r * 0.7), (tx, ty - r * 0.2)]), fill=P["leaf"] + (255,))
    d.ellipse(scaled([(700, 560), (820, 620)]), fill=SEA_LIGHT + (255,), outline=INK + (255,), width=2 * SS)
    # The road from dot to dot: a dashed brown line.
    road = []
    for (x0, y0), (x1, y1) in zip(DOTS, DOTS[1:]):
        for i in range(40):
            t = i / 40.0
            road.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + 40 * math.sin(math.pi * t)))
    road.append(DOTS[-1])
    for i in range(0, len(road) - 1, 2):
        d.line(scaled([road[i], road[i + 1]]), fill=P["wood_dark"] + (255,), width=6 * SS)
    # A compass rose in the south-east corner.
    cx, cy = 1110, 660
    for a, length in ((0, 60), (90, 60), (180, 60), (270, 60), (45, 34), (135, 34), (225, 34), (315, 34)):
        rad = math.radians(a)
        tip = (cx + length * math.sin(rad), cy - length * math.cos(rad))
        left = (cx + 9 * math.sin(rad - 1.57), cy - 9 * math.cos(rad - 1.57))
        right = (cx + 9 * math.sin(rad + 1.57), cy - 9 * math.cos(rad + 1.57))
        d.polygon(scaled([left, tip, right]), fill=(P["gold"] if length > 40 else P["paper"]) + (255,),
                  outline=INK + (255,))
    # An old-paper border.
    frame = Image.new("L", (w, h), 0)
    fd = ImageDraw.Draw(frame)
    fd.rectangle([0, 0, w, h], fill=255)
    fd.rectangle([24 * SS, 24 * SS, w - 24 * SS, h - 24 * SS], fill=0)
    img.paste(P["paper"] + (255,), (0, 0), frame.filter(ImageFilter.GaussianBlur(10 * SS)))
    d = ImageDraw.Draw(img)
    d.rectangle([18 * SS, 18 * SS, w - 18 * SS, h - 18 * SS], outline=P["wood_dark"] + (255,), width=3 * SS)
    return down(img).convert("RGB")


def narrow_mask():
    """A frame for screens narrower than the map: a clear window 1024 wide
    with a carved wood edge on each side, and planks beyond it out to 1366,
    so that screens between 1024 and the map's width show wood, not map,
    outside the window."""
    w, h = 1366, MAP_H
    left = (w - 1024) // 2
    right = left + 1024
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for x0, x1 in ((0, left), (right, w)):
        d.rectangle([x0, 0, x1 - 1, h - 1], fill=P["wood_dark"] + (255,))
        for y in range(0, h, 48):
            d.line([(x0, y), (x1 - 1, y)], fill=darker(P["wood_dark"], 0.25) + (255,), width=2)
            d.line([(x0, y + 2), (x1 - 1, y + 2)], fill=mix(P["wood_dark"], P["wood"], 0.5) + (255,))
    for x0, x1 in ((left, left + 26), (right - 26, right)):
        for x in range(x0, x1):
            u = (x - x0) / 26.0
            shade = 0.6 + 0.4 * math.sin(math.pi * u)
            d.line([(x, 0), (x, h)], fill=tuple(int(c * shade) for c in P["wood"]) + (255,))
    d.rectangle([left, 0, right - 1, h - 1], outline=INK + (255,), width=2)
    return img


def dot(passed):
    s = 44
    img = Image.new("RGBA", (s * SS, s * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = P["gold"] if passed else P["stone_light"]
    rim = P["amber_dark"] if passed else P["stone_dark"]
    d.ellipse([4 * SS, 8 * SS, 40 * SS, 40 * SS], fill=(0, 0, 0, 70))
    d.ellipse([4 * SS, 4 * SS, 40 * SS, 36 * SS], fill=rim + (255,), outline=INK + (255,), width=2 * SS)
    d.ellipse([10 * SS, 8 * SS, 34 * SS, 30 * SS], fill=fill + (255,))
    d.ellipse([14 * SS, 10 * SS, 24 * SS, 16 * SS], fill=lighter(fill, 0.6) + (255,))
    return down(img)


def arrow():
    w, h = 34, 40
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = scaled([(5, 4), (29, 4), (29, 18), (34, 18), (17, 38), (0, 18), (5, 18)])
    d.polygon(pts, fill=P["red"] + (255,), outline=INK + (255,))
    d.line(scaled([(9, 8), (9, 18)]), fill=lighter(P["red"], 0.5) + (255,), width=2 * SS)
    return down(img)


def amber_stone(d, cx, cy, r, glint):
    pts = scaled([(cx, cy - r), (cx + r * 0.8, cy - r * 0.2), (cx + r * 0.55, cy + r * 0.8),
                  (cx - r * 0.55, cy + r * 0.8), (cx - r * 0.8, cy - r * 0.2)])
    d.polygon(pts, fill=P["amber"] + (255,), outline=INK + (255,))
    d.polygon(scaled([(cx, cy - r * 0.7), (cx + r * 0.4, cy - r * 0.1), (cx, cy + r * 0.3),
                      (cx - r * 0.4, cy - r * 0.1)]), fill=lighter(P["amber"], 0.35) + (255,))
    if glint > 0:
        g = 3 + 4 * glint
        gx, gy = cx - r * 0.3, cy - r * 0.45
        d.line(scaled([(gx - g, gy), (gx + g, gy)]), fill=(255, 255, 240, 255), width=SS)
        d.line(scaled([(gx, gy - g), (gx, gy + g)]), fill=(255, 255, 240, 255), width=SS)


AMBER_FRAMES = 6


def amber_frame(count, frame):
    w, h = 60, 40
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    places = {1: [(30, 22)], 2: [(20, 24), (40, 24)], 3: [(14, 26), (30, 18), (46, 26)]}[count]
    for i, (x, y) in enumerate(places):
        phase = (frame - 2 * i) % AMBER_FRAMES
        amber_stone(d, x, y, 11, 1.0 - abs(phase - 1) if phase < 3 else 0)
    return down(img)


AMBER_XML = """<?xml version="1.0" encoding="utf-8"?>
<!-- {count} amber(s) over a passed level's dot, with a glint running over them. -->
<animation loop="true" speed="1">
  <animation patern="amber_%02d.png" from="1" to="{frames}" speed="8"/>
</animation>
"""

CLOUDS = [
    # name, size in the sheet, place on the map
    ("cloud_rain<", (220, 110), (140, 120)),
    ("cloud>", (180, 90), (520, 90)),
    ("cloud_snow>", (200, 100), (360, 200)),
    ("cloud<", (160, 80), (820, 150)),
    ("cloud_rain>", (210, 100), (760, 420)),
    ("cloud_big<", (260, 120), (930, 520)),
    ("cloud_still", (150, 70), (560, 620)),
]


def cloud(size, rainy, rng):
    w, h = size
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    body = (236, 240, 246) if not rainy else (196, 204, 216)
    shadow = darker(body, 0.15)
    puffs = []
    for i in range(7):
        cx = w * (0.24 + 0.52 * i / 6.0) + rng.uniform(-5, 5)
        cy = h * 0.5 + rng.uniform(-h * 0.1, h * 0.04)
        r = min(h * rng.uniform(0.24, 0.32), w * 0.2)
        puffs.append((cx, cy, r))
    # Shadow, body and light as layers laid over each other (drawing with
    # a translucent fill would replace the alpha below it).
    for fill, dy, scale in ((shadow + (220,), 4, 1.0), (body + (250,), 0, 1.0), ((255, 255, 255, 150), -0.5, 0.45)):
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ld = ImageDraw.Draw(layer)
        for cx, cy, r in puffs:
            k = r * scale
            ox = -r * 0.25 if scale < 1 else 0
            oy = dy * r if scale < 1 else dy
            ld.ellipse(scaled([(cx + ox - k, cy + oy - k), (cx + ox + k, cy + oy + k)]), fill=fill)
        img.alpha_composite(layer)
    return down(img.filter(ImageFilter.GaussianBlur(SS)))


def cloud_sheet():
    rng = random.Random(11)
    pieces, x = [], 0
    for name, size, place in CLOUDS:
        pieces.append((name, cloud(size, "rain" in name or "snow" in name, rng), (x, 0), place))
        x += size[0] + 2
    sheet = Image.new("RGBA", (x, max(p[1].height for p in pieces)), (0, 0, 0, 0))
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<!-- The map\'s clouds: rect is the piece in clouds.png, the first pair of sourcerect its place on',
             '     the map; "<" and ">" in a name drift the cloud, "rain" and "snow" give it weather. -->',
             "<sheet>"]
    for name, image, (px, py), (mx, my) in pieces:
        sheet.alpha_composite(image, (px, py))
        lines.append('  <sprite rect="{{%d, %d}, {%d, %d}}" sourcerect="{{%d, %d}, {32, 12}}" name="%s"/>'
                     % (px, py, image.width, image.height, mx, my, name.replace("<", "&lt;").replace(">", "&gt;")))
    lines.append("</sheet>")
    return sheet, "\n".join(lines) + "\n"


TORNADO_FRAMES = 8


def tornado(frame):
    w, h = 48, 80
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(14):
        t = i / 13.0
        y = 6 + t * 66
        r = 20 * (1 - t) + 3
        sway = 5 * math.sin(2 * math.pi * (frame / TORNADO_FRAMES) + t * 4)
        cx = 24 + sway * (1 - t * 0.5)
        grey = mix((180, 176, 168), (120, 112, 100), t)
        d.ellipse(scaled([(cx - r, y - r * 0.32), (cx + r, y + r * 0.32)]), outline=grey + (220,), width=3 * SS)
    return down(img.filter(ImageFilter.GaussianBlur(0.6 * SS)))


TORNADO_XML = """<?xml version="1.0" encoding="utf-8"?>
<!-- A small whirlwind wandering over the campaign map. -->
<animation loop="true" speed="1">
  <animation patern="tornado_%02d.png" from="1" to="{frames}" speed="14"/>
</animation>
""".format(frames=TORNADO_FRAMES)

TORNADO_PYRO = """<?xml version="1.0" encoding="utf-8"?>
<!-- Dust thrown up at the foot of a map tornado. -->
<effect version="1">
  <emitter name="dust" seed="41">
    <layer texture="data/effects/smoke.png" blend="alpha" max="60">
      <emission rate="18"/>
      <shape type="circle" radius="8"/>
      <life min="0.8" max="1.4"/>
      <speed min="10" max="24"/>
      <direction angle="270" spread="140"/>
      <size variance="0.3"><key t="0" value="14"/><key t="1" value="30"/></size>
      <color><key t="0" value="#c8b490"/><key t="1" value="#a89470"/></color>
      <opacity><key t="0" value="0.6"/><key t="1" value="0"/></opacity>
    </layer>
  </emitter>
</effect>
"""


MAP_RAIN_PYRO = """<?xml version="1.0" encoding="utf-8"?>
<!-- Rain falling from a cloud of the campaign map. -->
<effect version="1">
  <emitter name="rain" seed="17">
    <layer texture="data/effects/particle.png" blend="alpha" max="120">
      <emission rate="60"/>
      <shape type="line" width="150"/>
      <life min="0.35" max="0.5"/>
      <speed min="220" max="260"/>
      <direction angle="100" spread="4"/>
      <size value="14" variance="0.2" aspect="0.1"/>
      <rotation align="velocity"/>
      <color value="#c0d4ff"/>
      <opacity><key t="0" value="0.7"/><key t="0.8" value="0.7"/><key t="1" value="0"/></opacity>
    </layer>
  </emitter>
</effect>
"""

MAP_SNOW_PYRO = """<?xml version="1.0" encoding="utf-8"?>
<!-- Snow drifting down from a cloud of the campaign map. -->
<effect version="1">
  <emitter name="snow" seed="19">
    <layer texture="data/effects/particle.png" blend="alpha" max="120">
      <emission rate="24"/>
      <shape type="line" width="150"/>
      <life min="2.5" max="3.5"/>
      <speed min="18" max="36"/>
      <direction angle="90" spread="40"/>
      <gravity x="4" y="3"/>
      <size value="5" variance="0.4"/>
      <color value="#ffffff"/>
      <opacity><key t="0" value="0"/><key t="0.1" value="0.9"/><key t="0.8" value="0.9"/><key t="1" value="0"/></opacity>
    </layer>
  </emitter>
</effect>
"""


def loading_background():
    w, h = 1366, 768
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1.0)
        d.line([(0, y), (w, y)], fill=mix((58, 92, 130), (188, 150, 96), t ** 1.4))
    rng = random.Random(5)
    for layer, (base, top) in enumerate(((520, 70), (600, 50))):
        colour = mix((70, 110, 70), (46, 80, 50), layer)
        pts = [(0, h)]
        for x in range(0, w + 40, 40):
            pts.append((x, base - top * (0.5 + 0.5 * math.sin(x / 170.0 + layer * 2)) - rng.uniform(0, 12)))
        pts.append((w, h))
        d.polygon(pts, fill=colour)
    # A darker band behind the bar and the caption.
    band = Image.new("L", (w, h), 0)
    ImageDraw.Draw(band).rectangle([300, 580, w - 300, 760], fill=110)
    img.paste((20, 16, 10), (0, 0), band.filter(ImageFilter.GaussianBlur(30)))
    return img


def side_panel(flip):
    w, h = 300, 768
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # A tall bough with leaves growing in from the screen edge.
    d.polygon(scaled([(0, 0), (60, 0), (90, 240), (70, 520), (110, 768), (0, 768)]), fill=P["wood_dark"] + (255,),
              outline=INK + (255,))
    rng = random.Random(3)
    for _ in range(70):
        y = rng.uniform(0, h)
        x = rng.uniform(40, 120 + 150 * math.sin(math.pi * y / h))
        r = rng.uniform(16, 30)
        c = mix(P["green"], P["leaf_light"], rng.random())
        d.ellipse(scaled([(x - r, y - r * 0.6), (x + r, y + r * 0.6)]), fill=c + (255,), outline=INK + (255,),
                  width=SS)
    img = down(img)
    return img.transpose(Image.FLIP_LEFT_RIGHT) if flip else img


def bar(filled):
    w, h = 400, 20
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if filled:
        d.rounded_rectangle([3 * SS, 3 * SS, (w - 3) * SS, (h - 3) * SS], radius=7 * SS, fill=P["gold"] + (255,))
        d.rounded_rectangle([6 * SS, 5 * SS, (w - 6) * SS, 9 * SS], radius=2 * SS,
                            fill=lighter(P["gold"], 0.5) + (255,))
    else:
        d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=9 * SS, fill=(40, 28, 16, 220),
                            outline=P["gold_edge"] + (255,), width=2 * SS)
    return down(img)


def make(out):
    save_png(out, os.path.join(MAP, "game_map.png"), map_picture())
    save_png(out, os.path.join(MAP, "bg_mask.png"), narrow_mask())
    save_png(out, os.path.join(MAP, "level_over.png"), dot(True))
    save_png(out, os.path.join(MAP, "level_not_over.png"), dot(False))
    save_png(out, os.path.join(MAP, "arrow.png"), arrow())
    sheet, xml = cloud_sheet()
    save_png(out, os.path.join(MAP, "clouds.png"), sheet)
    out.text(os.path.join(MAP, "clouds_default.xml"), xml)
    for count in (1, 2, 3):
        # One folder for all animations: the look-up ignores case.
        folder = os.path.join(DATA, "Animation", "standart", "large", "%02d" % count)
        for f in range(AMBER_FRAMES):
            save_png(out, os.path.join(folder, "amber_%02d.png" % (f + 1)), amber_frame(count, f))
        out.text(os.path.join(folder, "data.xml"), AMBER_XML.format(count=count, frames=AMBER_FRAMES))
    folder = os.path.join(DATA, "Animation", "map")
    for f in range(TORNADO_FRAMES):
        save_png(out, os.path.join(folder, "tornado_%02d.png" % (f + 1)), tornado(f))
    out.text(os.path.join(folder, "data.xml"), TORNADO_XML)
    out.text(os.path.join(DATA, "Particles", "tornado.pyro"), TORNADO_PYRO)
    out.text(os.path.join(MAP, "rain.pyro"), MAP_RAIN_PYRO)
    out.text(os.path.join(MAP, "snow.pyro"), MAP_SNOW_PYRO)
    out.jpeg(os.path.join(LOADING, "loading.jpg"), loading_background())
    save_png(out, os.path.join(LOADING, "left.png"), side_panel(False))
    save_png(out, os.path.join(LOADING, "right.png"), side_panel(True))
    save_png(out, os.path.join(LOADING, "progress.png"), bar(True))
    save_png(out, os.path.join(LOADING, "progress_empty.png"), bar(False))
