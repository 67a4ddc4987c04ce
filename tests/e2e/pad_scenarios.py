"""End-to-end scenarios played from a gamepad alone. The program has no pad
to read under Xvfb, so a build with the tests attaches a virtual one (SDL's
virtual game controller) that plays a script (src/platform/sdl/test_pad.h):
what is tested is everything from SDL's game controller layer up, as a real
pad goes through it; not the kernel's or SDL's driver for a physical pad."""

import os
import tempfile
import time

from harness import Game
from scenarios import FAINT, THRESHOLD, check

# ms after the pad is attached (the program's start), SDL's control names.
LEVEL_FROM_THE_PAD = """
2500 a 1
2600 a 0
4000 leftx 12000
4060 leftx -12000
4120 leftx 0
4500 b 1
4600 b 0
6500 leftx 32767
8000 leftx 0
9800 righttrigger 32767
9900 righttrigger 0
10500 back 1
10600 back 0
"""


def pad_level(binary):
    """From the pad alone: A starts the game, B switches the locator on (on
    the right while facing north), the stick held right for 1.5 s turns the
    player half round (the locator then on the left), the right trigger
    fires once, and Back leaves for the menu."""
    fd, script = tempfile.mkstemp(prefix="quillmarsh-pad-", suffix=".txt")
    with os.fdopen(fd, "w") as f:
        f.write(LEVEL_FROM_THE_PAD)
    g = Game(binary, env_extra={"QUILLMARSH_TEST_PAD": script})
    try:
        g.wait_for_window()
        time.sleep(max(0.0, 11.5 - (time.monotonic() - g.started)))
        g.stop()
        tl = g.listen()
        names = ["sounds/zombie_level.wav", "sounds/locator_on.wav", "sounds/locator.wav",
                 "sounds/shotgun_fire.wav", "menu/mnuStartDemo.wav"]
        level = tl.first("sounds/zombie_level.wav", THRESHOLD)
        check(level is not None, "A on the pad started the game", g, names)
        loop = tl.first("sounds/locator.wav", FAINT, after=level)
        check(loop is not None, "B on the pad switched the locator on", g, names)
        north = tl.balance("sounds/locator.wav", loop + 0.2, loop + 0.8).mean()
        south = tl.balance("sounds/locator.wav", loop + 3.4, loop + 4.4).mean()
        check(north > 0.2, "facing north the locator is on the right (balance %.2f)" % north, g, names)
        check(south < -0.2, "after the stick it is on the left (balance %.2f)" % south, g, names)
        shots = [t for t in tl.onsets("sounds/shotgun_fire.wav", THRESHOLD) if t > loop]
        check(len(shots) == 1 and shots[0] > loop + 4.4, "one shot from the trigger: %s" % shots, g, names)
        menu = tl.first("menu/mnuStartDemo.wav", THRESHOLD, after=shots[0])
        check(menu is not None, "Back left the level for the menu", g, names)
    finally:
        g.stop()
        g.cleanup()
        os.remove(script)


SCENARIOS = {f.__name__: f for f in [pad_level]}
