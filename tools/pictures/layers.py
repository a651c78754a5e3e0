"""The data of the game scene's layers: the side-cover picture shown beside
the 1228-pixel frame on wide screens (data/data/side_covering.png), the
tileable caustic animation laid over the water
(data/data/Animation/CausticAnim/), and the pointer's trail and click effects
(data/data/Particles/Cursor.pyro, CursorClick.pyro)."""

import math
import os

COVER_W, COVER_H = 80, 1152
CAUSTIC_SIZE, CAUSTIC_FRAMES = 128, 8


def side_cover(x, y):
    """A carved dark-wood post: the outer edge at x = 0 (the picture is
    mirrored for the left side), a bright rim where it meets the frame."""
    u = (x + 0.5) / COVER_W
    grain = 0.5 + 0.5 * math.sin(y * 0.045 + 3.0 * math.sin(y * 0.011 + u * 4.0))
    base = (70 + 22 * grain, 44 + 14 * grain, 26 + 8 * grain)
    # Rounded across its width, darker towards the outer edge.
    shade = 0.55 + 0.45 * math.sin(math.pi * min(1.0, u * 1.15))
    r, g, b = (c * shade for c in base)
    # Carved bands every 96 pixels.
    band = (y % 96) / 96.0
    if band < 0.06:
        r, g, b = r * 0.6, g * 0.6, b * 0.6
    elif band < 0.09:
        r, g, b = min(255, r * 1.35), min(255, g * 1.35), min(255, b * 1.35)
    # The golden rim on the inner edge (the last 6 pixels).
    if x >= COVER_W - 6:
        t = (x - (COVER_W - 6)) / 6.0
        glow = 1.0 - abs(t - 0.5) * 2
        r, g, b = r + (220 - r) * glow, g + (170 - g) * glow, b + (70 - b) * glow
    return (int(r), int(g), int(b), 255)


# Wave vectors with whole periods over the tile, so the pattern tiles; each
# has a whole number of turns over the animation, so it loops.
WAVES = [((1, 2), 1, 0.0), ((-2, 1), 2, 1.3), ((3, -1), -1, 2.1), ((-1, -3), 1, 4.0), ((2, 3), -2, 5.2)]


def caustic(frame):
    t = 2 * math.pi * frame / CAUSTIC_FRAMES

    def pixel(x, y):
        px = 2 * math.pi * (x + 0.5) / CAUSTIC_SIZE
        py = 2 * math.pi * (y + 0.5) / CAUSTIC_SIZE
        s = 0.0
        for (kx, ky), w, phase in WAVES:
            s += math.cos(kx * px + ky * py + w * t + phase)
        # Bright thin lines where the waves cancel out.
        v = math.exp(-abs(s) * 1.6) ** 1.5
        level = int(round(255 * min(1.0, v * 1.2)))
        return (level, level, int(round(level * 0.95)), 255)

    return pixel


CAUSTIC_XML = """<?xml version="1.0" encoding="utf-8"?>
<!-- Light playing on the water, added over the water picture. Tileable. -->
<animation loop="true" speed="1">
  <animation patern="caustic_%02d.png" from="1" to="{frames}" speed="10"/>
</animation>
""".format(frames=CAUSTIC_FRAMES)

TRAIL_PYRO = """<?xml version="1.0" encoding="utf-8"?>
<!-- Small golden sparks left behind by the moving pointer. -->
<effect version="1">
  <emitter name="trail" seed="23">
    <layer texture="data/effects/particle.png" blend="add" max="160">
      <emission rate="90"/>
      <shape type="circle" radius="3"/>
      <life min="0.3" max="0.5"/>
      <speed min="4" max="16"/>
      <direction angle="90" spread="360"/>
      <gravity y="40"/>
      <size variance="0.3"><key t="0" value="16"/><key t="1" value="4"/></size>
      <color><key t="0" value="#fff0b0"/><key t="1" value="#ff9a30"/></color>
      <opacity><key t="0" value="0.9"/><key t="1" value="0"/></opacity>
    </layer>
  </emitter>
</effect>
"""

CLICK_PYRO = """<?xml version="1.0" encoding="utf-8"?>
<!-- A short ring of sparks where the player clicks. -->
<effect version="1">
  <emitter name="click" seed="29">
    <layer texture="data/effects/spark.png" blend="add" max="24">
      <burst time="0" count="14"/>
      <shape type="circle" radius="4"/>
      <life min="0.35" max="0.5"/>
      <speed min="70" max="110"/>
      <direction angle="0" spread="360"/>
      <size><key t="0" value="26"/><key t="1" value="6"/></size>
      <rotation min="0" max="90" spinMin="-180" spinMax="180"/>
      <color><key t="0" value="#ffffff"/><key t="1" value="#ffc040"/></color>
      <opacity><key t="0" value="1"/><key t="1" value="0"/></opacity>
    </layer>
  </emitter>
</effect>
"""


def make(out):
    data = os.path.join("data", "data")
    out.pixels(os.path.join(data, "side_covering.png"), COVER_W, COVER_H, side_cover)
    folder = os.path.join(data, "Animation", "CausticAnim")
    for f in range(CAUSTIC_FRAMES):
        name = "caustic_%02d.png" % (f + 1)
        out.pixels(os.path.join(folder, name), CAUSTIC_SIZE, CAUSTIC_SIZE, caustic(f))
    out.text(os.path.join(folder, "data.xml"), CAUSTIC_XML)
    out.text(os.path.join(data, "Particles", "Cursor.pyro"), TRAIL_PYRO)
    out.text(os.path.join(data, "Particles", "CursorClick.pyro"), CLICK_PYRO)

