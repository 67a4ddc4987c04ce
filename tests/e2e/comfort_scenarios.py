"""The player's comforts by ear: arrow-key turning, the volume keys, pause,
the output and pack options, and the options' own messages."""

import os
import shutil
import subprocess
import tempfile
import time

import numpy as np

from harness import BOX_READ_S, Game, wait_until
from scenarios import FAINT, THRESHOLD, Failure, check, settle_menu, start_level

TICK = "sounds/alphanumerics/delimiter.wav"


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def arrow_turning(binary):
    """Right held for 1.5 s turns the player half round: the locator, on the
    right while facing north, is then on the left."""
    g = Game(binary)
    try:
        start_level(g)
        g.mouse_move(4)   # the first turn sets the listener upright
        g.mouse_move(-4)
        g.key("e")
        time.sleep(1.4)
        facing_north = (g.elapsed() - 0.9, g.elapsed() - 0.1)
        g.key("Right", hold=1.5)
        time.sleep(1.2)
        facing_south = (g.elapsed() - 0.9, g.elapsed() - 0.1)
        g.stop()
        tl = g.listen()
        names = ["sounds/locator_on.wav", "sounds/locator.wav"]
        loop = tl.first("sounds/locator.wav", FAINT)
        check(loop is not None, "the locator switches on", g, names)
        offset = loop - (facing_north[0] - 0.5)
        north = tl.balance("sounds/locator.wav", loop + 0.2, loop + 0.8).mean()
        south = tl.balance("sounds/locator.wav", facing_south[0] + offset, facing_south[1] + offset).mean()
        check(north > 0.2, "facing north the locator is on the right (balance %.2f)" % north, g, names)
        check(south < -0.2, "after Right it is on the left (balance %.2f)" % south, g, names)
    finally:
        g.stop()
        g.cleanup()


def volume_steps(binary):
    """- and = move every sound 3 dB a step, Page Down and Page Up the music
    alone; each step ticks."""
    g = Game(binary)
    try:
        start_level(g)
        time.sleep(0.8)
        keys = ["minus", "minus", "Next", "Prior", "equal", "equal"]
        for key in keys:
            g.key(key)
            time.sleep(0.7)
        g.stop()
        tl = g.listen()
        names = [TICK, "sounds/rainloop.wav", "music/ambience.wav"]
        ticks = tl.onsets(TICK, FAINT)
        check(len(ticks) == len(keys), "%d ticks for %d steps" % (len(ticks), len(keys)), g, names)
        windows = [(ticks[0] - 0.6, ticks[0] - 0.1)] + [
            (t + 0.35, t + 0.6) for t in ticks]
        expected = {"sounds/rainloop.wav": [0, -3, -6, -6, -6, -3, 0],
                    "music/ambience.wav": [0, -3, -6, -9, -6, -3, 0]}
        for name, levels in expected.items():
            loud = tl.loudness(name)
            measured = [db(np.median(loud[(tl.times > a) & (tl.times < b)])) for a, b in windows]
            rel = [round(m - measured[0], 1) for m in measured]
            check(all(abs(r - e) <= 0.6 for r, e in zip(rel, levels)),
                  "%s by step: %s dB, wanted %s" % (name, rel, levels), g, names)
    finally:
        g.stop()
        g.cleanup()


