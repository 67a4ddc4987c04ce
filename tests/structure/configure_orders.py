"""The build scripts in any order on one build folder: configures one scratch
folder as scripts/play does, then as scripts/test, scripts/bench and
QUILLMARSH_SANITIZE=1 scripts/test do, and as scripts/play again (CMake's
configure step only, through QUILLMARSH_CONFIGURE_ONLY), and checks that each
succeeds and leaves the settings that script builds with: above all, the
game's test hooks exactly when the tests are built. scripts/package is
configured in a folder of its own, as it always is.
Usage: configure_orders.py SOURCE_DIR"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

# What each script leaves: settings in the cache, and whether the game's
# sources are compiled with the test hooks and with the sanitizers.
PLAY = dict(QUILLMARSH_TESTS="OFF", QUILLMARSH_BENCH="OFF", QUILLMARSH_DESKTOP="OFF",
            QUILLMARSH_SANITIZE="OFF", CMAKE_BUILD_TYPE="RelWithDebInfo", hooks=False, sanitizers=False)
TEST = dict(PLAY, QUILLMARSH_TESTS="ON", QUILLMARSH_BENCH="ON", QUILLMARSH_DESKTOP="ON", hooks=True)
SANITIZED = dict(TEST, QUILLMARSH_SANITIZE="ON", sanitizers=True)
# scripts/bench turns the benchmarks on and leaves the tests as they were.
BENCH_AFTER_PLAY = dict(PLAY, QUILLMARSH_BENCH="ON", CMAKE_BUILD_TYPE="Release")
BENCH_AFTER_TEST = dict(TEST, CMAKE_BUILD_TYPE="Release")
PACKAGE = dict(QUILLMARSH_TESTS="OFF", QUILLMARSH_BENCH="OFF", QUILLMARSH_DESKTOP="ON",
               CMAKE_BUILD_TYPE="Release", hooks=False)

ORDER = [("play", {}, PLAY), ("test", {}, TEST), ("play", {}, PLAY), ("bench", {}, BENCH_AFTER_PLAY),
         ("test", {}, TEST), ("bench", {}, BENCH_AFTER_TEST), ("test", {"QUILLMARSH_SANITIZE": "1"}, SANITIZED),
         ("play", {}, PLAY)]


def cache(folder):
    values = {}
    with open(os.path.join(folder, "CMakeCache.txt")) as f:
        for line in f:
            if ":" in line and "=" in line and not line.startswith(("//", "#")):
                name, value = line.rstrip("\n").split("=", 1)
                values[name.split(":")[0]] = value
    return values


def game_compile_line(folder):
    """The compile command of one game source, from the configure's own record."""
    with open(os.path.join(folder, "compile_commands.json")) as f:
        for entry in json.load(f):
            if entry["file"].endswith("src/game/helpers.cpp"):
                return entry["command"]
    raise AssertionError("no compile command for src/game/helpers.cpp in " + folder)


def problems(folder, wanted):
    found = []
    values = cache(folder)
    for name, value in wanted.items():
        if name.isupper() and values.get(name) != value:
            found.append("%s is %r, not %r" % (name, values.get(name), value))
    line = game_compile_line(folder)
    if ("-DQUILLMARSH_TESTING" in line) != wanted["hooks"]:
        found.append("the test hooks are %s" % ("compiled in" if wanted["hooks"] else "missing"))
    if "sanitizers" in wanted and ("-fsanitize=" in line) != wanted["sanitizers"]:
        found.append("the sanitizers are %s" % ("on" if wanted["sanitizers"] else "off"))
    return found


def configure(source, script, env):
    r = subprocess.run([os.path.join(source, "scripts", script)], env=env, capture_output=True, text=True,
                       timeout=240)
    return r.returncode, (r.stdout + r.stderr).strip()


def main():
    source = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="quillmarsh-configure-")
    base = {k: v for k, v in os.environ.items()
            if k not in ("CMAKE_BUILD_TYPE", "QUILLMARSH_SANITIZE", "QUILLMARSH_DEPS")}
    base["QUILLMARSH_CONFIGURE_ONLY"] = "1"
    failures = []
    try:
        folder = os.path.join(scratch, "build")
        steps = []
        for script, extra, wanted in ORDER:
            steps.append(("QUILLMARSH_SANITIZE=1 " if extra else "") + "scripts/" + script)
            status, output = configure(source, script, dict(base, QUILLMARSH_BUILD_DIR=folder, **extra))
            if status != 0:
                failures.append("%s failed (%d): %s" % (" then ".join(steps), status, output[-1500:]))
                break
            failures += ["after %s: %s" % (" then ".join(steps), p) for p in problems(folder, wanted)]
        package = os.path.join(scratch, "package")
        status, output = configure(source, "package", dict(base, QUILLMARSH_PACKAGE_DIR=package))
        if status != 0:
            failures.append("scripts/package failed (%d): %s" % (status, output[-1500:]))
        else:
            failures += ["scripts/package: " + p for p in problems(package, PACKAGE)]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    if not failures:
        print("ok: %d configures in one folder, and the package's" % len(ORDER))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
