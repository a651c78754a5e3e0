"""Workers and the home's worker icons.

Workers are 48 x 56 frames with the feet at (24, 52), in frame-file
animations: a folder with f_01.png.. and a data.xml naming them, listed in
PersAnims.xml (man under data/pers/, woman under data/pers/woman/).
Directions: 0 right, 90 towards the viewer, 180 left (the right frames
mirrored), 270 away from the viewer.

    walk_<load>_<angle>/   4 frames   man: empty, log, bag; woman: empty, amphora, bag
    idle1..idle3/          4 frames   man only, facing the viewer
    npcClamp/              4 frames   man only: hand to the chin, a nod
    win/, win2/            4 frames   arms up and a jump; waving (man only)

Home icons: data/pers/homeIcons/*.png, 48 x 48.

Worker effects (data/data/Particles/): the dust behind a walker (run.pyro),
the golden dust of the run bonus (BonusRun.pyro), the burst when a bonus
starts (PersGetBonus.pyro), the mark over a worker with a bonus
(PersHasBonus.pyro) and the puff when it ends (PersHadBonus.pyro)."""

import math

from PIL import Image, ImageFilter

from style import P, SS, Canvas, darker, lighter

W, H = 48, 56
FOOT_X, FOOT_Y = 24, 52
WALK_FRAMES = 4
WALK_SPEED = 8  # frames a second
ANGLES = (0, 90, 180, 270)
MAN_LOADS = ("empty", "log", "bag")
WOMAN_LOADS = ("empty", "amphora", "bag")


class Look:
    def __init__(self, woman):
        self.woman = woman
        self.shirt = P["cream"] if woman else P["shirt"]
        self.legs = P["skin"] if woman else P["trousers"]
        self.hair = P["hair_w"] if woman else P["hair"]
        self.dress = P["dress"]


def head(c, x, y, look, facing):
    """facing: 'right', 'front' or 'back'."""
    c.ellipse(x, y, 6.2, 6.4, P["skin"])
    if facing == "back":
        c.ellipse(x, y - 0.5, 6.4, 6.4, look.hair)
    elif facing == "front":
        c.poly([(x - 6.4, y - 1), (x - 5, y - 6), (x, y - 7.4), (x + 5, y - 6), (x + 6.4, y - 1), (x + 3, y - 4.5),
                (x - 3, y - 4.5)], look.hair)
        c.ellipse(x - 2.2, y + 0.6, 0.9, 1.1, P["ink"])
        c.ellipse(x + 2.2, y + 0.6, 0.9, 1.1, P["ink"])
        c.line([(x - 1.4, y + 3.4), (x + 1.4, y + 3.4)], darker(P["skin"], 0.35), 0.7)
    else:
        c.poly([(x - 6.4, y + 2), (x - 6, y - 4), (x - 1, y - 7.4), (x + 5, y - 5.4), (x + 1, y - 3.6),
                (x - 1.6, y + 2)], look.hair)
        c.ellipse(x + 3, y, 0.9, 1.1, P["ink"])
        c.ellipse(x + 6.2, y + 1.2, 1.1, 1.0, darker(P["skin"], 0.1))
    if look.woman and facing != "front":
        c.ellipse(x - (0 if facing == "back" else 5), y + 4, 2.6, 3.4, look.hair)  # plait
    if look.woman and facing == "front":
        c.ellipse(x - 5.6, y + 3, 1.8, 3.4, look.hair)
        c.ellipse(x + 5.6, y + 3, 1.8, 3.4, look.hair)


def torso(c, x, y0, y1, look):
    if look.woman:
        c.poly([(x - 4.5, y0), (x + 4.5, y0), (x + 8, y1 + 8), (x - 8, y1 + 8)], look.dress)
        c.rect(x - 4.5, y0, x + 4.5, y0 + 9, look.shirt, radius=3)
    else:
        c.rect(x - 5, y0, x + 5, y1, look.shirt, radius=3.5)
        c.line([(x - 5, y1 - 2), (x + 5, y1 - 2)], P["wood_dark"], 1.2, round_ends=False)


