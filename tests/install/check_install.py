"""cmake --install into a throwaway prefix: the tree a desktop needs, and the
installed game plays from there. check_install.py BUILD_DIR LIST_SOUNDS_TOOL"""

import os
import shutil
import subprocess
import sys
import tempfile

import installed


def main():
    build, tool = sys.argv[1], sys.argv[2]
    prefix = tempfile.mkdtemp(prefix="quillmarsh-prefix-")
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        command = installed.check_tree(prefix, "bin", installed.sound_files(tool))
        installed.check(command == os.path.join(prefix, "bin/quillmarsh"), "the entry runs " + command)
        installed.check_plays(command)
        installed.check_no_pack(command, prefix)
    except installed.Failure as e:
        print("FAIL install: %s" % e)
        return 1
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    print("ok install")
    return 0


if __name__ == "__main__":
    sys.exit(main())
