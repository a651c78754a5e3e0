"""The pictures of the front-end dialogs (difficulty, records, yes/no,
profiles, name entry, options) in data/data/menu/, in the look of the widget
gallery: parchment panels, green buttons, check boxes, a name field, slider
parts, medals and the profile list's row frames."""

import os

import gallery as g

ROOT = "data/data/menu"
PARCHMENT = (214, 190, 140)
INK = (92, 60, 28)


def pictures():
    """(path below ROOT, width, height, pixel function) of every picture."""
    out = []

    def add(name, w, h, pixel):
        out.append((name, w, h, pixel))

    add("dialog/panel.png", 460, 380, g.box(460, 380, 18, PARCHMENT, INK, 4))
    add("dialog/panel_big.png", 540, 380, g.box(540, 380, 18, PARCHMENT, INK, 4))
    add("dialog/question.png", 440, 240, g.box(440, 240, 16, PARCHMENT, INK, 4))
    for state, fill in (("normal", (70, 130, 80)), ("covered", (90, 160, 100)), ("pressed", (50, 100, 60)),
                        ("disabled", (130, 124, 110))):
        add("dialog/button_%s.png" % state, 160, 44, g.box(160, 44, 10, fill, (24, 40, 28)))
        add("dialog/button_small_%s.png" % state, 126, 44, g.box(126, 44, 10, fill, (24, 40, 28)))
    add("dialog/check_box.png", 28, 28, g.box(28, 28, 5, (240, 232, 210), INK))
    add("dialog/check_mark.png", 28, 28, g.tick(28, (40, 120, 40)))
    add("dialog/check_light.png", 28, 28, g.box(28, 28, 5, (255, 240, 160), (200, 170, 60)))
    add("dialog/check_disabled.png", 28, 28, g.box(28, 28, 5, (160, 150, 135), (100, 90, 80)))
    add("dialog/edit_bg.png", 300, 44, g.box(300, 44, 8, (250, 244, 228), INK))
    add("dialog/edit_cursor.png", 3, 30, lambda x, y: INK + (255,))
    add("dialog/slider_bg.png", 240, 14, g.box(240, 14, 7, (120, 90, 60), (70, 48, 24)))
    add("dialog/slider_track.png", 236, 10, g.box(236, 10, 5, (220, 170, 60), (150, 110, 30), 1))
    add("dialog/knob.png", 26, 26, g.disc(26, (240, 232, 210), INK))
    add("dialog/knob_light.png", 26, 26, g.disc(26, (255, 250, 200), (150, 130, 60)))
    add("dialog/knob_pressed.png", 26, 26, g.disc(26, (200, 190, 170), INK))
    for name, fill in (("goldPlace", (235, 190, 40)), ("silverPlace", (200, 200, 210)),
                       ("bronzePlace", (196, 120, 60))):
        add("RecordsMenu/%s.png" % name, 36, 36, g.disc(36, fill, INK))
    add("ProfileMenu/frame1.png", 380, 40, g.box(380, 40, 8, (232, 214, 172), (160, 130, 90)))
    add("ProfileMenu/frame2.png", 380, 40, g.box(380, 40, 8, (222, 200, 156), (160, 130, 90)))
    add("ProfileMenu/select.png", 380, 40, g.box(380, 40, 8, (250, 236, 180), (200, 150, 40), 3))
    return out


def make(out):
    for name, w, h, pixel in pictures():
        out.pixels(os.path.join(ROOT, name), w, h, pixel)
