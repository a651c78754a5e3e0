"""The shared look of the game-world pictures: one palette, dark outlines
round every silhouette, soft top-left light, a blurred drop shadow, and
drawing at SS times the final size, box-filtered down for smooth edges.

A Canvas takes coordinates in final pixels; everything it draws lands on a
supersampled RGBA image that `finish` shades, outlines, shadows and reduces.
Pictures go through `Output`, which writes them (or, when checking, compares
them with the committed files)."""

import io
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from png_file import encode_png

SS = 4  # supersampling factor

# One palette for the whole game, matching the cursors, the emblem and the
# menu gallery: warm browns, gold, leaf green, slate blue, cream highlights.
P = {
    "ink": (30, 24, 16),
    "cream": (250, 246, 230),
    "paper": (238, 226, 196),
    "gold": (240, 196, 80),
    "gold_dark": (200, 150, 40),
    "gold_edge": (214, 168, 62),
    "amber": (236, 150, 36),
    "amber_dark": (178, 92, 20),
    "green": (40, 110, 64),
    "leaf": (92, 160, 72),
    "leaf_light": (150, 200, 96),
    "grass": (120, 170, 80),
    "red": (196, 64, 48),
    "red_dark": (140, 40, 32),
    "roof": (178, 72, 48),
    "blue": (52, 74, 120),
    "sky": (110, 160, 210),
    "wood": (150, 100, 56),
    "wood_dark": (104, 66, 36),
    "wood_light": (196, 146, 88),
    "plank": (176, 128, 76),
    "stone": (150, 146, 136),
    "stone_dark": (104, 100, 94),
    "stone_light": (196, 192, 180),
    "wall": (226, 204, 160),
    "wall_dark": (186, 160, 116),
    "straw": (226, 190, 96),
    "wheat": (232, 196, 100),
    "flour": (244, 238, 222),
    "bread": (204, 136, 60),
    "apple": (206, 56, 44),
    "skin": (240, 196, 150),
    "hair": (92, 58, 30),
    "hair_w": (150, 70, 36),
    "shirt": (70, 120, 170),
    "trousers": (90, 70, 52),
    "dress": (170, 70, 90),
    "apron": (236, 226, 200),
    "clay": (196, 110, 64),
    "grape": (112, 52, 120),
    "olive": (110, 120, 50),
    "wine": (130, 30, 50),
    "oil": (220, 180, 40),
    "grey": (128, 128, 128),
    "white": (255, 255, 255),
    "ok": (84, 196, 72),
    "wrong": (220, 56, 40),
    "busy": (240, 176, 40),
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t=0.3):
    return mix(c, (255, 255, 255), t)


def darker(c, t=0.3):
    return mix(c, (0, 0, 0), t)


def shift(box, ox, oy):
    return [box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy]


_DOWN = Image.linear_gradient("L")
_ACROSS = _DOWN.rotate(90)


def dilate(mask, r):
    """Grows a mask by r pixels (a square reach, done row then column)."""
    out = mask
    for dx in range(1, r + 1):
        out = ImageChops.lighter(out, ImageChops.lighter(shifted(mask, dx, 0), shifted(mask, -dx, 0)))
    rows = out
    for dy in range(1, r + 1):
        out = ImageChops.lighter(out, ImageChops.lighter(shifted(rows, 0, dy), shifted(rows, 0, -dy)))
    return out


def shifted(mask, dx, dy):
    """The mask moved by (dx, dy), emptied where it came from (no wrap)."""
    out = Image.new("L", mask.size, 0)
    out.paste(mask, (dx, dy))
    return out


