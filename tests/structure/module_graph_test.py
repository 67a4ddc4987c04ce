#!/usr/bin/env python3
# scripts/module-graph on copies of src/ with one fault planted in each: an
# include that runs up the layers, a cycle within one layer, a folder that
# belongs to no layer. Each must fail and name the fault; the copy untouched
# must pass.
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "module-graph")

# (what is planted, file under src/ and the line added to it, or None, and
# the words the failure must print)
CASES = [
    ("nothing", None, None, "none upward"),
    ("upward include", "audio/placement.cpp", '#include "menu/main_menu.h"',
     "upward include: audio/placement (audio, input) includes menu/main_menu (places)"),
    ("shared state reaching up", "shell/game_state.h", '#include "game/ammo.h"',
     "upward include: shell/game_state (shared) includes game/ammo (gameplay)"),
    ("cycle within a layer", "audio/sound_files.h", '#include "audio/learn_files.h"',
     "include cycle of 2 modules: audio/learn_files audio/sound_files"),
    ("folder of no layer", "extra/stray.h", '#include "shell/game_state.h"',
     "extra/stray belongs to no layer"),
]


def run(src):
    result = subprocess.run([sys.executable, SCRIPT, "--quiet", src],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name, path, line, expected in CASES:
            src = os.path.join(scratch, name.replace(" ", "_"))
            shutil.copytree(os.path.join(ROOT, "src"), src)
            if path:
                target = os.path.join(src, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "a", encoding="utf-8") as f:
                    f.write("\n" + line + "\n")
            code, output = run(src)
            wanted = 0 if path is None else 1
            if code != wanted or expected not in output:
                print(f"FAIL {name}: exit {code} (wanted {wanted}), output:\n{output}")
                failures += 1
            else:
                print(f"ok   {name}: {expected}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
