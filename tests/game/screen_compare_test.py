"""The screenshot comparer tells a screen that only moved where it moves on
its own, or by a pixel, from one that is broken: on a small made-up screen
and on the committed references of the game's screens."""

import os
import sys
import unittest

try:
    from PIL import Image, ImageDraw
except ImportError:
    print("python3 with PIL is missing: skipped")
    sys.exit(77)

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import screen_compare  # noqa: E402
import screens  # noqa: E402

SIZE = (320, 192)
ANIMATION = (0, 0, 64, 192)     # masked: a sprite walks there
PANEL = (112, 40, 272, 152)


def screen(sprite_x=16, shift=0, panel=True, labels=3, mark=True, dialog=False, noise=0):
    """A small screen: a gradient background, a sprite in the masked strip,
    a panel with lines of text and a small mark (in one tile of the
    comparer), and maybe a dialog over the strip."""
    picture = Image.new("RGB", SIZE)
    draw = ImageDraw.Draw(picture)
    for y in range(SIZE[1]):
        draw.line((0, y, SIZE[0], y), fill=(60 + y // 2, 120, 200 - y // 2))
    draw.rectangle((sprite_x, 90, sprite_x + 15, 105), fill=(250, 250, 250))
    if panel:
        left, top, right, bottom = (v + shift for v in PANEL)
        draw.rectangle((left, top, right, bottom), fill=(200, 170, 120), outline=(80, 50, 20), width=3)
        for i in range(labels):
            y = top + 20 + 28 * i
            draw.rectangle((left + 24, y, right - 24, y + 7), fill=(40, 30, 20))
        if mark:
            draw.rectangle((left + 120, top + 60, left + 131, top + 71), fill=(150, 20, 20))
    if dialog:
        draw.rectangle((8, 8, 56, 40), fill=(240, 220, 160), outline=(80, 50, 20), width=2)
    if noise:
        picture = picture.point(lambda v: min(255, v + noise))
    return picture


class Comparer(unittest.TestCase):
    def test_cases(self):
        reference = screen()
        with_dialog = screen(dialog=True)
        cases = [
            ("the same screen", reference, screen(), [ANIMATION], (), True),
            ("the animation moved within its mask", reference, screen(sprite_x=40), [ANIMATION], (), True),
            ("everything a pixel further right", reference, screen(shift=1), [ANIMATION], (), True),
            ("slightly brighter colours", reference, screen(noise=12), [ANIMATION], (), True),
            ("the animation moved where nothing is masked", reference, screen(sprite_x=40), [], (), False),
            ("a black frame", reference, Image.new("RGB", SIZE), [ANIMATION], (), False),
            ("the panel is missing", reference, screen(panel=False), [ANIMATION], (), False),
            ("one label of the panel is missing", reference, screen(labels=2), [ANIMATION], (), False),
            ("only a small mark is missing", reference, screen(mark=False), [ANIMATION], (), False),
            ("the panel moved by a few pixels", reference, screen(shift=4), [ANIMATION], (), False),
            ("another resolution", reference, screen().resize((256, 160)), [ANIMATION], (), False),
            ("a dialog over the masked strip", with_dialog, screen(dialog=True, sprite_x=40), [ANIMATION],
             [(8, 8, 57, 41)], True),
            ("that dialog is missing", with_dialog, screen(), [ANIMATION], [(8, 8, 57, 41)], False),
        ]
        for name, ref, shot, masks, keep, expected in cases:
            with self.subTest(name):
                result = screen_compare.compare(ref, shot, masks, keep)
                self.assertEqual(expected, bool(result), result.reason)

    def test_the_difference_picture_marks_what_differs_and_what_is_masked(self):
        result = screen_compare.compare(screen(), screen(panel=False), [ANIMATION])
        self.assertFalse(result)
        diff = screen_compare.difference_picture(screen(panel=False), result.differing, [ANIMATION])
        self.assertEqual((255, 0, 0), diff.getpixel((PANEL[0] + 1, PANEL[1] + 1)))
        self.assertEqual((40, 60, 140), diff.getpixel((10, 10)))
        grey = diff.getpixel((300, 10))
        self.assertTrue(grey[0] == grey[1] == grey[2], grey)

    def test_a_mask_inside_a_kept_rectangle_stays_masked(self):
        keep = screen_compare.mask_picture(SIZE, [ANIMATION, (20, 20, 30, 30)], [(10, 10, 50, 50)])
        self.assertEqual(255, keep.getpixel((12, 12)))
        self.assertEqual(0, keep.getpixel((25, 25)))
        self.assertEqual(0, keep.getpixel((5, 100)))
        self.assertEqual(255, keep.getpixel((100, 100)))


class GameScreens(unittest.TestCase):
    """The level with its HUD, and the tutorial's greeting over it."""

    def load(self, name):
        step = next(step for step in screens.STEPS if step.name == name)
        picture = Image.open(os.path.join(here, "reference", name + ".png")).convert("RGB")
        return picture, step

    def test_cases(self):
        level, level_step = self.load("level")
        greeting, greeting_step = self.load("greeting")
        no_hud = level.copy()
        no_hud.paste(level.crop((0, 300, 1366, 400)), (0, 0))
        scribbled = level.copy()
        draw = ImageDraw.Draw(scribbled)
        for left, top, right, bottom in level_step.masks:
            draw.rectangle((left, top, right - 1, bottom - 1), fill=(20, 200, 20))
        cases = [
            ("the level", level, level, level_step, True),
            ("the level a pixel further down", level, level.crop((0, -1, 1366, 767)), level_step, True),
            ("something else where the level is masked", level, scribbled, level_step, True),
            ("the level without its HUD", level, no_hud, level_step, False),
            ("the level in a black window", level, Image.new("RGB", level.size), level_step, False),
            ("the greeting", greeting, greeting, greeting_step, True),
            ("the level without the greeting", greeting, level, greeting_step, False),
        ]
        for name, reference, shot, step, expected in cases:
            with self.subTest(name):
                result = screen_compare.compare(reference, shot, step.masks, step.keep)
                self.assertEqual(expected, bool(result), result.reason)


if __name__ == "__main__":
    unittest.main()