def limb(c, a, b, colour, width):
    c.line([a, b], darker(colour, 0.15), width)


def load_log(c, x, y, facing):
    if facing == "right":
        c.rect(x - 14, y - 3.5, x + 12, y + 3.5, P["wood"], radius=2)
        c.ellipse(x + 12, y, 2.4, 3.6, P["wood_light"])
    else:
        c.rect(x - 17, y - 3.5, x + 17, y + 3.5, P["wood"], radius=3)
        c.line([(x - 14, y), (x + 14, y)], P["wood_dark"], 0.6)


def load_bag(c, x, y, look):
    colour = P["paper"]
    c.ellipse(x, y, 6.5, 7.6, colour)
    c.ellipse(x, y - 7, 3, 1.6, darker(colour, 0.2))


def load_amphora(c, x, y):
    c.ellipse(x, y, 5.2, 5.6, P["clay"])
    c.rect(x - 2, y - 9, x + 2, y - 4, P["clay"])
    c.rect(x - 3, y - 10, x + 3, y - 8, darker(P["clay"], 0.15))
    c.line([(x - 3, y - 1), (x + 3, y - 1)], lighter(P["clay"], 0.35), 0.8)


def figure(look, angle, load, t, pose=None):
    """One frame: angle 0, 90 or 270; t the phase 0..1 of the walk cycle;
    pose 'wipe', 'look', 'win' or None."""
    c = Canvas(W, H)
    swing = math.sin(2 * math.pi * t)
    bob = -abs(math.sin(2 * math.pi * t)) * 1.2
    if pose == "win":
        bob = -4 * abs(math.sin(math.pi * t * 2))
    if pose == "wave":
        bob = -2 * abs(math.sin(math.pi * t * 2))
    hip_y = 37 + bob
    sh_y = 24 + bob
    head_y = 15 + bob
    x = FOOT_X
    legw = 3.6
    armw = 3.0
    carried = load in ("log", "amphora")

    if angle == 0:
        ang = math.radians(26 * swing)
        feet = [(x + 15 * math.sin(s * ang), hip_y + 15 * math.cos(s * ang)) for s in (1, -1)]
        hands = [(x - 9 * math.sin(s * ang) + 1, sh_y + 11 * math.cos(s * ang)) for s in (1, -1)]
        if load == "bag":
            load_bag(c, x - 6, sh_y + 5, look)
        limb(c, (x, sh_y + 1), hands[1], darker(P["skin"], 0.15), armw)  # back arm
        limb(c, (x, hip_y), feet[1], darker(look.legs, 0.2), legw)
        limb(c, (x, hip_y), feet[0], look.legs, legw)
        for fx, fy in feet:
            c.ellipse(fx + 1.5, min(fy, FOOT_Y), 2.8, 1.6, P["wood_dark"])
        torso(c, x, sh_y - 2, hip_y + 1, look)
        head(c, x + 0.5, head_y, look, "right")
        if load == "log":
            load_log(c, x, sh_y - 3, "right")
            limb(c, (x + 1, sh_y + 1), (x + 6, sh_y - 2), P["skin"], armw)
        elif load == "amphora":
            load_amphora(c, x + 0.5, head_y - 11)
            limb(c, (x + 1, sh_y + 1), (x + 3, head_y - 10), P["skin"], armw)
        else:
            limb(c, (x, sh_y + 1), hands[0], P["skin"], armw)
        return c

    facing = "front" if angle == 90 else "back"
    lift = [max(0.0, swing) * 3, max(0.0, -swing) * 3]
    feet = [(x - 3.5, FOOT_Y - 1 - lift[0]), (x + 3.5, FOOT_Y - 1 - lift[1])]
    arm_end = [(x - 8, sh_y + 11 - 2 * swing), (x + 8, sh_y + 11 + 2 * swing)]
    if pose == "win":
        arm_end = [(x - 11, sh_y - 11), (x + 11, sh_y - 11)]
        feet = [(x - 4, FOOT_Y - 1 + bob), (x + 4, FOOT_Y - 1 + bob)]
    if pose == "wave":
        arm_end = [(x - 8, sh_y + 11), (x + 10 + 3 * math.sin(2 * math.pi * t), sh_y - 12)]
    if pose == "clamp":
        # Hand to the chin, a nod: thinking over what was said.
        arm_end[1] = (x + 2, head_y + 6)
        head_y += 1.2 * math.sin(2 * math.pi * t)
    if pose == "wipe":
        up = 0.5 - 0.5 * math.cos(2 * math.pi * t)
        arm_end[1] = (x + 8 - 6 * up, sh_y + 11 - 19 * up)
    if facing == "front" and load == "bag":
        load_bag(c, x + 4, sh_y + 1, look)
    for i, (fx, fy) in enumerate(feet):
        limb(c, (x - 2.5 + 5 * i, hip_y), (fx, fy), look.legs, legw)
        c.ellipse(fx, fy + 0.6, 2.2, 1.5, P["wood_dark"])
    torso(c, x, sh_y - 2, hip_y + 1, look)
    if facing == "back" and load == "bag":
        load_bag(c, x, sh_y + 4, look)
    hx = x
    if pose == "look":
        hx = x + 1.6 * math.sin(2 * math.pi * t)
    if carried:
        arm_end = [(x - 9, sh_y - 3), (x + 9, sh_y - 3)]
        if load == "amphora":
            arm_end = [(x - 8.5, head_y - 7), (x + 8.5, head_y - 7)]
    for i, end in enumerate(arm_end):
        limb(c, (x - 5 + 10 * i, sh_y + 1), end, P["skin"] if facing == "front" else darker(P["skin"], 0.05), armw)
    if load == "log" and facing == "front":
        load_log(c, x, sh_y - 1, facing)  # across the shoulders, behind the head
    head(c, hx, head_y, look, facing)
    if load == "log" and facing == "back":
        load_log(c, x, sh_y - 1, facing)
    if load == "amphora":
        load_amphora(c, x, head_y - 11)
    return c


