"""Compares a screenshot with a reference picture.

A pixel differs when one of its colour channels lies more than `tolerance`
outside the range the other picture has within `radius` pixels around it,
in either direction (so an edge that moved by a pixel is no difference, but
a line that is gone is). Masked rectangles (left, top, right, bottom) are
not compared: that is where animated and random things are. The pictures
match when few of the compared pixels differ over the whole screen and in
every tile of it, so a small missing label fails as well as a black frame.
"""

from PIL import Image, ImageChops, ImageDraw

RADIUS = 1
TOLERANCE = 40
TILE = 32
# Shares of the compared pixels that may differ.
MAX_SCREEN_SHARE = 0.003
MAX_TILE_SHARE = 0.12
# Tiles with a smaller share compared (mostly masked) are judged as part of
# the screen only.
MIN_TILE_SHARE = 0.25


class Result:
    def __init__(self, ok, reason, differing=None):
        self.ok = ok
        self.reason = reason
        self.differing = differing  # L picture, 255 where the pixels differ

    def __bool__(self):
        return self.ok


def mask_picture(size, masks, keep=()):
    """An L picture of `size`: 255 where pixels are compared, 0 where masked.
    The rectangles of keep are compared inside the masks, but for the masks
    that lie wholly within one of them."""
    picture = Image.new("L", size, 255)
    draw = ImageDraw.Draw(picture)

    def fill(rects, value):
        for left, top, right, bottom in rects:
            draw.rectangle((left, top, right - 1, bottom - 1), fill=value)

    def within(inner, outer):
        return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]

    fill(masks, 0)
    fill(keep, 255)
    fill([m for m in masks if any(within(m, k) for k in keep)], 0)
    return picture


def _spread(picture, pick):
    """Per channel, the lowest (pick = darker) or highest (lighter) value
    within RADIUS pixels: a separable rank filter, much faster than PIL's."""
    for dx, dy in ((1, 0), (0, 1)):
        line = picture
        for step in range(1, RADIUS + 1):
            line = pick(line, ImageChops.offset(picture, step * dx, step * dy))
            line = pick(line, ImageChops.offset(picture, -step * dx, -step * dy))
        picture = line
    return picture


def _outside(a, b, tolerance):
    """255 where a pixel of a lies outside the colour range of b near it."""
    low = _spread(b, ImageChops.darker)
    high = _spread(b, ImageChops.lighter)
    miss = ImageChops.lighter(ImageChops.subtract(low, a), ImageChops.subtract(a, high))
    r, g, bl = miss.split()
    worst = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    return worst.point(lambda v: 255 if v > tolerance else 0)


def compare(reference, shot, masks=(), keep=(), tolerance=TOLERANCE):
    if reference.size != shot.size:
        return Result(False, "the screen is %dx%d, the reference %dx%d" % (shot.size + reference.size))
    reference = reference.convert("RGB")
    shot = shot.convert("RGB")
    keep = mask_picture(reference.size, masks, keep)
    differing = ImageChops.lighter(_outside(shot, reference, tolerance), _outside(reference, shot, tolerance))
    differing = ImageChops.multiply(differing, keep)
    compared = keep.histogram()[255]
    count = differing.histogram()[255]
    if compared == 0:
        return Result(True, "nothing compared", differing)
    share = count / compared
    if share > MAX_SCREEN_SHARE:
        return Result(False, "%.2f%% of the screen differs" % (100 * share), differing)
    # Box averages per tile: the shares of compared and of differing pixels.
    kept = keep.reduce(TILE)
    bad = differing.reduce(TILE)
    for y in range(kept.size[1]):
        for x in range(kept.size[0]):
            k = kept.getpixel((x, y))
            if k < 255 * MIN_TILE_SHARE:
                continue
            share = bad.getpixel((x, y)) / k
            if share > MAX_TILE_SHARE:
                return Result(False, "%.0f%% of the tile at %d,%d differs" % (100 * share, x * TILE, y * TILE),
                              differing)
    return Result(True, "%.3f%% of the screen differs" % (100 * share), differing)


def difference_picture(shot, differing, masks, keep=()):
    """The screenshot dimmed to grey, differing pixels red, masked areas blue."""
    grey = shot.convert("L").point(lambda v: 64 + v // 3)
    out = Image.merge("RGB", (grey, grey, grey))
    masked = ImageChops.invert(mask_picture(shot.size, masks, keep))
    out.paste((40, 60, 140), (0, 0), masked)
    out.paste((255, 0, 0), (0, 0), differing)
    return out


def blank_masks(picture, masks, keep=()):
    """The picture with its masked areas painted flat, as the references are
    stored: a reader sees at once what is not compared."""
    out = picture.convert("RGB")
    out.paste((255, 0, 255), (0, 0), ImageChops.invert(mask_picture(out.size, masks, keep)))
    return out