def pause_silence(binary):
    """P silences the whole mix until P again; then the loops play on."""
    g = Game(binary)
    try:
        start_level(g)
        time.sleep(0.6)
        g.key("p")
        time.sleep(1.2)
        g.key("p")
        time.sleep(0.8)
        g.stop()
        tl = g.listen()
        loops = ["sounds/rainloop.wav", "sounds/ammobox.wav", "music/ambience.wav"]
        rain = tl.segments("sounds/rainloop.wav", THRESHOLD)
        check(len(rain) >= 2, "the rain stops and starts again: %s" % rain, g, loops)
        gap = (rain[0][1], rain[1][0])
        check(1.0 <= gap[1] - gap[0] <= 1.6, "paused for %.2f s" % (gap[1] - gap[0]), g, loops)
        rate, samples = __import__("listen").read_mix(g.mix_path)
        quiet = samples[int((gap[0] + 0.06) * rate):int((gap[1] - 0.06) * rate)]
        check(len(quiet) and np.abs(quiet).max() < 1e-3,
              "silence while paused (peak %.4f)" % (np.abs(quiet).max() if len(quiet) else -1), g, loops)
        after = tl.sounding(gap[1] + 0.1, gap[1] + 0.6, FAINT) & set(loops)
        check(after == set(loops), "loops after the pause: %s" % sorted(after), g, loops)
    finally:
        g.stop()
        g.cleanup()


def _run(binary, args, env_extra=None, timeout=20):
    env = dict(os.environ)
    env.update(env_extra or {})
    return subprocess.run([binary, *args], capture_output=True, text=True, env=env, timeout=timeout)