def ground_shadow():
    m = Image.new("L", (W * SS, H * SS), 0)
    from PIL import ImageDraw

    ImageDraw.Draw(m).ellipse([(FOOT_X - 10) * SS, (FOOT_Y - 3) * SS, (FOOT_X + 10) * SS, (FOOT_Y + 3) * SS], fill=90)
    m = m.filter(ImageFilter.GaussianBlur(SS)).reduce(SS)
    img = Image.new("RGBA", (W, H), (20, 16, 10, 0))
    img.putalpha(m)
    return img


SHADOW = None


def frame(look, angle, load, t, pose=None):
    global SHADOW
    if SHADOW is None:
        SHADOW = ground_shadow()
    base = 0 if angle == 180 else angle
    pic = figure(look, base, load, t, pose).finish(outline=1.1, shadow=False)
    if angle == 180:
        pic = pic.transpose(Image.FLIP_LEFT_RIGHT)
    out = SHADOW.copy()
    out.alpha_composite(pic)
    return out


def animation_file(count, speed, loop=True):
    return (
        '<?xml version="1.0" encoding="utf-8"?>\n<animation loop="%d" speed="1">\n'
        '  <animation patern="f_%%02d.png" from="1" to="%d" speed="%g"/>\n</animation>\n' % (1 if loop else 0, count, speed)
    )


def write_anim(out, folder, frames, speed, loop=True):
    for i, pic in enumerate(frames, 1):
        out.png("%s/f_%02d.png" % (folder, i), pic)
    out.text(folder + "/data.xml", animation_file(len(frames), speed, loop))


