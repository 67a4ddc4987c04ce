"""The status window as a player sees it: shrunk to its title strip at the
start, then enlarged by the player (the game must keep that size) to show
the figures and the radar. Without a window manager, and under a real one
that frames the window and publishes its frame (openbox)."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import time

import numpy as np

from harness import Game, wait_until
from scenarios import check, settle_menu
from xserver import stop_process

SHRUNK = (210, 31)        # the outer size the game asks for, in pixels: the title strip
ENLARGED = (640, 640)     # what the player drags it to
# The radar's yellow square (x, y, width, height) with the player at the
# field's centre, cell (25, 25): 200 twips a cell, 15 twips a pixel, 195 twips wide.
PLAYER_MARK = (333, 333, 13, 13)
YELLOW = (255, 255, 0)


class WindowManager:
    """openbox on the test's X server, with no settings of the machine's user."""

    def __init__(self, env):
        self.home = tempfile.mkdtemp(prefix="quillmarsh-wm-")
        self.env = dict(env, HOME=self.home, XDG_CONFIG_HOME=self.home, XDG_CACHE_HOME=self.home)
        self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def running():
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True)
            return "window id" in r.stdout
        if not wait_until(running, 10):
            self.close()
            raise RuntimeError("openbox did not start")

    def close(self):
        stop_process(self.proc)
        shutil.rmtree(self.home, ignore_errors=True)


def client_size(g):
    r = subprocess.run(["xwininfo", "-id", g.window], env=g.env, capture_output=True, text=True)
    w = re.search(r"Width: (\d+)", r.stdout)
    h = re.search(r"Height: (\d+)", r.stdout)
    return (int(w.group(1)), int(h.group(1))) if w and h else None


def frame_extents(g):
    """(left, right, top, bottom) the window manager publishes; None without one."""
    r = subprocess.run(["xprop", "-id", g.window, "_NET_FRAME_EXTENTS"], env=g.env, capture_output=True,
                       text=True)
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", r.stdout)
    return tuple(int(v) for v in m.groups()) if m else None


def outer_size(g):
    size, frame = client_size(g), frame_extents(g) or (0, 0, 0, 0)
    return (size[0] + frame[0] + frame[1], size[1] + frame[2] + frame[3]) if size else None


def screenshot(g):
    """The window's pixels as [height, width, rgb], through xwd."""
    data = subprocess.run(["xwd", "-silent", "-id", g.window], env=g.env, capture_output=True,
                          check=True).stdout
    head = struct.unpack(">25I", data[:100])  # xwd writes its header most significant byte first
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bits, line = head[7], head[11], head[12]
    masks, colours = head[14:17], head[19]
    check(bits == 32, "xwd gave %d bits a pixel" % bits)
    start = header_size + 12 * colours
    pixels = np.frombuffer(data[start:start + height * line], dtype="<u4" if byte_order == 0 else ">u4")
    pixels = pixels.reshape(height, line // 4)[:, :width]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    return np.stack([(pixels & m) >> s for m, s in zip(masks, shifts)], axis=2).astype(int)


def find_mark(image, colour):
    """(x, y, width, height) of the pixels of exactly this colour; None if none."""
    ys, xs = np.where((image == np.array(colour)).all(axis=2))
    if not len(xs):
        return None
    return int(xs.min()), int(ys.min()), int(xs.max() - xs.min() + 1), int(ys.max() - ys.min() + 1)


def _enlarge(binary, framed):
    g = Game(binary, x_setup=WindowManager if framed else None)
    try:
        settle_menu(g)
        # The frame arrives once the window manager has decorated the
        # window; the game fits the outer size again then.
        wait_until(lambda: outer_size(g) == SHRUNK and (frame_extents(g) is not None) == framed, 3)
        frame = frame_extents(g)
        check((frame is not None) == framed, "frame extents %s" % (frame,), g)
        check(outer_size(g) == SHRUNK,
              "shrunk to its title strip: outer %s (client %s, frame %s)" % (outer_size(g), client_size(g), frame),
              g)
        check(find_mark(screenshot(g), YELLOW) is None, "the radar is out of sight while shrunk", g)
        g.xdo("windowsize", g.window, str(ENLARGED[0]), str(ENLARGED[1]))
        time.sleep(1.0)
        check(client_size(g) == ENLARGED, "the player's size should stay: %s" % (client_size(g),), g)
        mark = find_mark(screenshot(g), YELLOW)
        check(mark == PLAYER_MARK, "the radar's player mark at %s, not %s" % (mark, PLAYER_MARK), g)
        check(g.proc.poll() is None, "the game should play on", g)
        print("shrunk to %s outside (frame %s), enlarged to %s, player mark at %s"
              % (SHRUNK, frame, ENLARGED, mark))
    finally:
        g.stop()
        g.cleanup()


def window_enlarged(binary):
    """No window manager: the client area is the whole outer size."""
    _enlarge(binary, framed=False)


def window_enlarged_framed(binary):
    """Under openbox: the outer size includes its frame."""
    _enlarge(binary, framed=True)


SCENARIOS = {f.__name__: f for f in [window_enlarged, window_enlarged_framed]}
