"""The pictures of the widget gallery layout in data/data/menu/gallery/: a
panel with its hit mask, button states, check box, text edit and slider
parts, and the nine parts of two stretchable button frames. The dialogs
draw their parts with the same boxes, ticks and discs."""

import os

FOLDER = "data/data/menu/gallery"


def rounded(width, height, radius, x, y):
    """Whether pixel (x, y) lies inside a rectangle with rounded corners."""
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def box(width, height, radius, fill, edge, border=2):
    """A rounded box in fill, with an edge border pixels wide, lit from the top."""

    def pixel(x, y):
        if not rounded(width, height, radius, x, y):
            return (0, 0, 0, 0)
        inner = rounded(width - 2 * border, height - 2 * border, max(radius - border, 1), x - border, y - border)
        if not inner:
            return edge + (255,)
        light = 1.15 - 0.3 * y / height
        return tuple(min(255, int(c * light)) for c in fill) + (255,)

    return pixel


def tick(size, colour):
    """A check mark."""

    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        down = abs(v - (u + 0.25)) < 0.1 and 0.2 <= u <= 0.45
        up = abs(v - (1.15 - u)) < 0.1 and 0.4 <= u <= 0.85
        return colour + (255,) if down or up else (0, 0, 0, 0)

    return pixel


def disc(size, fill, edge):
    def pixel(x, y):
        d2 = (x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2
        r = size / 2 - 0.5
        if d2 > r * r:
            return (0, 0, 0, 0)
        return (edge if d2 > (r - 2) ** 2 else fill) + (255,)

    return pixel


PARTS = ["top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"]


def nine_parts(out, prefix, fill, edge):
    """The nine 8 x 8 parts of a frame cut from one 24 x 24 box, named
    prefix + part + ".png", for a frame tiled to any size."""
    whole = box(24, 24, 7, fill, edge)
    for i, part in enumerate(PARTS):
        ox, oy = 8 * (i % 3), 8 * (i // 3)
        out.pixels(os.path.join(FOLDER, prefix + part + ".png"), 8, 8, lambda x, y, ox=ox, oy=oy: whole(x + ox, y + oy))


def make(out):
    def write_png(name, width, height, pixel):
        out.pixels(os.path.join(FOLDER, name), width, height, pixel)

    panel = box(240, 140, 14, (52, 74, 120), (20, 28, 48))
    write_png("panel.png", 240, 140, panel)
    write_png("panel_alpha.png", 240, 140, lambda x, y: (255, 255, 255, panel(x, y)[3]))
    states = {
        "button_normal.png": (70, 130, 80),
        "button_covered.png": (90, 160, 100),
        "button_pressed.png": (50, 100, 60),
        "button_disabled.png": (110, 110, 110),
    }
    for name, fill in states.items():
        write_png(name, 160, 44, box(160, 44, 10, fill, (24, 40, 28)))
    write_png("check_box.png", 28, 28, box(28, 28, 5, (230, 226, 210), (60, 56, 48)))
    write_png("check_mark.png", 28, 28, tick(28, (40, 120, 40)))
    write_png("check_light.png", 28, 28, box(28, 28, 5, (255, 240, 160), (200, 170, 60)))
    write_png("check_disabled.png", 28, 28, box(28, 28, 5, (150, 150, 150), (90, 90, 90)))
    write_png("edit_bg.png", 220, 36, box(220, 36, 6, (245, 245, 240), (80, 80, 90)))
    write_png("edit_cursor.png", 2, 22, lambda x, y: (20, 20, 20, 255))
    write_png("slider_bg.png", 220, 12, box(220, 12, 6, (40, 40, 48), (20, 20, 24)))
    write_png("slider_track.png", 216, 8, box(216, 8, 4, (220, 170, 60), (150, 110, 30), 1))
    write_png("knob.png", 24, 24, disc(24, (230, 230, 230), (90, 90, 90)))
    write_png("knob_light.png", 24, 24, disc(24, (255, 250, 200), (150, 130, 60)))
    write_png("knob_pressed.png", 24, 24, disc(24, (190, 190, 190), (60, 60, 60)))
    nine_parts(out, "frame_normal_", (120, 90, 150), (40, 28, 56))
    nine_parts(out, "frame_pressed_", (90, 66, 115), (40, 28, 56))
