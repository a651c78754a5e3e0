"""Walks the running game through its first screens with xdotool and
compares each with its reference picture (started by screens.sh, which
has the usage).

Each step waits until the screen matches its reference, then gives the
input that leads to the next one. Masks cover what moves on its own or at
random: the self-playing level behind the main menu, the logo's shine,
the text cursor, the campaign map (new levels add points to it), the
loading screen's hint, the goat and the clock of level1. A bird of the
main menu that flies over a compared part is waited out.

With --update each step instead waits until the screen holds still
outside its masks and writes it as the new reference, masked areas
painted magenta.
"""

import os
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageGrab

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_compare  # noqa: E402

STEP_TIMEOUT = 90.0   # seconds; a sanitizer build on a loaded machine is slow
POLL = 0.25

# The logo's bar with its shine, at the top of the main menu.
MENU_LOGO = (374, 40, 898, 208)
# The level playing behind the menu: left and right of the board and below it.
MENU_LEVEL = [(290, 208, 494, 768), (776, 208, 1070, 768), (494, 710, 776, 768)]
# The name entry over it, and the blinking cursor in its text field.
NAME_DIALOG = [(464, 265, 904, 505)]
NAME_CURSOR = (538, 354, 560, 398)
# The goat of level1 grazes to and fro from the start, the world paused or
# not.
GOAT = (880, 130, 1195, 270)
# Logs on the ground flash now and then; the greeting stops the level, so
# it may stop them lit.
LOGS = (636, 620, 704, 672)


class Step:
    def __init__(self, name, masks, inputs, settle=2.0, keep=()):
        self.name = name
        self.masks = masks
        self.keep = keep        # rectangles compared even inside the masks
        self.inputs = inputs    # xdotool argument lists, given after the match
        self.settle = settle    # with --update: wait this long first


def click(x, y):
    return [["mousemove", str(x), str(y)], ["sleep", "0.3"], ["click", "1"]]


STEPS = [
    Step("splash_logo", [], click(683, 384), settle=1.0),
    Step("splash_landscape", [], click(683, 384), settle=1.0),
    # The first start asks for the player's name over the main menu, once
    # the menu level has loaded.
    Step("name_entry", [MENU_LOGO, *MENU_LEVEL, NAME_CURSOR],
         [["type", "--delay", "120", "Ada"], ["sleep", "0.5"], ["key", "Return"]], settle=20.0,
         keep=NAME_DIALOG),
    Step("main_menu", [MENU_LOGO, *MENU_LEVEL], click(635, 321)),
    # No difficulty chosen yet: Play asks for one first.
    Step("difficulty", [MENU_LOGO, *MENU_LEVEL], click(607, 318) + [["sleep", "0.5"]] + click(683, 513),
         keep=[(454, 195, 914, 575)]),
    # Only the frame and the buttons: the campaign's levels add points and
    # may redraw the island.
    Step("campaign_map", [(88, 18, 1280, 750)], click(1089, 715),
         keep=[(369, 697, 521, 735), (1013, 697, 1165, 735)]),
    # Level1's comic: the map behind it is masked.
    Step("comic", [(0, 0, 1366, 84), (0, 686, 1366, 768), (0, 84, 232, 686), (1134, 84, 1366, 686)],
         click(683, 643)),
    # The logo's shine and the hint, one of several at random.
    Step("loading", [(448, 258, 920, 412), (0, 620, 1366, 668)], click(683, 600)),
    Step("goals", [GOAT], click(683, 609)),
    # The level waits for a first click before its clock runs.
    Step("level", [GOAT], click(800, 200)),
    # Its clock runs now.
    Step("greeting", [GOAT, LOGS, (68, 0, 168, 98)], []),
]


def grab():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def give(inputs):
    for args in inputs:
        if args[0] == "sleep":
            time.sleep(float(args[1]))
        else:
            subprocess.run(["xdotool", *args], check=True)


def wait_for(step, reference, pid, work):
    """The screenshot that matched, or None after saving the last one and
    its difference picture; and how much differed."""
    deadline = time.monotonic() + STEP_TIMEOUT
    while True:
        shot = grab()
        result = screen_compare.compare(reference, shot, step.masks, step.keep)
        if result:
            return shot, result.reason
        if time.monotonic() > deadline or not alive(pid):
            why = "the game ended" if not alive(pid) else "no match within %.0f s" % STEP_TIMEOUT
            shot.save(os.path.join(work, step.name + ".png"))
            if result.differing is not None:
                screen_compare.difference_picture(shot, result.differing, step.masks, step.keep).save(
                    os.path.join(work, step.name + ".diff.png"))
            print("%s: %s; last: %s" % (step.name, why, result.reason))
            return None, result.reason
        time.sleep(POLL)


def wait_still(step, pid, previous):
    """A screenshot after which the screen stayed the same outside the
    masks for half a second and which differs from the previous step's,
    and the picture of what moved before it settled."""
    time.sleep(step.settle)
    moved = None
    last = grab()
    deadline = time.monotonic() + STEP_TIMEOUT
    while time.monotonic() < deadline and alive(pid):
        time.sleep(0.5)
        shot = grab()
        result = screen_compare.compare(last, shot, step.masks, step.keep)
        if result and (previous is None or not screen_compare.compare(previous, shot, step.masks, step.keep)):
            return shot, moved
        if not result:
            moved = result.differing if moved is None else ImageChops.lighter(moved, result.differing)
        last = shot
    return None, moved


def run_update(pid, references):
    previous = None
    for step in STEPS:
        shot, moved = wait_still(step, pid, previous)
        if shot is None:
            print("%s: the screen did not hold still; what moved: /tmp/%s.moved.png" % (step.name, step.name))
            if moved is not None:
                moved.save("/tmp/%s.moved.png" % step.name)
            return 1
        screen_compare.blank_masks(shot, step.masks, step.keep).save(os.path.join(references, step.name + ".png"),
                                                          optimize=True)
        print("%s: written" % step.name)
        previous = shot
        give(step.inputs)
    return 0


def run_compare(pid, references, keep):
    work = keep + ".new"
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(keep, ignore_errors=True)
    os.makedirs(work)
    for step in STEPS:
        reference = Image.open(os.path.join(references, step.name + ".png")).convert("RGB")
        started = time.monotonic()
        shot, how = wait_for(step, reference, pid, work)
        if shot is None:
            os.rename(work, keep)
            print("screenshots of this run and the difference picture (red: differs, blue: masked) kept in " + keep)
            return 1
        shot.save(os.path.join(work, step.name + ".png"))
        print("%s: matched after %.1f s (%s)" % (step.name, time.monotonic() - started, how))
        give(step.inputs)
    shutil.rmtree(work)
    return 0


def main(argv):
    pid, references, keep = int(argv[1]), argv[2], argv[3]
    if len(argv) > 4 and argv[4] == "--update":
        return run_update(pid, references)
    return run_compare(pid, references, keep)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
