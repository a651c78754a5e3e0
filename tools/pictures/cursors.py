"""The picture cursors and the window icon: data/data/cursor.png (arrow,
tip at 9,7), data/data/menu/custom_cursors/hand.png (pointing hand,
fingertip at 5,2) and data/data/icon.png."""

from png_file import coverage


def inside(poly, x, y):
    """Even-odd rule."""
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        (xi, yi), (xj, yj) = poly[i], poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def outlined(shape, grow, fill, edge):
    """A shape filled with one colour inside a dark outline `grow` wide."""

    def near(x, y):
        return any(shape(x + dx, y + dy) for dx in (-grow, 0, grow) for dy in (-grow, 0, grow))

    def pixel(x, y):
        inner = coverage(shape, x, y)
        outer = coverage(near, x, y)
        if outer == 0:
            return (0, 0, 0, 0)
        # Fill over outline, both opaque where fully covered.
        r = fill[0] * inner + edge[0] * (1 - inner)
        g = fill[1] * inner + edge[1] * (1 - inner)
        b = fill[2] * inner + edge[2] * (1 - inner)
        return (int(r), int(g), int(b), int(round(255 * outer)))

    return pixel


ARROW = [(9, 7), (9, 27), (14, 22.5), (18, 30), (21, 28.5), (17, 21), (23.5, 21)]


def arrow(x, y):
    return inside(ARROW, x, y)


def hand(x, y):
    finger = 3.5 <= x <= 7.5 and 2 <= y <= 16
    tip = (x - 5.5) ** 2 + (y - 3.5) ** 2 <= 4.2
    palm = 3.5 <= x <= 18 and 12 <= y <= 24
    knuckles = any(cx - 2 <= x <= cx + 2 and 10.5 <= y <= 14 for cx in (9.5, 13.5, 17))
    thumb = inside([(3.5, 15), (0.8, 12.5), (0.2, 14.5), (3.5, 20)], x, y)
    return finger or tip or palm or knuckles or thumb


def icon(x, y):
    """A gold coin on a green shield: the game's emblem."""
    cx, cy = x + 0.5 - 32, y + 0.5 - 32
    shield = inside([(6, 6), (58, 6), (58, 34), (32, 60), (6, 34)], x + 0.5, y + 0.5)
    if not shield:
        return (0, 0, 0, 0)
    border = not inside([(10, 10), (54, 10), (54, 32), (32, 54), (10, 32)], x + 0.5, y + 0.5)
    if border:
        return (214, 168, 62, 255)
    d2 = cx * cx + (cy + 2) ** 2
    if d2 <= 14 * 14:
        shade = 1.0 - 0.25 * (d2 / (14 * 14))
        ring = d2 >= 11 * 11
        base = (200, 150, 40) if ring else (240, 196, 80)
        return tuple(int(c * shade) for c in base) + (255,)
    return (40, 110, 64, 255)


def make(out):
    out.pixels("data/data/cursor.png", 32, 32, outlined(arrow, 1.2, (250, 246, 230), (30, 24, 16)))
    out.pixels("data/data/menu/custom_cursors/hand.png", 32, 32, outlined(hand, 1.2, (250, 232, 200), (30, 24, 16)))
    out.pixels("data/data/icon.png", 64, 64, icon)

