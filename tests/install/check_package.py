"""scripts/package's .deb: its dependencies as dpkg-shlibdeps found them,
lintian, and the game unpacked into a throwaway root, started by its menu
entry's command. check_package.py SOURCE_DIR WORK_DIR LIST_SOUNDS_TOOL"""

import os
import shutil
import subprocess
import sys

import installed
from installed import check

# What the program links (found by the tools: OpenAL Soft, SDL2, the speech
# service's client and Flite for spoken boxes) and the font it opens by path.
NEEDED = ("libc6", "libstdc++6", "libopenal1", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libspeechd2",
          "libflite1", "fonts-dejavu-core")
# Only the pack generator uses these; the pack itself is in the package.
BUILD_ONLY = ("ebur128", "samplerate")


def check_package(source, work, tool):
    root = os.path.join(work, "root")
    made = subprocess.run([os.path.join(source, "scripts/package")], capture_output=True, text=True,
                          env=dict(os.environ, QUILLMARSH_PACKAGE_DIR=work))
    check(made.returncode == 0, "scripts/package failed: " + made.stderr[-3000:])
    deb = made.stdout.strip().splitlines()[-1]
    print("package: " + deb)

    rc, depends = installed.run(["dpkg-deb", "-f", deb, "Depends"])
    print("Depends: " + depends)
    names = [d.strip().split(" ")[0] for d in depends.split(",")]
    for name in NEEDED:
        check(name in names, "%s is not among the dependencies" % name)
    check(not [n for n in names for b in BUILD_ONLY if b in n], "build-only libraries in Depends")

    rc, out = installed.run(["lintian", "--fail-on", "error,warning", "--display-info", deb])
    print("lintian --fail-on error,warning --display-info: rc %d\n%s" % (rc, out))
    check(rc == 0, "lintian found errors or warnings")

    shutil.rmtree(root, ignore_errors=True)
    try:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        prefix = os.path.join(root, "usr")
        command = installed.check_tree(prefix, "games", installed.sound_files(tool))
        check(command == "/usr/games/quillmarsh", "the entry runs " + command)
        installed.check_plays(root + command)
        installed.check_no_pack(root + command, prefix)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(installed.main("package", lambda: check_package(
        sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3])))