def workers(out):
    shift = "%d,%d" % (-FOOT_X, -FOOT_Y)
    for woman, base, loads in ((False, "data/data/pers", MAN_LOADS), (True, "data/data/pers/woman", WOMAN_LOADS)):
        look = Look(woman)
        entries = []
        for load in loads:
            for angle in ANGLES:
                name = "walk_%s_%d" % (load, angle)
                frames = [frame(look, angle, load, i / WALK_FRAMES) for i in range(WALK_FRAMES)]
                write_anim(out, base + "/" + name, frames, WALK_SPEED)
                entries.append((name, "walk_" + load, angle))
        if not woman:
            for n, pose in ((1, None), (2, "wipe"), (3, "look")):
                frames = [frame(look, 90, "empty", i / 4 * (0.25 if pose is None else 1), pose) for i in range(4)]
                write_anim(out, base + "/idle%d" % n, frames, 4, loop=False)
                entries.append(("idle%d" % n, "idle%d" % n, 90))
            frames = [frame(look, 90, "empty", i / 4, "clamp") for i in range(4)]
            write_anim(out, base + "/npcClamp", frames, 4, loop=False)
            entries.append(("npcClamp", "npcClamp", 90))
            frames = [frame(look, 90, "empty", i / 4, "wave") for i in range(4)]
            write_anim(out, base + "/win2", frames, 6, loop=False)
            entries.append(("win2", "win", None))
        write_anim(out, base + "/win", [frame(look, 90, "empty", i / 4, "win") for i in range(4)], 6, loop=False)
        entries.append(("win", "win", None))
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<persAnims>"]
        for path, name, angle in entries:
            a = "" if angle is None else ' angle="%d"' % angle
            lines.append('  <anim path="%s" name="%s"%s shift="%s"/>' % (path, name, a, shift))
        lines.append("</persAnims>")
        out.text(base + "/PersAnims.xml", "\n".join(lines) + "\n")


def bust(woman, buy):
    c = Canvas(48, 48)
    c.ellipse(24, 24, 21, 21, P["gold_edge"])
    c.ellipse(24, 24, 18, 18, P["blue"])
    look = Look(woman)
    if woman:
        c.poly([(12, 44), (15, 33), (24, 30), (33, 33), (36, 44)], look.dress)
        c.poly([(17, 34), (24, 31), (31, 34), (24, 40)], look.shirt)
    else:
        c.poly([(11, 44), (14, 33), (24, 30), (34, 33), (37, 44)], look.shirt)
    c.ellipse(24, 20, 8, 8.4, P["skin"])
    c.poly([(15.6, 19), (17, 13), (24, 10.6), (31, 13), (32.4, 19), (28, 15), (20, 15)], look.hair)
    if woman:
        c.ellipse(16.4, 24, 2.4, 5, look.hair)
        c.ellipse(31.6, 24, 2.4, 5, look.hair)
    c.ellipse(21, 21, 1.1, 1.3, P["ink"])
    c.ellipse(27, 21, 1.1, 1.3, P["ink"])
    c.arc(24, 24, 3, 2, 20, 160, darker(P["skin"], 0.4), 0.8)
    if buy:
        c.ellipse(36, 36, 8.5, 8.5, P["ok"])
        c.rect(35, 30.5, 37, 41.5, P["cream"])
        c.rect(30.5, 35, 41.5, 37, P["cream"])
        c.ellipse(11, 37, 6, 5, P["gold"], edge=P["gold_dark"])
    return c


def home_icons(out):
    folder = "data/data/pers/homeIcons/"
    for woman, who in ((False, "Male"), (True, "Female")):
        out.png(folder + who + "Worker.png", bust(woman, False).finish(outline=1.2))
        out.png(folder + who + "WorkerOut.png", bust(woman, False).finish(outline=1.2, grey=True))
        out.png(folder + "Buy" + who + "Worker.png", bust(woman, True).finish(outline=1.2))
        out.png(folder + "NoMoney2Buy" + who + "Worker.png", bust(woman, True).finish(outline=1.2, grey=True))


