"""Runs the built game as a player would: copied into a temporary folder with
a tone pack beside it (or where it was installed, with its own pack), on a
private X server, with OpenAL Soft's wave output as its sound card (or a
private sound server), driven by real key and mouse events through xdotool."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import listen
import tonepack
from xserver import XServer


BOX_CAPTIONS = ("Quillmarsh", "Error")  # the game's message boxes are captioned so
BOX_READ_S = 0.5  # how long a player looks at a box before OK


def wait_until(predicate, timeout, step=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


class Game:
    """One run of the game. Times are seconds since the game's sound device
    opened, which is where the mix begins."""

    def __init__(self, binary, missing=(), durations=None, names=None, conf_extra="", args=(),
                 pack_folder=None, env_extra=None, heard_words=None, installed=False,
                 sound_server=None, x_args=(), x_setup=None):
        """pack_folder: a folder name under the run's folder to hold the pack
        instead of the program's own folder; "{pack}" in args names it.
        heard_words: add the tour's and the help's words to the pack, these
        with tones of their own. env_extra: variables to set, or with None
        to unset. installed: run `binary` where it lies, with
        whatever pack it finds (no tones to listen for). sound_server: play
        through that SoundServer instead of into the wave file. x_args: more
        options for the X server. x_setup: called with the X server's
        environment before the game starts (to start a window manager, say);
        what it returns is closed when the run stops."""
        self.folder = tempfile.mkdtemp(prefix="quillmarsh-e2e-")
        pack = os.path.join(self.folder, pack_folder) if pack_folder else self.folder
        if installed:
            program, self.freqs = binary, {}
        else:
            program = os.path.join(self.folder, "quillmarsh")
            shutil.copy(binary, program)
            names = names or sound_names(binary)
            learn = [line.split("\t")[0] for line in list_sounds("--learn")] if heard_words is not None else []
            self.freqs = tonepack.make_pack(pack, names, durations=durations, learn=learn,
                                            heard=heard_words or ())
        for name in missing:
            os.remove(os.path.join(pack, name))
        self.mix_path = os.path.join(self.folder, "mix.wav")
        self.sound_server = sound_server
        conf = os.path.join(self.folder, "alsoft.conf")
        with open(conf, "w") as f:
            if sound_server:
                f.write("[general]\ndrivers=pulse\n%s\n" % conf_extra)
            else:
                f.write("[general]\ndrivers=wave\n%s\n[wave]\nfile=%s\n" % (conf_extra, self.mix_path))
        self.x = XServer(x_args)
        try:
            self.x_helper = x_setup(dict(os.environ, DISPLAY=self.x.display)) if x_setup else None
        except BaseException:
            self.x.close()
            raise
        # No settings file or best game of the machine's player applies, and
        # no speech service of the desktop speaks the game's messages.
        env = dict(sound_server.client_env if sound_server else os.environ,
                   DISPLAY=self.x.display, ALSOFT_CONF=conf, XDG_CONFIG_HOME=self.folder,
                   XDG_DATA_HOME=self.folder,
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.folder, "no-speechd.sock"))
        env.pop("SDL_VIDEODRIVER", None)
        for name, value in (env_extra or {}).items():  # None: unset
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self._stderr = open(self.stderr_path, "w")
        self.started = time.monotonic()
        args = [a.replace("{pack}", pack) for a in args]
        self.binary = program
        self.proc = subprocess.Popen([self.binary, *args], cwd="/",
                                     env=env, stdout=subprocess.DEVNULL, stderr=self._stderr)
        self.env = env
        self.window = None
        self._boxes_seen = {}  # box: when it was first seen
        self.status = None
        self.timeline = None

    # ---- X plumbing ----
    def xdo(self, *args, check=True, timeout=10):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                           timeout=timeout)
        if check and r.returncode != 0:
            raise RuntimeError("xdotool %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout.strip()

    def wait_for_window(self, timeout=10):
        def find():
            if self.proc.poll() is not None:
                return "gone"
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)], env=self.env,
                               capture_output=True, text=True)
            ids = r.stdout.split()
            return ids[0] if ids else None
        found = wait_until(find, timeout)
        if not found or found == "gone":
            raise RuntimeError("the game's window did not appear; stderr: " + self.stderr())
        self.window = found

        def focus():  # the window may not be mapped yet when it is first found
            r = subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                               capture_output=True, text=True, timeout=5)
            return r.returncode == 0
        if not wait_until(focus, timeout, step=0.05):
            raise RuntimeError("could not give the game's window focus")
        time.sleep(0.1)  # SDL takes the focus event and switches to relative mouse
        return found

    def key_down(self, key):
        self.xdo("keydown", key)

    def key_up(self, key):
        self.xdo("keyup", key)

    def key(self, key, hold=0.08):
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)

    def mouse_move(self, dx):
        self.xdo("mousemove_relative", "--", str(dx), "0")

    def click(self, hold=0.03):
        self.xdo("mousedown", "1")
        time.sleep(hold)
        self.xdo("mouseup", "1")

    def message_boxes(self):
        """{window id: title} of the message boxes on screen. SDL draws each
        box in a child process, as a top-level window of its own that
        `xdotool search --pid` does not find; it bears the box's caption."""
        own = set(self.xdo("search", "--pid", str(self.proc.pid), check=False).split())
        own.update(str(int(w)) for w in [self.window] if w)
        r = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True, text=True)
        boxes = {}
        for line in r.stdout.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)"', line)
            if m and m.group(2) in BOX_CAPTIONS and str(int(m.group(1), 16)) not in own:
                boxes[m.group(1)] = m.group(2)
        return boxes

    def wait_for_box(self, title, timeout=10):
        """The id of a box with this title once one shows; None if none does."""
        def find():
            if self.proc.poll() is not None:
                return None
            return next((wid for wid, t in self.message_boxes().items() if t == title), None)
        return wait_until(find, timeout, step=0.05)

    def press_ok(self, box):
        """Focuses the box and presses Return, as a player would."""
        subprocess.run(["xdotool", "windowfocus", box], env=self.env, capture_output=True)
        subprocess.run(["xdotool", "key", "--window", box, "Return"], env=self.env, capture_output=True)

    def dismiss_message_boxes(self):
        """Presses OK in every box that has been on screen for a moment, as
        a player who reads it would (a box gone at once is one that could
        not be shown, and the game reads its text out whole)."""
        now = time.monotonic()
        boxes = self.message_boxes()
        self._boxes_seen = {box: self._boxes_seen.get(box, now) for box in boxes}
        for box, since in list(self._boxes_seen.items()):
            if now - since >= BOX_READ_S:
                self.press_ok(box)
                del self._boxes_seen[box]  # X gives the next box the same id

    def mix_seconds(self):
        """How much the game has played so far: the mix's time now."""
        try:
            rate, samples = listen.read_mix(self.mix_path)
        except (OSError, ValueError):
            return 0.0
        return len(samples) / rate

    # ---- running ----
    def elapsed(self):
        return time.monotonic() - self.started

    def sleep_until(self, seconds_since_start):
        delay = seconds_since_start - self.elapsed()
        if delay > 0:
            time.sleep(delay)

    def wait_exit(self, timeout, dismiss_boxes=False):
        def done():
            if dismiss_boxes:
                self.dismiss_message_boxes()
            return self.proc.poll() is not None
        wait_until(done, timeout, step=0.1)
        self.status = self.proc.poll()
        return self.status

    def stop(self):
        """Ends the game with SIGTERM (the game closes its sound device, which
        finishes the mix) and everything this run started."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.status is None:
            self.status = self.proc.returncode
        self._stderr.close()
        if self.x_helper:
            self.x_helper.close()
            self.x_helper = None
        self.x.close()

    def stderr(self):
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self.stderr_path) as f:
            return f.read()

    def mix(self):
        """(rate, samples[frames, channels]) of what was played."""
        if self.sound_server:
            return self.sound_server.recording()
        return listen.read_mix(self.mix_path)

    def listen(self):
        rate, samples = self.mix()
        self.timeline = listen.Timeline(rate, samples, self.freqs)
        return self.timeline

    def cleanup(self):
        shutil.rmtree(self.folder, ignore_errors=True)


_names_cache = {}


def list_sounds(*args):
    """Lines of the list_sound_files tool built beside the tests: the game's
    own lists, so a pack can never miss a file."""
    tool = os.environ.get("QUILLMARSH_LIST_SOUNDS")
    if not tool:
        raise RuntimeError("QUILLMARSH_LIST_SOUNDS is not set")
    key = (tool,) + args
    if key not in _names_cache:
        out = subprocess.run([tool, *args], capture_output=True, text=True, check=True).stdout
        _names_cache[key] = [line for line in out.splitlines() if line]
    if not _names_cache[key]:
        raise RuntimeError("the game lists no sound files for %s" % (args or "the game",))
    return _names_cache[key]


def sound_names(binary):
    """The game's own list of the files it reads."""
    return list_sounds()


def tour_entries():
    """The tour's entries in order: dicts of name, meaning, cue, kind, group (files)."""
    keys = ("name", "meaning", "cue", "kind", "group")
    return [dict(zip(keys, line.split("\t"))) for line in list_sounds("--tour")]


def help_phrases():
    """The help's recordings, in the order they are spoken."""
    files = [line.split("\t")[0] for line in list_sounds("--learn")]
    return [f for f in files if f.split("/")[-1].startswith("help")]
