"""End-to-end scenarios of the best game kept between runs."""

import os
import shutil
import tempfile
import time

from harness import Game
from scenarios import THRESHOLD, check, settle_menu, start_level


def best_game(binary):
    """A damaged record costs one line and nothing else: the game plays, a
    level left with Escape becomes the new record, and the next run's B in
    the menu speaks it."""
    data = tempfile.mkdtemp(prefix="quillmarsh-data-")
    record = os.path.join(data, "quillmarsh", "best-game")
    os.makedirs(os.path.dirname(record))
    with open(record, "wb") as f:
        f.write(b"quillmarsh best game 1\nlevel 9\nzom")  # cut short mid-save by an older writer
    g = Game(binary, env_extra={"XDG_DATA_HOME": data})
    try:
        start_level(g)
        g.key("Escape")
        time.sleep(1.0)
        g.stop()
        tl = g.listen()
        level = tl.first("sounds/zombie_level.wav", THRESHOLD)
        prompt = tl.first("menu/mnuStartDemo.wav", THRESHOLD, after=level)
        check(level is not None and prompt is not None, "the level, then the menu again", g)
        lines = [l for l in g.stderr().splitlines() if "best game" in l]
        check(len(lines) == 1 and "set aside" in lines[0], "one line about the damaged record: %s" % lines, g)
        check(os.path.exists(record + ".damaged"), "the damaged record set aside", g)
        with open(record) as f:
            kept = f.read()
        check("\nlevel 1\n" in kept and "\nzombies 0\n" in kept, "the game kept as the new best: %r" % kept, g)
    finally:
        g.stop()
        g.cleanup()

    words = ["sounds/learn/best.wav", "sounds/learn/summary_level.wav"]
    g = Game(binary, env_extra={"XDG_DATA_HOME": data}, heard_words=words)
    try:
        settle_menu(g)
        g.key("b")
        time.sleep(2.0)
        g.stop()
        tl = g.listen()
        best = tl.first("sounds/learn/best.wav", THRESHOLD)
        level_word = tl.first("sounds/learn/summary_level.wav", THRESHOLD, after=best or 0)
        check(best is not None and level_word is not None, "B speaks the best game from the last run", g, words)
        check("best game" not in g.stderr(), "the kept record read without a word: %s" % g.stderr(), g)
    finally:
        g.stop()
        g.cleanup()
        shutil.rmtree(data, ignore_errors=True)


SCENARIOS = {f.__name__: f for f in [best_game]}