def effect(comment, name, seed, layer):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!-- %s -->\n<effect version="1">\n'
            '  <emitter name="%s" seed="%d">\n%s  </emitter>\n</effect>\n' % (comment, name, seed, layer))


EFFECTS = {
    "run.pyro": effect("Dust kicked up behind a walking worker.", "dust", 41, """\
    <layer texture="data/effects/smoke.png" blend="alpha" max="40">
      <emission rate="14"/>
      <shape type="circle" radius="4"/>
      <life min="0.4" max="0.7"/>
      <speed min="4" max="12"/>
      <direction angle="270" spread="120"/>
      <size variance="0.3"><key t="0" value="6"/><key t="1" value="16"/></size>
      <color><key t="0" value="#c8ad84"/><key t="1" value="#a88c64"/></color>
      <opacity><key t="0" value="0.45"/><key t="1" value="0"/></opacity>
    </layer>
"""),
    "BonusRun.pyro": effect("Golden dust behind a worker running with the speed bonus.", "dust", 43, """\
    <layer texture="data/effects/spark.png" blend="add" max="60">
      <emission rate="30"/>
      <shape type="circle" radius="5"/>
      <life min="0.3" max="0.6"/>
      <speed min="6" max="20"/>
      <direction angle="270" spread="140"/>
      <size variance="0.3"><key t="0" value="10"/><key t="1" value="3"/></size>
      <color><key t="0" value="#fff0b0"/><key t="1" value="#ffb040"/></color>
      <opacity><key t="0" value="0.9"/><key t="1" value="0"/></opacity>
    </layer>
"""),
    "PersGetBonus.pyro": effect("A shower of sparks falling on a worker that gets a bonus.", "burst", 47, """\
    <layer texture="data/effects/spark.png" blend="add" max="40">
      <burst time="0" count="30"/>
      <shape type="circle" radius="10"/>
      <life min="0.8" max="1.1"/>
      <speed min="180" max="260"/>
      <direction angle="90" spread="30"/>
      <size><key t="0" value="22"/><key t="1" value="8"/></size>
      <color><key t="0" value="#ffffff"/><key t="1" value="#ffd060"/></color>
      <opacity><key t="0" value="1"/><key t="1" value="0"/></opacity>
    </layer>
"""),
    "PersHasBonus.pyro": effect("Slow sparkles over a worker while its bonus lasts.", "mark", 53, """\
    <layer texture="data/effects/particle.png" blend="add" max="30">
      <emission rate="10"/>
      <shape type="circle" radius="8"/>
      <life min="0.6" max="0.9"/>
      <speed min="6" max="14"/>
      <direction angle="270" spread="60"/>
      <size variance="0.3"><key t="0" value="10"/><key t="1" value="2"/></size>
      <color><key t="0" value="#fff6c0"/><key t="1" value="#ffc040"/></color>
      <opacity><key t="0" value="0.9"/><key t="1" value="0"/></opacity>
    </layer>
"""),
    "PersHadBonus.pyro": effect("A last puff of sparkles when a worker's bonus ends.", "puff", 59, """\
    <layer texture="data/effects/particle.png" blend="add" max="20">
      <burst time="0" count="14"/>
      <shape type="circle" radius="6"/>
      <life min="0.3" max="0.5"/>
      <speed min="20" max="50"/>
      <direction angle="0" spread="360"/>
      <size><key t="0" value="12"/><key t="1" value="2"/></size>
      <color><key t="0" value="#fff6c0"/><key t="1" value="#ffa030"/></color>
      <opacity><key t="0" value="0.8"/><key t="1" value="0"/></opacity>
    </layer>
"""),
}


def make(out):
    home_icons(out)
    workers(out)
    for name, text in EFFECTS.items():
        out.text("data/data/Particles/" + name, text)