class Canvas:
    """A picture being drawn: width x height final pixels."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.img = Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.img)
        self.light = True

    # -- coordinates -------------------------------------------------------
    @staticmethod
    def _pts(points):
        return [(x * SS, y * SS) for x, y in points]

    @staticmethod
    def _c(colour, alpha=255):
        return tuple(colour[:3]) + (alpha,)

    # -- primitives ----------------------------------------------------------
    def _shaded(self, mask_draw, box, colour, alpha):
        """Fills a shape given by mask_draw(draw) with colour, lighter at the
        top-left of box and darker at its bottom-right."""
        colour = self._c(colour, alpha)
        if not self.light:
            mask_draw(self.draw, colour, 0, 0)
            return
        x0, y0, x1, y1 = [int(v * SS) for v in box]
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(max(x1, x0 + 1), self.img.width), min(max(y1, y0 + 1), self.img.height)
        if x1 <= x0 or y1 <= y0:
            return
        w, h = x1 - x0, y1 - y0
        mask = Image.new("L", (w, h), 0)
        mask_draw(ImageDraw.Draw(mask), alpha, x0, y0)
        # A diagonal light ramp: 1.18 at the top-left down to 0.82.
        ramp = ImageChops.add(_DOWN.resize((w, h), Image.NEAREST), _ACROSS.resize((w, h), Image.NEAREST), scale=2)
        lit = Image.new("RGB", (w, h), lighter(colour[:3], 0.18))
        dark = Image.new("RGB", (w, h), darker(colour[:3], 0.18))
        fill = Image.composite(dark, lit, ramp)
        patch = fill.convert("RGBA")
        patch.putalpha(mask)
        self.img.alpha_composite(patch, (x0, y0))

    def poly(self, points, colour, alpha=255, edge=None, width=0.8):
        pts = self._pts(points)
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self._shaded(lambda d, c, ox, oy: d.polygon([(x - ox, y - oy) for x, y in pts], fill=c), (min(xs), min(ys), max(xs), max(ys)), colour, alpha)
        if edge is not None:
            self.outline(points, edge, width, closed=True)

    def rect(self, x0, y0, x1, y1, colour, alpha=255, edge=None, width=0.8, radius=0):
        box = [x0 * SS, y0 * SS, x1 * SS, y1 * SS]
        if radius:
            self._shaded(lambda d, c, ox, oy: d.rounded_rectangle(shift(box, ox, oy), radius * SS, fill=c), (x0, y0, x1, y1), colour, alpha)
            if edge is not None:
                self.draw.rounded_rectangle(box, radius * SS, outline=self._c(edge), width=max(1, int(width * SS)))
            return
        self._shaded(lambda d, c, ox, oy: d.rectangle(shift(box, ox, oy), fill=c), (x0, y0, x1, y1), colour, alpha)
        if edge is not None:
            self.outline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], edge, width, closed=True)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=255, edge=None, width=0.8):
        box = [(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS]
        self._shaded(lambda d, c, ox, oy: d.ellipse(shift(box, ox, oy), fill=c), (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)
        if edge is not None:
            self.draw.ellipse(box, outline=self._c(edge), width=max(1, int(width * SS)))

    def ring(self, cx, cy, rx, ry, colour, width, alpha=255):
        box = [(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS]
        self.draw.ellipse(box, outline=self._c(colour, alpha), width=max(1, int(width * SS)))

    def arc(self, cx, cy, rx, ry, start, end, colour, width, alpha=255):
        box = [(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS]
        self.draw.arc(box, start, end, fill=self._c(colour, alpha), width=max(1, int(width * SS)))

    def line(self, points, colour, width, alpha=255, round_ends=True):
        """A thick line with round joints and ends (limbs, poles, ropes)."""
        pts = self._pts(points)
        c = self._c(colour, alpha)
        wpx = max(1, int(round(width * SS)))
        self.draw.line(pts, fill=c, width=wpx, joint="curve")
        if round_ends:
            r = wpx / 2
            for x, y in (pts[0], pts[-1]):
                self.draw.ellipse([x - r, y - r, x + r, y + r], fill=c)

    def outline(self, points, colour, width, closed=False):
        pts = self._pts(points)
        if closed:
            pts = pts + [pts[0]]
        self.draw.line(pts, fill=self._c(colour), width=max(1, int(round(width * SS))), joint="curve")

    def star(self, cx, cy, r, colour, edge=None, points=5, inner=0.45):
        pts = []
        for i in range(points * 2):
            a = -math.pi / 2 + i * math.pi / points
            rr = r if i % 2 == 0 else r * inner
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, colour, edge=edge)

    def paste(self, other, x, y):
        """Draws another canvas (unfinished) onto this one at (x, y)."""
        self.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))

    # -- finishing -----------------------------------------------------------
    def finish(self, outline=1.4, shadow=True, ghost=None, grey=False):
        """The final picture: a dark outline `outline` px wide round the
        silhouette, a soft shadow cast down-right, reduced to final size.
        ghost (0..1) makes a translucent pale preview; grey drains colour."""
        img = self.img
        alpha = img.getchannel("A")
        if outline:
            grow = int(round(outline * SS)) | 1
            halo = dilate(alpha, max(1, grow // 2))
            edge = Image.new("RGBA", img.size, P["ink"] + (0,))
            edge.putalpha(halo)
            edge.alpha_composite(img)
            img = edge
        if grey:
            a = img.getchannel("A")
            g = img.convert("L").point(lambda v: 90 + v * 0.55).convert("RGBA")
            g.putalpha(a)
            img = g
        if ghost is not None:
            a = img.getchannel("A").point(lambda v: int(v * ghost))
            pale = Image.blend(img.convert("RGB"), Image.new("RGB", img.size, (255, 255, 255)), 0.45).convert("RGBA")
            pale.putalpha(a)
            img = pale
        if shadow:
            a = img.getchannel("A")
            sh = a.point(lambda v: int(v * 0.38)).filter(ImageFilter.GaussianBlur(1.5 * SS))
            layer = Image.new("RGBA", img.size, (20, 16, 10, 0))
            layer.putalpha(shifted(sh, int(2 * SS), int(2 * SS)))
            layer.alpha_composite(img)
            img = layer
        small = img.convert("RGBa").reduce(SS).convert("RGBA")
        return small


class Output:
    """Writes pictures and data files under the repository root, or checks
    them: in check mode nothing is written and every differing or missing
    file is listed."""

    def __init__(self, root, check=False):
        self.root = root
        self.check = check
        self.written = []
        self.differ = []

    def _put(self, rel, data):
        path = os.path.join(self.root, rel)
        self.written.append(rel)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return
        except OSError:
            pass
        if self.check:
            self.differ.append(rel)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def png(self, rel, image, mask_cell=0):
        """Saves an RGBA picture as a 256-colour PNG with transparency; with
        mask_cell, also its click mask (same name, extension .mask) made from
        the picture's alpha."""
        buf = io.BytesIO()
        image.quantize(256, method=Image.Quantize.FASTOCTREE).save(buf, "PNG", optimize=True)
        self._put(rel, buf.getvalue())
        if mask_cell:
            self._put(os.path.splitext(rel)[0] + ".mask", click_mask(image, mask_cell))

    def pixels(self, rel, width, height, pixel):
        """Saves a picture drawn pixel by pixel, pixel(x, y) giving
        (r, g, b, a), as a full RGBA PNG."""
        self._put(rel, encode_png(width, height, pixel))

    def text(self, rel, text):
        self._put(rel, text.encode("utf-8"))

    def raw(self, rel, data):
        """Saves a file already encoded (a JPEG picture)."""
        self._put(rel, data)
    def jpeg(self, rel, image, quality=90):
        """Saves a picture without transparency as a JPEG file."""
        buf = io.BytesIO()
        image.convert("RGB").save(buf, "JPEG", quality=quality)
        self._put(rel, buf.getvalue())


def click_mask(image, cell):
    """The hit mask of a picture: width and height in cells, the cell size,
    then one bit per cell (row by row, least significant bit first); a cell
    is clickable when a quarter of its pixels are mostly opaque."""
    w, h = image.size
    cw, chh = (w + cell - 1) // cell, (h + cell - 1) // cell
    if cw > 255 or chh > 255:
        raise ValueError("picture too large for cells of %d px" % cell)
    alpha = image.getchannel("A")
    # A ghosted picture (a building not built yet) is clicked where it
    # shows: "mostly opaque" is measured against its own strongest alpha.
    limit = max(1, min(128, (alpha.getextrema()[1] + 1) // 2))
    solid = alpha.point(lambda v: 255 if v >= limit else 0)
    # The share of solid pixels per cell, by box-reducing a padded copy.
    padded = Image.new("L", (cw * cell, chh * cell), 0)
    padded.paste(solid, (0, 0))
    share = padded.reduce(cell)
    bits = bytearray((cw * chh + 7) // 8)
    data = share.tobytes()
    for e, v in enumerate(data):
        if v >= 64:
            bits[e // 8] |= 1 << (e % 8)
    return bytes([cw, chh, cell]) + bytes(bits)
