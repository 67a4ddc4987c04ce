"""A private Xvfb on a free display, for the end-to-end tests and the
benchmarks."""

import os
import subprocess


class XServer:
    def __init__(self, args=()):
        """args: more of Xvfb's options (a font path, say)."""
        read_fd, write_fd = os.pipe()
        # -noreset: without it the server starts over each time its last
        # client leaves, and a client connecting just then (the game, after
        # the first xdotool has looked for its window) finds no display.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset", *args],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        stop_process(self.proc)


def stop_process(proc, timeout=5):
    """SIGTERM, then SIGKILL if it has not ended within `timeout` seconds."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
