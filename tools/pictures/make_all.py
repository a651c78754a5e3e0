#!/usr/bin/env python3
"""Draws every picture of the demo data, one family module each: selector
rings and icons, goods, buildings, home icons and workers with their click
masks and animation files, cursors, logo, effects, scene layers, the widget
gallery, dialogs, comics and the levels' grounds. Run from the repository root:
gallery, dialogs, comics and the level scrolls. Run from the repository root:

    python3 tools/pictures/make_all.py            write the files
    python3 tools/pictures/make_all.py --check    list files that differ from
                                                  what the tool makes (exit 1)
    python3 tools/pictures/make_all.py --sheet F  also write a contact sheet F

The output is the same on every run."""

import os
import sys

try:
    import PIL  # noqa: F401
except ImportError:
    # Debian's python3-pil serves the system interpreter; a private Python
    # first on PATH lacks it.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import animals  # noqa: E402
import birds  # noqa: E402
import bonus  # noqa: E402
import buildings  # noqa: E402
import campaign  # noqa: E402
import comics  # noqa: E402
import cursors  # noqa: E402
import dialogs  # noqa: E402
import effects  # noqa: E402
import finds  # noqa: E402
import gallery  # noqa: E402
import goods  # noqa: E402
import grounds  # noqa: E402
import hud  # noqa: E402
import layers  # noqa: E402
import logo  # noqa: E402
import main_menu  # noqa: E402
import map as map_pictures  # noqa: E402
import marks  # noqa: E402
import menus  # noqa: E402
import people  # noqa: E402
import port  # noqa: E402
import scrolls  # noqa: E402
import trade  # noqa: E402
import tutorial  # noqa: E402
import workshops  # noqa: E402
from style import Output  # noqa: E402

FAMILIES = [
    marks, goods, buildings, workshops, campaign, people, cursors, logo, gallery, dialogs, effects, layers, comics,
    grounds, bonus, hud, menus, map_pictures, scrolls, birds, main_menu, tutorial, trade, port, finds,
    animals,
]


def contact_sheet(root, files, path):
    from PIL import Image, ImageDraw

    pics = [f for f in files if f.endswith(".png")]
    images = [Image.open(os.path.join(root, f)).convert("RGBA") for f in pics]
    width, x, y, row = 1400, 0, 0, 0
    places = []
    for im in images:
        if x + im.width > width:
            x, y, row = 0, y + row + 6, 0
        places.append((x, y))
        x += im.width + 6
        row = max(row, im.height)
    sheet = Image.new("RGBA", (width, y + row + 6), (122, 160, 92, 255))
    checker = ImageDraw.Draw(sheet)
    for ty in range(0, sheet.height, 64):
        for tx in range(0, width, 64):
            if (tx + ty) // 64 % 2:
                checker.rectangle([tx, ty, tx + 63, ty + 63], fill=(132, 170, 100, 255))
    for im, (px, py) in zip(images, places):
        sheet.alpha_composite(im, (px, py))
    sheet.save(path)


def main(argv):
    check = "--check" in argv
    root = os.getcwd()
    out = Output(root, check=check)
    for family in FAMILIES:
        family.make(out)
    if "--sheet" in argv:
        contact_sheet(root, out.written, argv[argv.index("--sheet") + 1])
    if check:
        for rel in out.differ:
            print("differs from the picture tool's output: " + rel)
        if out.differ:
            print("%d of %d files differ; run python3 tools/pictures/make_all.py" % (len(out.differ), len(out.written)))
            return 1
        print("%d files are what the picture tool makes" % len(out.written))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
