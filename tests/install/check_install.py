"""cmake --install into a throwaway prefix: the tree a desktop needs, and the
installed game plays from there. check_install.py BUILD_DIR LIST_SOUNDS_TOOL"""

import os
import shutil
import subprocess
import sys
import tempfile

import installed


def check_prefix(build, tool):
    prefix = tempfile.mkdtemp(prefix="quillmarsh-prefix-")
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        command = installed.check_tree(prefix, "bin", installed.sound_files(tool))
        installed.check(command == os.path.join(prefix, "bin/quillmarsh"), "the entry runs " + command)
        installed.check_plays(command)
        installed.check_no_pack(command, prefix)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(installed.main("install", lambda: check_prefix(sys.argv[1], sys.argv[2])))