def _wave_conf(folder):
    conf = os.path.join(folder, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers=wave\n[wave]\nfile=%s\n" % os.path.join(folder, "unused.wav"))
    return conf


def output_choice(binary):
    """--list-devices names the wave output; --device picks it by that name
    and --hrtf off turns HRTF off on it (as OpenAL Soft's log tells), where
    the default asks for HRTF."""
    folder = tempfile.mkdtemp(prefix="quillmarsh-e2e-")
    listed = _run(binary, ["--list-devices"], {"ALSOFT_CONF": _wave_conf(folder)})
    names = [n for n in listed.stdout.splitlines() if n]
    check(listed.returncode == 0 and names, "--list-devices: %s %r" % (listed.returncode, listed.stdout))
    check(any("Wave" in n for n in names), "the wave device is listed: %s" % names)
    device = next(n for n in names if "Wave" in n)
    log = {"ALSOFT_LOGLEVEL": "3"}
    for args, wanted in ((["--device", device, "--hrtf", "off"], "HRTF disabled"),
                         (["--device", device], "Full HRTF rendering enabled")):
        g = Game(binary, args=args, env_extra=log)
        try:
            settle_menu(g)
            g.sleep_until(2.0)
            g.stop()
            check(wanted in g.stderr(), "%s: OpenAL Soft should say %r" % (args, wanted), g)
            tl = g.listen()
            check(tl.first("menu/mnuStartDemo.wav", THRESHOLD) is not None,
                  "%s: the menu speaks" % args, g, ["menu/mnuStartDemo.wav"])
        finally:
            g.stop()
            g.cleanup()


def pack_elsewhere(binary):
    """--pack plays a pack kept in another folder than the program's."""
    g = Game(binary, pack_folder="shared packs/tones", args=["--pack", "{pack}"])
    try:
        check(not os.path.exists(os.path.join(g.folder, "sounds")), "no pack beside the program")
        settle_menu(g)
        g.sleep_until(2.5)
        g.stop()
        tl = g.listen()
        names = ["menu/mnuStartDemo.wav", "music/menu.wav", "sounds/rainloop.wav"]
        heard = tl.sounding(0, tl.times[-1], THRESHOLD) & set(names)
        check(heard == set(names), "heard %s" % sorted(heard), g, names)
    finally:
        g.stop()
        g.cleanup()


def bad_options(binary):
    """An unknown option, a bad value or a bad setting: one line, exit 2; a
    missing settings file is fine, one with a byte-order mark is read, a FIFO
    in its place is refused at once, a relative XDG_CONFIG_HOME is ignored;
    a device that is not there is named with those that are; --help and
    --version answer."""
    folder = tempfile.mkdtemp(prefix="quillmarsh-e2e-")
    home = {"XDG_CONFIG_HOME": folder, "DISPLAY": ""}
    cases = [
        (["--bogus"], 'quillmarsh: unknown option "--bogus"; the options are --hrtf,'),
        (["--hrtf", "loud"], 'quillmarsh: --hrtf wants on or off, not "loud"'),
        (["--pack", os.path.join(folder, "none")], "quillmarsh: --pack wants an existing folder"),
    ]
    for args, line in cases:
        r = _run(binary, args, home)
        check(r.returncode == 2 and r.stderr.startswith(line) and r.stderr.count("\n") == 1,
              "%s: status %s, stderr %r" % (args, r.returncode, r.stderr))
    os.makedirs(os.path.join(folder, "quillmarsh"))
    conf = os.path.join(folder, "quillmarsh", "quillmarsh.conf")
    with open(conf, "w") as f:
        f.write("# mine\nmusic-volume = -7\n")
    r = _run(binary, [], home)
    want = "quillmarsh: %s line 2: music-volume wants 0, -3, -6 ... -45 (dB) or off, not \"-7\"\n" % conf
    check(r.returncode == 2 and r.stderr == want, "settings file: status %s, stderr %r" % (r.returncode, r.stderr))
    # A byte-order mark before the first setting is skipped (line 2 is the first bad one).
    with open(conf, "wb") as f:
        f.write(b"\xef\xbb\xbfhrtf = off\nmusic-volume = -7\n")
    r = _run(binary, [], home)
    want = "quillmarsh: %s line 2: music-volume wants" % conf
    check(r.returncode == 2 and r.stderr.startswith(want), "BOM: status %s, stderr %r" % (r.returncode, r.stderr))
    # A FIFO in the settings file's place is refused at once, not waited on.
    os.remove(conf)
    os.mkfifo(conf)
    r = _run(binary, [], home, timeout=5)
    want = "quillmarsh: cannot read the settings file %s: not a regular file\n" % conf
    check(r.returncode == 2 and r.stderr == want, "FIFO: status %s, stderr %r" % (r.returncode, r.stderr))
    os.remove(conf)
    # A relative XDG_CONFIG_HOME is ignored for ~/.config.
    dot_config = os.path.join(folder, "home", ".config", "quillmarsh")
    os.makedirs(dot_config)
    with open(os.path.join(dot_config, "quillmarsh.conf"), "w") as f:
        f.write("hrtf = maybe\n")
    r = subprocess.run([binary], capture_output=True, text=True, timeout=20, cwd=os.path.dirname(folder),
                       env=dict(os.environ, XDG_CONFIG_HOME=os.path.basename(folder), DISPLAY="",
                                HOME=os.path.join(folder, "home")))
    want = 'quillmarsh: %s/quillmarsh.conf line 1: hrtf wants on or off, not "maybe"\n' % dot_config
    check(r.returncode == 2 and r.stderr == want, "relative XDG_CONFIG_HOME: status %s, stderr %r" % (r.returncode, r.stderr))
    # A device that is not there: named, with the devices that are, as --list-devices prints them.
    wave = dict(home, ALSOFT_CONF=_wave_conf(folder))
    listed = [n for n in _run(binary, ["--list-devices"], wave).stdout.splitlines() if n]
    r = _run(binary, ["--device", "typo"], wave)
    want = 'quillmarsh: --device wants one of the output devices %s (see --list-devices), not "typo"\n' % (
        ", ".join('"%s"' % n for n in listed))
    check(listed and r.returncode == 2 and r.stderr == want, "--device typo: status %s, stderr %r, devices %s" % (
        r.returncode, r.stderr, listed))
    r = _run(binary, ["--help"], home)
    check(r.returncode == 0 and "--hrtf on|off" in r.stdout and "quillmarsh.conf" in r.stdout,
          "--help: %s %r" % (r.returncode, r.stdout[:200]))
    r = _run(binary, ["--version"], home)
    check(r.returncode == 0 and r.stdout.startswith("quillmarsh "), "--version: %r" % r.stdout)


SCENARIOS = {f.__name__: f for f in [arrow_turning, volume_steps, pause_silence, output_choice,
                                     pack_elsewhere, bad_options]}


def _speech_length(text):
    tool = os.environ.get("QUILLMARSH_SPEECH_LENGTH")
    if not tool:
        raise Failure("QUILLMARSH_SPEECH_LENGTH is not set")
    return float(subprocess.run([tool, text], capture_output=True, text=True, check=True).stdout)


SPEECH_WINDOW_S = 0.02


def _speech_windows(mix_path):
    """One flag per 20 ms of the mix: does it hold anything above 2 % of the
    mix's peak? None for a silent mix."""
    rate, samples = __import__("listen").read_mix(mix_path)
    w = int(rate * SPEECH_WINDOW_S)
    peaks = np.abs(samples[:len(samples) // w * w]).max(axis=1).reshape(-1, w).max(axis=1)
    if not len(peaks) or peaks.max() < 1e-3:
        return None
    return peaks > 0.02 * peaks.max()


def _speech_span(mix_path, since=0.0):
    """(first, last) seconds of the mix that hold speech from `since` on;
    None when there is none."""
    on = _speech_windows(mix_path)
    if on is None:
        return None
    on = np.where(on[int(since / SPEECH_WINDOW_S):])[0] + int(since / SPEECH_WINDOW_S)
    if not len(on):
        return None
    return on[0] * SPEECH_WINDOW_S, (on[-1] + 1) * SPEECH_WINDOW_S


def _first_silence(mix_path, since):
    """The first moment from `since` on when the mix holds no speech."""
    on = _speech_windows(mix_path)
    start = int(since / SPEECH_WINDOW_S)
    off = np.where(~on[start:])[0] if on is not None else []
    return (off[0] + start) * SPEECH_WINDOW_S if len(off) else None


def _broken_pack_boxes(folder):
    """The two boxes a missing thunder gives, as the voice reads them."""
    code = "-2147024894"
    return ["CreateSoundBuffer3D: sounds/thunder02.wav   Error: " + code,
            "Error # %s was generated by WaveFile. File not found: %s/sounds/thunder02.wav" % (code, folder)]


BOX_FONTS = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*"  # what SDL's x11 message box asks the server for


def _check_box_fonts(g):
    r = subprocess.run(["xlsfonts", "-fn", BOX_FONTS], env=g.env, capture_output=True, text=True)
    check(r.returncode == 0 and r.stdout.strip(),
          "the X server has no fonts for a message box: scripts/deps installs xfonts-base", g)


def spoken_box(binary):
    """A broken pack's boxes show and wait for OK, as on any desktop, and
    with no speech service the game's own voice reads each while it waits.
    OK during the first ends its voice at once; the second is heard whole
    and its box still waits; OK on it lets the game end with its failure."""
    g = Game(binary, missing=["sounds/thunder02.wav"])
    try:
        _check_box_fonts(g)
        texts = _broken_pack_boxes(g.folder)
        lengths = [_speech_length(t) for t in texts]
        first = g.wait_for_box("Quillmarsh")
        check(first, "the first box should show", g)
        onset = wait_until(lambda: _speech_span(g.mix_path), 5)
        check(onset, "the first box's text should be spoken while it waits", g)
        time.sleep(1.0)
        check(first in g.message_boxes(), "the first box should still wait", g)
        ok_at = g.mix_seconds()
        g.press_ok(first)
        second = g.wait_for_box("Error")
        check(second, "the second box should show once the first is gone", g)
        check("Quillmarsh" not in g.message_boxes().values(), "OK should close the first box", g)
        time.sleep(lengths[1] + 1.0)
        check(second in g.message_boxes(), "the second box should wait when its voice has done", g)
        g.press_ok(second)
        status = g.wait_exit(10)
        g.stop()
        check(status not in (None, 0), "the game should end with a failure, got %s" % status, g)
        err = g.stderr()
        check(texts[0] in err and "File not found: %s/sounds/thunder02.wav" % g.folder in err,
              "both texts on stderr", g)

        start = onset[0]
        check(ok_at - start > 0.8 and start + lengths[0] > ok_at + 1.0,
              "OK came %.2f s into a %.2f s text" % (ok_at - start, lengths[0]), g)
        cut = _first_silence(g.mix_path, ok_at)
        check(cut is not None and cut < ok_at + 0.3,
              "OK at %.2f s should end the first voice, quiet from %s" % (ok_at, cut), g)
        again = _speech_span(g.mix_path, cut)
        check(again is not None, "the second box's text should be heard", g)
        # Had OK not ended the first voice, the second would wait for its end
        # (the synthesis itself may take a second on a slow machine).
        check(again[0] < start + lengths[0] - 1.0,
              "the second voice at %.2f s, OK at %.2f s, the first text's end at %.2f s"
              % (again[0], ok_at, start + lengths[0]), g)
        heard = again[1] - again[0]
        check(abs(heard - lengths[1]) < 0.8,
              "heard %.2f s of the second box's %.2f s of text" % (heard, lengths[1]), g)
        print("first voice quiet %.2f s after OK (%.2f s into %.2f s); second heard %.2f s of %.2f s"
              % (cut - ok_at, ok_at - start, lengths[0], heard, lengths[1]))
    finally:
        g.stop()
        g.cleanup()


def spoken_box_unshown(binary):
    """Where no box can be shown (here an X server without fonts), the voice
    is the message: both texts are read out whole, one after the other, and
    only then does the game end by itself; stderr still has them."""
    g = Game(binary, missing=["sounds/thunder02.wav"], x_args=["-fp", "built-ins"])
    try:
        texts = _broken_pack_boxes(g.folder)
        expected = sum(_speech_length(t) for t in texts)
        status = g.wait_exit(expected + 15)
        g.stop()
        check(status not in (None, 0), "the game should end with a failure, got %s" % status, g)
        err = g.stderr()
        check(texts[0] in err and "File not found: %s/sounds/thunder02.wav" % g.folder in err,
              "both texts on stderr", g)
        span = _speech_span(g.mix_path)
        check(span is not None, "the messages should be heard", g)
        heard = span[1] - span[0]
        check(abs(heard - expected) < 0.8,
              "heard %.2f s of speech for %.2f s of text" % (heard, expected), g)
    finally:
        g.stop()
        g.cleanup()


def spoken_box_service(binary):
    """With a speech-dispatcher answering, each box's text goes to it (its
    log shows the words) while the box waits, and the game's own voice
    stays silent; OK on each box cancels what the service still says of it,
    and the game ends with its failure."""
    folder = tempfile.mkdtemp(prefix="quillmarsh-speechd-")
    conf = os.path.join(folder, "conf")
    os.makedirs(conf)
    os.makedirs(os.path.join(folder, "log"))
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('LogLevel 5\nAudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\n'
                'DefaultModule dummy\n')
    with open(os.path.join(folder, ".libao"), "w") as f:
        f.write("default_driver=null\n")  # the service speaks to nothing
    sock = os.path.join(folder, "speechd.sock")
    log_path = os.path.join(folder, "log", "speech-dispatcher.log")
    server = subprocess.Popen(
        ["speech-dispatcher", "-s", "-t", "30", "-C", conf, "-S", sock, "-L", os.path.join(folder, "log"),
         "-P", os.path.join(folder, "pid"), "-l", "5"],
        env=dict(os.environ, HOME=folder), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log():
        try:
            with open(log_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    try:
        end = time.monotonic() + 10
        while not os.path.exists(sock) and time.monotonic() < end and server.poll() is None:
            time.sleep(0.05)
        check(os.path.exists(sock), "speech-dispatcher did not start (status %s)" % server.poll())
        g = Game(binary, missing=["sounds/thunder02.wav"],
                 env_extra={"SPEECHD_ADDRESS": "unix_socket:" + sock})
        try:
            _check_box_fonts(g)
            texts = _broken_pack_boxes(g.folder)
            for n, (caption, text) in enumerate(zip(("Quillmarsh", "Error"), texts), 1):
                box = g.wait_for_box(caption)
                check(box, "the %r box should show" % caption, g)
                check(wait_until(lambda: "Queueing message |%s|" % text in log(), 5),
                      "speech-dispatcher should get %r" % text, g)
                time.sleep(BOX_READ_S)  # the player reads it
                check(box in g.message_boxes(), "the %r box should wait for OK" % caption, g)
                g.press_ok(box)
                check(wait_until(lambda: log().count("CANCEL SELF") == n, 5),
                      "OK on the %r box should cancel its speech (%d cancels)" % (caption, log().count("CANCEL SELF")),
                      g)
            status = g.wait_exit(10)
            g.stop()
            check(status not in (None, 0), "the game should end with a failure, got %s" % status, g)
            check(_speech_span(g.mix_path) is None, "the game's own voice should stay silent", g)
        finally:
            g.stop()
            g.cleanup()
    finally:
        server.terminate()
        try:
            server.wait(5)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        shutil.rmtree(folder, ignore_errors=True)


# Asked of every OpenAL Soft build with an ALSA backend, this device is
# nowhere, so opening it fails (and ALSA and OpenAL Soft would say so).
NO_SOUND_DEVICE = "[general]\ndrivers=alsa\n[alsa]\ndevice=quillmarsh-no-such-device\n"
NO_DISPLAY_LINE = ("quillmarsh: there is no graphical display (is DISPLAY set?); the game needs a window for "
                   "its keys and mouse\n")


def own_lines_only(binary):
    """Standard error holds the game's own lines and nothing a library
    prints: in a normal start, without a display (where SDL would probe a
    Wayland driver, which complains of XDG_RUNTIME_DIR), without a sound
    device (where ALSA and OpenAL Soft have their say) and with a broken
    pack (whose boxes are dismissed where they show)."""
    bare = {"XDG_RUNTIME_DIR": None, "WAYLAND_DISPLAY": None}  # as on a plain console or a bare X

    def stderr_of(g, to_end):
        try:
            if to_end:
                status = g.wait_exit(40, dismiss_boxes=True)
            else:
                settle_menu(g)
                g.sleep_until(2.5)
                status = g.proc.poll()
            g.stop()
            return status, g.stderr(), _broken_pack_boxes(g.folder)
        finally:
            g.stop()
            g.cleanup()

    status, err, _ = stderr_of(Game(binary, heard_words=(), env_extra=bare), False)
    check(status is None and err == "", "a normal start: status %s, stderr %r" % (status, err))

    home = tempfile.mkdtemp(prefix="quillmarsh-e2e-")
    try:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        r = subprocess.run([binary], env=dict(env, XDG_CONFIG_HOME=home), capture_output=True, text=True,
                           timeout=20)
        check(r.returncode != 0 and r.stderr == NO_DISPLAY_LINE,
              "no display: status %s, stderr %r" % (r.returncode, r.stderr))
        conf = os.path.join(home, "no-device.conf")
        with open(conf, "w") as f:
            f.write(NO_SOUND_DEVICE)
        status, err, _ = stderr_of(Game(binary, heard_words=(), env_extra=dict(bare, ALSOFT_CONF=conf)), True)
        check(status not in (None, 0) and err.count("\n") == 1 and err.startswith("Quillmarsh: Sound driver error."),
              "no sound device: status %s, stderr %r" % (status, err))
    finally:
        shutil.rmtree(home, ignore_errors=True)

    status, err, texts = stderr_of(Game(binary, missing=["sounds/thunder02.wav"], heard_words=(), env_extra=bare),
                                   True)
    # The boxes as the platform writes them: the caption, then the text with
    # its line break.
    own = "Quillmarsh: %s\nError: %s\n" % (texts[0], texts[1].replace(". File not found", "\nFile not found"))
    check(status not in (None, 0) and err == own, "a broken pack: status %s, stderr %r" % (status, err))


SCENARIOS.update({f.__name__: f for f in [spoken_box, spoken_box_unshown, spoken_box_service, own_lines_only]})
