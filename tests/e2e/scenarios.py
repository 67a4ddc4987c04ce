"""What a player would recognise, checked by ear: each scenario runs the real
game, drives it with keys and the mouse, and reads the mix back."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

import numpy as np

import listen
from harness import Game, help_phrases, tour_entries
from soundserver import PipeWire, PulseAudio

THRESHOLD = 0.01      # a plain or nearby sound
FAINT = 0.003         # a distant beacon


class Failure(AssertionError):
    pass


def check(condition, message, game=None, names=()):
    if condition:
        return
    detail = ""
    if game is not None and game.timeline is not None and names:
        seq = game.timeline.sequence(names, threshold=FAINT)
        detail = "\nheard: " + ", ".join("%.2f %s" % (t, n) for t, n in seq[:60])
    if game is not None:
        detail += "\nstderr: " + game.stderr()[-2000:]
    raise Failure(message + detail)


def settle_menu(game):
    """Waits for the window and for the entry prompt to finish."""
    game.wait_for_window()
    game.sleep_until(1.2)


def start_level(game):
    settle_menu(game)
    game.key("Return")
    time.sleep(1.5)  # set-up: the level's two opening cues, 300 ms each, then passes run


# ---------------------------------------------------------------------------

def boot(binary):
    """Start prompt with the circling menu music, rain after the prompt; the
    music's balance swings from side to side about every two seconds."""
    g = Game(binary)
    try:
        settle_menu(g)
        g.sleep_until(6.0)
        g.stop()
        tl = g.listen()
        names = ["menu/mnuStartDemo.wav", "music/menu.wav", "sounds/rainloop.wav"]
        prompt = tl.first("menu/mnuStartDemo.wav", THRESHOLD)
        music = tl.first("music/menu.wav", THRESHOLD)
        rain = tl.first("sounds/rainloop.wav", THRESHOLD)
        check(prompt is not None and music is not None and rain is not None,
              "prompt, music and rain should all sound", g, names)
        check(abs(music - prompt) < 0.1, "the music starts with the prompt", g, names)
        check(rain >= prompt + 0.25, "the rain starts after the prompt", g, names)
        # The music circles: its balance changes sign twice per revolution.
        t0, t1 = rain + 0.2, rain + 4.4
        bal = tl.balance("music/menu.wav", t0, t1)
        times = tl.times[(tl.times >= t0) & (tl.times <= t1)]
        check(bal.max() > 0.15 and bal.min() < -0.15,
              "the music swings left and right (balance %.2f..%.2f)" % (bal.min(), bal.max()), g)
        smooth = np.convolve(bal, np.ones(9) / 9, mode="same")
        crossings = times[np.where(np.diff(np.sign(smooth)) != 0)[0]]
        gaps = np.diff(crossings)
        gaps = gaps[gaps > 0.3]
        check(len(gaps) >= 2 and 0.7 < np.median(gaps) < 1.5,
              "a half revolution takes about a second (gaps %s)" % np.round(gaps, 2), g)
    finally:
        g.stop()
        g.cleanup()


def first_thunder(binary):
    """The first thunder comes a little over three seconds after the menu begins."""
    g = Game(binary)
    try:
        settle_menu(g)
        g.sleep_until(5.0)
        g.stop()
        tl = g.listen()
        thunders = ["sounds/thunder0%d.wav" % i for i in (1, 2, 3)]
        begin = tl.first("menu/mnuStartDemo.wav", THRESHOLD)
        heard = [t for n in thunders for t in [tl.first(n, FAINT)] if t is not None]
        check(begin is not None and heard, "a thunder should sound", g, thunders)
        delay = min(heard) - begin
        check(2.95 <= delay <= 3.5, "first thunder %.2f s after the menu began" % delay, g, thunders)
    finally:
        g.stop()
        g.cleanup()


def menu_navigation(binary):
    """Down speaks the exit item, Down again the start item."""
    g = Game(binary)
    try:
        settle_menu(g)
        g.key("Down")
        time.sleep(0.8)
        g.key("Down")
        time.sleep(0.8)
        g.stop()
        tl = g.listen()
        names = ["menu/mnuexitdemo.wav", "menu/mnuStartDemo.wav"]
        seq = [n for _, n in tl.sequence(names, THRESHOLD)]
        check(seq == ["menu/mnuStartDemo.wav", "menu/mnuexitdemo.wav", "menu/mnuStartDemo.wav"],
              "entry prompt, exit item, start item; got %s" % seq, g, names)
    finally:
        g.stop()
        g.cleanup()


def exit_from_menu(binary):
    """Return on the exit item silences every loop, speaks the farewell and exits 0."""
    g = Game(binary)
    try:
        settle_menu(g)
        g.key("Down")
        time.sleep(0.7)
        g.key("Return")
        status = g.wait_exit(5)
        g.stop()
        check(status == 0, "exit status %s" % status, g)
        tl = g.listen()
        bye = tl.first("menu/mnuExiting.wav", THRESHOLD)
        check(bye is not None, "the farewell sounds", g, ["menu/mnuExiting.wav"])
        loops = ["music/menu.wav", "sounds/rainloop.wav"]
        after = tl.sounding(bye + 0.06, tl.times[-1], THRESHOLD) & set(loops)
        check(not after, "loops still sounding during the farewell: %s" % after, g, loops)
    finally:
        g.stop()
        g.cleanup()


def start_game(binary):
    """Return on the start item: beacons, music and rain, then the level's two
    opening cues, one after the other."""
    g = Game(binary)
    try:
        settle_menu(g)
        pressed = g.elapsed()
        g.key("Return")
        time.sleep(1.8)
        g.stop()
        tl = g.listen()
        names = ["sounds/ammobox.wav", "music/ambience.wav", "sounds/rainloop.wav",
                 "sounds/zombie_level.wav", "sounds/respawn.wav", "music/menu.wav"]
        level = tl.first("sounds/zombie_level.wav", THRESHOLD)
        check(level is not None, "the zombie level cue sounds", g, names)
        beacon = tl.first("sounds/ammobox.wav", FAINT, after=level - 0.5)
        music = tl.first("music/ambience.wav", FAINT, after=level - 0.5)
        respawn = tl.first("sounds/respawn.wav", THRESHOLD, after=level)
        check(beacon is not None and beacon <= level + 0.05, "beacons with the level's start", g, names)
        check(music is not None and music <= level + 0.05, "music with the level's start", g, names)
        check(respawn is not None and respawn >= level + 0.25, "respawn cue after the level cue", g, names)
        menu_music_after = tl.sounding(level + 0.1, level + 1.0, THRESHOLD) & {"music/menu.wav"}
        check(not menu_music_after, "the menu music stopped", g, names)
        del pressed
    finally:
        g.stop()
        g.cleanup()


def speak_position(binary):
    """C at the start speaks 20, 5, pause, 20, 5, pause, north, with the music lowered."""
    g = Game(binary)
    try:
        start_level(g)
        pressed = g.elapsed()
        g.key("c")
        time.sleep(2.8)
        g.stop()
        tl = g.listen()
        words = ["sounds/alphanumerics/20.wav", "sounds/alphanumerics/5.wav",
                 "sounds/alphanumerics/delimiter.wav", "sounds/north.wav"]
        first = tl.first("sounds/alphanumerics/20.wav", THRESHOLD)
        check(first is not None, "the position is spoken", g, words)
        seq = [n.split("/")[-1][:-4] for _, n in tl.sequence(words, THRESHOLD, after=first - 0.05)]
        check(seq[:7] == ["20", "5", "delimiter", "20", "5", "delimiter", "north"],
              "spoken: %s" % seq, g, words)
        music = tl.loudness("music/ambience.wav")
        before = music[(tl.times > first - 0.5) & (tl.times < first - 0.1)].mean()
        during = music[(tl.times > first + 0.2) & (tl.times < first + 1.5)].mean()
        check(during < 0.35 * before, "music lowered while speaking (%.4f -> %.4f)" % (before, during), g)
        del pressed
    finally:
        g.stop()
        g.cleanup()


def shots(binary):
    """Nine clicks give eight shots and one empty click."""
    g = Game(binary, durations={"sounds/shotgun_fire.wav": 100})
    try:
        start_level(g)
        for _ in range(9):
            g.click()
            time.sleep(0.27)
        time.sleep(0.5)
        g.stop()
        tl = g.listen()
        names = ["sounds/shotgun_fire.wav", "sounds/shotgun_empty.wav"]
        fired = tl.onsets("sounds/shotgun_fire.wav", THRESHOLD)
        empty = tl.onsets("sounds/shotgun_empty.wav", THRESHOLD)
        check(len(fired) == 8, "%d shots heard" % len(fired), g, names)
        check(len(empty) == 1 and empty[0] > fired[-1], "one empty click after the last shot", g, names)
    finally:
        g.stop()
        g.cleanup()


def footsteps(binary):
    """Holding W gives footsteps in order, more than 400 ms apart."""
    g = Game(binary)
    try:
        start_level(g)
        g.key_down("w")
        time.sleep(2.6)
        g.key_up("w")
        time.sleep(0.3)
        g.stop()
        tl = g.listen()
        names = ["sounds/%s0%d.wav" % (kind, i) for kind in ("walk", "mud") for i in (1, 2, 3, 4)]
        steps = tl.sequence(names, THRESHOLD)
        slots = [int(n[-5]) for _, n in steps]
        check(len(steps) >= 5, "%d footsteps heard" % len(steps), g, names)
        expected = [(2 + i - 1) % 4 + 1 for i in range(len(slots))]  # slots 1, 2, 3, 0: files 2, 3, 4, 1
        check(slots == expected, "footstep order %s" % slots, g, names)
        gaps = np.diff([t for t, _ in steps])
        check(gaps.min() > 0.38, "footsteps %s s apart" % np.round(gaps, 3), g, names)
    finally:
        g.stop()
        g.cleanup()


def escape_to_menu(binary):
    """Escape in a level silences everything and speaks the menu again."""
    g = Game(binary)
    try:
        start_level(g)
        g.key("Escape")
        time.sleep(1.0)
        g.stop()
        tl = g.listen()
        level_sounds = ["sounds/ammobox.wav", "music/ambience.wav", "sounds/rainloop.wav"]
        level = tl.first("sounds/zombie_level.wav", THRESHOLD)
        prompt = tl.first("menu/mnuStartDemo.wav", THRESHOLD, after=level)
        check(prompt is not None, "the menu speaks again", g, level_sounds + ["menu/mnuStartDemo.wav"])
        during = tl.sounding(prompt + 0.05, prompt + 0.25, FAINT) & set(level_sounds)
        check(not during, "level sounds still playing: %s" % during, g, level_sounds)
    finally:
        g.stop()
        g.cleanup()


def missing_file(binary):
    """A missing file gives its error text on standard error and an exit
    without any menu cue."""
    g = Game(binary, missing=["sounds/thunder02.wav"])
    try:
        status = g.wait_exit(45, dismiss_boxes=True)  # each box is read out first
        g.stop()
        err = g.stderr()
        check("CreateSoundBuffer3D: sounds/thunder02.wav   Error: " in err, "error text on stderr", g)
        check(status not in (None, 0), "non-zero exit, got %s" % status, g)
        tl = g.listen()
        # Cues that last, not a window's click: the boxes' voice is cut off
        # when OK is pressed.
        heard = {n for n in ("menu/mnuStartDemo.wav", "music/menu.wav") if tl.segments(n, THRESHOLD)}
        check(not heard, "menu cues heard: %s" % heard, g)
    finally:
        g.stop()
        g.cleanup()


def turning(binary):
    """The mouse turns the world: the locator, one cell towards the north-east
    box, is on the right while the player faces north at the level's start,
    before the mouse has moved at all, and on the left after a half turn of
    the mouse."""
    g = Game(binary)
    try:
        start_level(g)
        g.key("e")
        time.sleep(1.4)
        facing_north = (g.elapsed() - 0.9, g.elapsed() - 0.1)
        for _ in range(18):  # 720 counts = 180 degrees, in small moves as a hand makes them
            g.mouse_move(40)
            time.sleep(0.02)
        time.sleep(1.2)
        facing_south = (g.elapsed() - 0.9, g.elapsed() - 0.1)
        g.stop()
        tl = g.listen()
        names = ["sounds/locator_on.wav", "sounds/locator.wav"]
        on = tl.first("sounds/locator_on.wav", THRESHOLD)
        loop = tl.first("sounds/locator.wav", FAINT)
        check(on is not None and loop is not None and loop > on, "the locator switches on", g, names)
        # Wall-clock times of this process and mix times differ by the start-up
        # offset; anchor both windows on the locator's start instead.
        offset = loop - (facing_north[0] - 0.5)
        north = tl.balance("sounds/locator.wav", loop + 0.2, loop + 0.8).mean()
        south = tl.balance("sounds/locator.wav", facing_south[0] + offset, facing_south[1] + offset).mean()
        check(north > 0.2, "facing north the locator is on the right (balance %.2f)" % north, g, names)
        check(south < -0.2, "facing south it is on the left (balance %.2f)" % south, g, names)
    finally:
        g.stop()
        g.cleanup()


def respawn_hears_from_new_spot(binary):
    """Run with the staged program: the zombie two cells south of the start
    kills the player at once and the respawn puts them at (40, 25) facing
    north. From there the zombie is to the west, so its steps are on the
    left; from the spot of the death they would come from just behind."""
    g = Game(binary)
    try:
        start_level(g)
        time.sleep(2.6)  # the attack, the death and respawn prompts, then steps
        g.stop()
        err = g.stderr()
        check("respawned: player 40 25 facing 270" in err, "the staged respawn took place", g)
        tl = g.listen()
        names = ["sounds/player_death.wav", "sounds/respawn.wav", "sounds/zwalk.wav"]
        death = tl.first("sounds/player_death.wav", THRESHOLD)
        check(death is not None, "the player dies", g, names)
        respawn = tl.first("sounds/respawn.wav", THRESHOLD, after=death + 0.1)
        check(respawn is not None, "the respawn cue follows the death", g, names)
        walk = tl.first("sounds/zwalk.wav", FAINT, after=respawn)
        check(walk is not None, "the zombie walks after the respawn", g, names)
        side = tl.balance("sounds/zwalk.wav", walk + 0.1, walk + 0.9).mean()
        check(side < -0.2, "the zombie's steps are on the left (balance %.2f)" % side, g, names)
    finally:
        g.stop()
        g.cleanup()


def first_level_wakes(binary):
    """The first zombie level of a run: a horse close by six seconds in, the
    voices at thirty-two seconds, and then the zombie starts to shuffle."""
    g = Game(binary)
    try:
        start_level(g)
        time.sleep(33.5)
        g.stop()
        tl = g.listen()
        names = ["sounds/zombie_level.wav", "sounds/horseq.wav", "sounds/voices.wav", "sounds/zwalk.wav"]
        begin = tl.first("sounds/zombie_level.wav", THRESHOLD)
        horse = tl.onsets("sounds/horseq.wav", THRESHOLD)
        voices = tl.onsets("sounds/voices.wav", THRESHOLD)
        walk = tl.first("sounds/zwalk.wav", FAINT)
        check(begin is not None and len(horse) == 1 and len(voices) == 1, "one horse, one voices", g, names)
        check(5.95 <= horse[0] - begin <= 6.4, "horse %.2f s into the level" % (horse[0] - begin), g, names)
        check(31.95 <= voices[0] - begin <= 32.4, "voices %.2f s into the level" % (voices[0] - begin), g, names)
        early = [t for t in tl.onsets("sounds/zwalk.wav", FAINT) if t < voices[0] - 0.05]
        check(not early, "the zombie stood still until the voices (walked at %s)" % early, g, names)
        # The zombie takes its first step on the pass after the voices start:
        # within one analysis window of them, or later.
        check(walk is not None and -0.05 <= walk - voices[0] <= 1.0,
              "the zombie walks after the voices (loudest %.4f)" % tl.loudness("sounds/zwalk.wav").max(), g, names)
    finally:
        g.stop()
        g.cleanup()


def transcript_onsets(text):
    """(seconds, file) of every play that starts a buffer sounding, from a
    replay's transcript; a play on a buffer still sounding starts nothing."""
    sounding, onsets = set(), []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) < 4 or not parts[0].isdigit() or not parts[2].startswith("#"):
            continue
        tick, op, buf, name = int(parts[0]), parts[1], parts[2], parts[3]
        if op == "play" and buf not in sounding:
            onsets.append((tick / 1000.0, name))
            sounding.add(buf)
        elif op in ("stop", "release", "rewind") or (op == "status" and parts[-1] == "0"):
            sounding.discard(buf)
    return onsets


def same_cues(expected, heard, within=0.15):
    """Why two [(seconds, name)] lists are not the same cues in the same order
    at the same times (from each list's first cue), or None. Cues that start
    together may be heard in either order, so each name is matched on its own:
    its k-th start against its k-th start."""
    if sorted(n for _, n in expected) != sorted(n for _, n in heard):
        return "cues %s, heard %s" % ([n for _, n in expected], [n for _, n in heard])
    e0, h0 = expected[0][0], heard[0][0]
    worst = 0.0
    for name in {n for _, n in expected}:
        es = [t - e0 for t, n in expected if n == name]
        hs = [t - h0 for t, n in heard if n == name]
        worst = max([worst] + [abs(a - b) for a, b in zip(es, hs)])
    if worst >= within:
        return "cue times differ from the heard ones by up to %.3f s: %s, heard %s" % (
            worst, expected, heard)
    return None


def play_every_input(g):
    """Presses every key and button the game and its comforts know: the menu,
    its help, tour and best game (B), a level (turning, walking, firing, the locator, C,
    Ctrl+S, standing still), the volume keys in both, then back to the menu.
    Returns nothing; the last act is a volume step, then the pause."""
    settle_menu(g)
    for key, wait in [("Down", 0.8), ("Down", 0.8), ("F1", 1.0), ("F1", 0.4), ("l", 1.0), ("Down", 0.5),
                      ("Escape", 0.8), ("b", 0.6), ("minus", 0.4), ("equal", 0.4), ("Next", 0.4), ("Prior", 0.4),
                      ("Return", 1.8)]:
        g.key(key)
        time.sleep(wait)
    g.key("Left", hold=0.4)
    g.key("Right", hold=0.4)
    for arrow in ("Left", "Right"):  # slow turning
        g.key_down("Shift_L")
        g.key(arrow, hold=0.4)
        g.key_up("Shift_L")
    g.mouse_move(40)
    g.key("space")
    time.sleep(0.6)
    g.click()
    time.sleep(0.6)
    g.key("w", hold=0.5)
    g.key("s", hold=0.5)
    g.key_down("Shift_L")  # standing still: W does nothing
    g.key("w", hold=0.3)
    g.key_up("Shift_L")
    for key, wait in [("r", 0.6), ("e", 0.6), ("e", 0.6), ("c", 2.0), ("ctrl+s", 0.6), ("F1", 0.8),
                      ("F1", 0.4), ("minus", 0.4), ("equal", 0.4), ("Next", 0.4), ("Escape", 1.5),
                      ("Prior", 0.5)]:
        g.key(key)
        time.sleep(wait)
    g.key("p")  # the pause, last: the recorded run's clock stops, the heard one goes on
    time.sleep(0.8)
    g.key("p")
    time.sleep(0.4)


def record_and_replay(binary):
    """A real run recorded with --record and replayed headless with --replay:
    the replay keeps to the journal, and its transcript starts the cues and
    loops the listener heard, in the same order and at the same times. The run
    presses every key and button the game knows; a real-time replay plays the
    volume steps' ticks where the run did."""
    journal_dir = tempfile.mkdtemp(prefix="quillmarsh-journal-")
    journal = os.path.join(journal_dir, "run.qmj")
    g = None
    try:
        g = Game(binary, args=["--record", journal], heard_words=())
        play_every_input(g)
        recorded_s = g.elapsed()
        g.stop()
        check(g.status == 0, "the recorded run ends cleanly (status %s)" % g.status, g)
        tl = g.listen()
        out = os.path.join(journal_dir, "transcript.txt")
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        started = time.monotonic()
        r = subprocess.run([g.binary, "--replay", journal, "--transcript", out], env=env,
                           capture_output=True, text=True, timeout=60)
        took = time.monotonic() - started
        check(r.returncode == 0, "the replay keeps to the journal: %s" % r.stderr.strip(), g)
        with open(out) as f:
            text = f.read()
        onsets = transcript_onsets(text)
        steps = [int(line.split()[0]) / 1000.0 for line in text.splitlines() if " volumesteps " in line]
        check(len(steps) == 8, "the journal holds the eight volume steps: %s" % steps, g)
        # The plain cues and loops, heard at full level wherever the player stands.
        plain = ["menu/mnuStartDemo.wav", "menu/mnuexitdemo.wav", "sounds/rainloop.wav",
                 "sounds/zombie_level.wav", "sounds/shotgun_fire.wav"]
        plain += [n for n in g.freqs if n.startswith("sounds/shotgun_shell")]
        # Up to just after the last volume step: then comes the pause, which
        # the journal's clock leaves out and the listener hears.
        cut = steps[-1] + 0.3
        played = [(t, n) for t, n in onsets if n in plain and t <= cut]
        check(len(played) >= 5, "the run played the prompts, the level cue and a shot: %s" % played, g, plain)
        h0 = tl.sequence(plain, THRESHOLD)[0][0]
        heard_until = h0 + cut - played[0][0]
        heard = tl.sequence(plain, THRESHOLD, until=heard_until)
        # The mix starts when the device opens, the transcript's ticks somewhat
        # earlier: times count from the first cue.
        why = same_cues(played, heard)
        check(why is None, "the transcript against the run: %s" % why, g, plain)
        tick = ["sounds/alphanumerics/delimiter.wav"]  # the volume steps' tick (and C's pauses)
        heard_ticks = tl.sequence(tick, THRESHOLD, after=h0, until=heard_until)
        check(len(heard_ticks) >= 8, "the run's volume steps ticked: %s" % heard_ticks, g, tick)
        # In real time through the sound device: the same cues at the same pace,
        # and the ticks of the recorded volume steps.
        mix = os.path.join(journal_dir, "replay.wav")
        conf = os.path.join(journal_dir, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers=wave\n[wave]\nfile=%s\n" % mix)
        started = time.monotonic()
        rt = subprocess.run([g.binary, "--replay", journal, "--real-time"], env=dict(env, ALSOFT_CONF=conf),
                            capture_output=True, text=True, timeout=90)
        real_time_took = time.monotonic() - started
        check(rt.returncode == 0, "the real-time replay keeps to the journal: %s" % rt.stderr.strip(), g)
        rate, samples = listen.read_mix(mix)
        replayed = listen.Timeline(rate, samples, g.freqs)
        again = replayed.sequence(plain, THRESHOLD)
        again = [(t, n) for t, n in again if t <= again[0][0] + cut - played[0][0]]
        why = same_cues(again, heard)
        check(why is None, "the real-time replay against the run: %s" % why, g)
        ticks_again = replayed.sequence(tick, THRESHOLD, after=again[0][0],
                                        until=again[0][0] + cut - played[0][0])
        # Both counted from the first plain cue.
        why = same_cues([(0.0, "first cue")] + [(t - again[0][0], n) for t, n in ticks_again],
                        [(0.0, "first cue")] + [(t - h0, n) for t, n in heard_ticks])
        check(why is None, "the real-time replay ticks where the run did: %s" % why, g, tick)
        print("real-time replay took %.1f s" % real_time_took)

        # Bad journals: a clear message and status 2, never a crash or a hang;
        # one cut short plays as far as it goes, and says so with status 4.
        with open(journal, "rb") as f:
            good = f.read()
        for what, data, status, says in [
                ("truncated", good[:len(good) // 2], 4, "cut short"),
                ("random bytes", os.urandom(4000), 2, "cannot replay"),
                ("another format", good[:4] + bytes([9]) + good[5:], 2, "cannot replay")]:
            bad = os.path.join(journal_dir, "bad.qmj")
            with open(bad, "wb") as f:
                f.write(data)
            b = subprocess.run([g.binary, "--replay", bad], env=env, capture_output=True, text=True,
                               timeout=30)
            check(b.returncode == status and says in b.stderr and b.stderr.count("\n") == 1,
                  "a %s journal: status %d, %s" % (what, b.returncode, b.stderr.strip()), g)
        print("replayed in %.2f s: %s" % (took, r.stderr.strip()))
        print("journal: %d bytes for %.1f s of play" % (os.path.getsize(journal), recorded_s))
        if os.environ.get("QUILLMARSH_KEEP_JOURNAL"):
            shutil.copy(journal, os.environ["QUILLMARSH_KEEP_JOURNAL"])
            shutil.copy(out, os.environ["QUILLMARSH_KEEP_JOURNAL"] + ".txt")
    finally:
        if g is not None:
            g.stop()
            g.cleanup()
        shutil.rmtree(journal_dir, ignore_errors=True)


def journal_survives(binary):
    """A journal outlives a run that ends badly: killed outright it replays
    all but its last half second (status 4, cut short); a closed terminal
    (SIGHUP) ends it properly; a journal that cannot be written is one line
    at once, the game plays on and exits with 4; a second game finds the
    file in use; a file that is not a journal is left alone."""
    folder = tempfile.mkdtemp(prefix="quillmarsh-journal-")
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}

    def replay(g, path):  # with the run's own program and pack
        return subprocess.run([g.binary, "--replay", path], env=env, capture_output=True, text=True,
                              timeout=30)

    try:
        killed = os.path.join(folder, "killed.qmj")
        g = Game(binary, args=["--record", killed])
        try:
            start_level(g)
            second = subprocess.run([g.binary, "--record", killed], env=g.env, capture_output=True,
                                    text=True, timeout=10)
            check(second.returncode == 1 and "in use" in second.stderr,
                  "a second game on the same journal: %d %s" % (second.returncode, second.stderr.strip()), g)
            for key in ["w", "Left", "space", "e", "Right", "r"] * 2:
                g.key(key, hold=0.2)
                time.sleep(0.4)
            g.sleep_until(10.0)
            played_s = g.elapsed()
            g.proc.kill()  # SIGKILL: nothing of the game's runs after it
            g.proc.wait()
            r = replay(g, killed)
            check(r.returncode == 4 and "cut short" in r.stderr, "the killed run's journal: %d %s" % (
                r.returncode, r.stderr.strip()))
            replayed = float(r.stderr.split(" s of play")[0].split(", ")[-1])
            # The run's clock starts a little after the process does.
            check(replayed >= played_s - 1.5, "%.1f s of a %.1f s run replayed" % (replayed, played_s))
            print("killed after %.1f s: %s" % (played_s, r.stderr.strip().splitlines()[-1]))
        finally:
            g.stop()
            g.cleanup()

        hung_up = os.path.join(folder, "hung-up.qmj")
        g = Game(binary, args=["--record", hung_up, "--master-volume", "-6"])
        try:
            settle_menu(g)
            g.proc.send_signal(signal.SIGHUP)
            status = g.proc.wait(10)
            check(status == 0, "SIGHUP ends the game as SIGTERM does: %s" % status, g)
            r = replay(g, hung_up)
            check(r.returncode == 0, "the journal of a run ended by SIGHUP: %d %s" % (
                r.returncode, r.stderr.strip()))
            # The run started 6 dB down: a real-time replay starts there too.
            conf = os.path.join(folder, "alsoft.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers=wave\n[wave]\nfile=%s\n" % os.path.join(folder, "replay.wav"))
            rt = subprocess.run([g.binary, "--replay", hung_up, "--real-time"], env=dict(env, ALSOFT_CONF=conf),
                                capture_output=True, text=True, timeout=30)
            check(rt.returncode == 0, "the real-time replay of a run started lower: %d %s" % (
                rt.returncode, rt.stderr.strip()))
            cue = "menu/mnuStartDemo.wav"
            heard = g.listen().loudness(cue).max()
            rate, samples = listen.read_mix(os.path.join(folder, "replay.wav"))
            again = listen.Timeline(rate, samples, g.freqs).loudness(cue).max()
            ratio_db = 20 * np.log10(max(again, 1e-9) / max(heard, 1e-9))
            check(abs(ratio_db) < 1.5, "the replay's prompt %.1f dB from the run's (%.4f, %.4f)" % (
                ratio_db, again, heard), g)
            print("a run started 6 dB down: its real-time replay's prompt %+.2f dB from the run's" % ratio_db)
        finally:
            g.stop()
            g.cleanup()

        g = Game(binary, args=["--record", "/dev/full"])
        try:
            settle_menu(g)
            said = g.stderr()
            check(said.count("cannot write the journal /dev/full") == 1 and "plays on" in said,
                  "a journal that cannot be written is told at once", g)
            g.key("Return")
            time.sleep(1.0)
            check(g.proc.poll() is None, "the game plays on", g)
            g.proc.terminate()
            status = g.proc.wait(10)
            check(status == 4, "the run's status says its journal is incomplete: %s" % status, g)
        finally:
            g.stop()
            g.cleanup()

        notes = os.path.join(folder, "notes.txt")
        with open(notes, "w") as f:
            f.write("my notes\n")
        g = Game(binary, args=["--record", notes])
        try:
            status = g.proc.wait(10)
            check(status == 2 and "not a journal" in g.stderr(), "a file not a journal is refused: %s" % status, g)
        finally:
            g.stop()
            g.cleanup()
        with open(notes) as f:
            check(f.read() == "my notes\n", "and left as it was")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def sound_tour(binary):
    """L in the menu opens the tour, Down steps to the second entry and
    Return says its name and meaning, then plays its cue ahead and once round
    the listener: from the right a quarter of the way, from the left three
    quarters of the way."""
    first, second = tour_entries()[:2]
    check(second["kind"] == "positional" and second["group"] == first["group"],
          "the second tour entry should be a placed one-shot of the first's group: %s" % second)
    words = ["sounds/learn/tour.wav", first["group"], first["name"], second["name"], second["meaning"]]
    g = Game(binary, heard_words=words)
    try:
        settle_menu(g)
        g.key("l")
        time.sleep(1.2)   # the intro, the group and the first entry's name: 300 ms each
        g.key("Down")
        time.sleep(0.5)
        g.key("Return")
        time.sleep(3.6)   # name, meaning, then nine plays of the cue
        g.stop()
        tl = g.listen()
        cue = second["cue"]
        names = words + [cue, "menu/mnuStartDemo.wav", "music/menu.wav"]
        seq = [n for _, n in tl.sequence(words, THRESHOLD)]
        expected = words[:4] + [second["name"], second["meaning"]]
        check(seq == expected, "spoken %s, expected %s" % (seq, expected), g, names)
        meaning = tl.first(second["meaning"], THRESHOLD)
        # The plays follow each other without a gap, so the tone reads as one stretch.
        heard = [(a, b) for a, b in tl.segments(cue, FAINT) if a >= meaning]
        check(heard and heard[0][0] >= meaning + 0.25 and heard[0][1] - heard[0][0] >= 2.4,
              "the cue plays after its meaning, again and again round the circle (%s)" % heard, g, names)
        plays = [heard[0][0]]
        # Nine plays of 300 ms: ahead, then 45 degrees apart clockwise.
        def side(k):
            return tl.balance(cue, plays[0] + 0.3 * k + 0.08, plays[0] + 0.3 * k + 0.22).mean()
        check(abs(side(0)) < 0.2, "first straight ahead (balance %.2f)" % side(0), g, names)
        check(side(2) > 0.2, "a quarter of the way round it is on the right (balance %.2f)" % side(2), g, names)
        check(side(6) < -0.2, "three quarters round it is on the left (balance %.2f)" % side(6), g, names)
        during = tl.sounding(plays[0] + 0.05, plays[0] + 2.5, FAINT) & {"music/menu.wav", "sounds/rainloop.wav"}
        check(not during, "the menu's sounds should rest during the tour: %s" % during, g, names)
    finally:
        g.stop()
        g.cleanup()


def level_help(binary):
    """F1 in a level speaks the help phrase by phrase; F1 again stops it."""
    phrases = help_phrases()
    g = Game(binary, heard_words=phrases[:2])
    try:
        start_level(g)
        g.key("F1")
        time.sleep(0.9)   # the first phrases, 300 ms each
        g.key("F1")
        time.sleep(0.8)
        g.stop()
        tl = g.listen()
        names = phrases[:2] + ["sounds/learn/*"]
        level = tl.first("sounds/zombie_level.wav", THRESHOLD)
        first = tl.first(phrases[0], THRESHOLD, after=level or 0)
        second = tl.first(phrases[1], THRESHOLD)
        check(first is not None and second is not None and 0.25 <= second - first <= 0.4,
              "the help's first two phrases follow each other", g, names)
        # The later phrases share one tone, so they read as one stretch.
        later = tl.segments("sounds/learn/*", THRESHOLD)
        check(later and later[0][0] >= second + 0.25, "the help goes on after its second phrase", g, names)
        stopped = later[-1][1]
        check(stopped < first + 1.4, "F1 again stops the help (heard until %.2f s)" % (stopped - first), g, names)
        tail = tl.sounding(stopped + 0.05, tl.times[-1], THRESHOLD) & set(names)
        check(not tail, "help still heard after F1: %s" % tail, g, names)
        check(tl.sounding(stopped, tl.times[-1], FAINT) & {"sounds/ammobox.wav"},
              "the level goes on", g, names + ["sounds/ammobox.wav"])
    finally:
        g.stop()
        g.cleanup()


# Output latency through a desktop's sound server: the stream keeps the short
# period rather than the server's default buffer of a second or two.
# PipeWire in a virtual machine runs cycles of at least 1024 frames, and
# reports about 50 ms here; PulseAudio 12-16 ms.
MAX_SERVER_LATENCY_MS = 80.0
# A stretch of exact digital silence this long in the middle of looping
# music and rain is a cycle the server dropped, not the game's mix. A busy
# machine drops the odd cycle through any server; a server set up wrong
# for it drops one in ten (PipeWire with its small desktop quantum in a
# virtual machine lost 15 % of the play here).
DROPOUT_FRAMES = 64
MAX_DROPPED_SHARE = 0.01
LATENCY_STREAMS = 5


def output_latency_ms(server, binary):
    """What OpenAL Soft reports for the game's output opened through the
    server with the game's own alsoft.conf, the one beside the binary (the
    tool built beside the tests opens it as the game does)."""
    tool = os.environ.get("QUILLMARSH_OUTPUT_LATENCY")
    if not tool:
        raise RuntimeError("QUILLMARSH_OUTPUT_LATENCY is not set")
    folder = tempfile.mkdtemp(prefix="quillmarsh-latency-")
    try:
        conf = os.path.join(folder, "alsoft.conf")
        with open(os.path.join(os.path.dirname(binary), "alsoft.conf")) as game_conf, open(conf, "w") as f:
            f.write(game_conf.read() + "\n[general]\ndrivers = pulse\n")
        # The server's reported delay varies from stream to stream.
        runs = []
        for _ in range(LATENCY_STREAMS):
            r = subprocess.run([tool], env=dict(server.client_env, ALSOFT_CONF=conf),
                               capture_output=True, text=True, timeout=20)
            fields = dict(f.split("=", 1) for f in r.stdout.split()[1:] if "=" in f)
            check(r.returncode == 0 and "value" in fields, "the latency tool failed: %s %s" % (r.stdout, r.stderr))
            runs.append(float(fields["value"]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    median = sorted(runs)[len(runs) // 2]
    print("output latency through %s: median %.1f ms of %d streams (%s), period %s frames at %s Hz" % (
        server.name, median, len(runs), ", ".join("%.1f" % v for v in runs), fields.get("period"),
        fields.get("frequency")))
    return median


def dropouts(rate, samples, start, end):
    """(onset, length) in seconds of runs of at least DROPOUT_FRAMES silent frames."""
    silent = np.all(samples[int(start * rate):int(end * rate)] == 0.0, axis=1).astype(int)
    edges = np.diff(np.concatenate(([0], silent, [0])))
    begins, ends = np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)
    return [(start + b / rate, (e - b) / rate) for b, e in zip(begins, ends) if e - b >= DROPOUT_FRAMES]


def sound_server(binary):
    """Through a private PulseAudio, as on a desktop."""
    play_through_server(binary, PulseAudio)


def sound_server_pipewire(binary):
    """Through a private PipeWire with its PulseAudio replacement, as on
    Debian 12's GNOME desktop."""
    play_through_server(binary, PipeWire)


def play_through_server(binary, make_server):
    """Heard on the server's sink monitor: the output's latency, the menu's
    opening in order, the level, one shot after one click; then the server
    dies mid-play, and the game says its sound device is lost and exits
    instead of playing on into nothing."""
    server = make_server()
    g = None
    try:
        latency = output_latency_ms(server, binary)
        check(latency <= MAX_SERVER_LATENCY_MS, "output latency %.1f ms through %s" % (latency, server.name))
        server.record()
        g = Game(binary, durations={"sounds/shotgun_fire.wav": 100}, sound_server=server)
        g.wait_for_window()
        check(server.wait_for_sound(), "the menu should be heard", g)
        time.sleep(0.9)  # the tone pack's opening prompt
        g.key("Return")
        time.sleep(1.5)
        g.click()
        time.sleep(0.6)
        server.wait_caught_up()
        killed = g.elapsed()
        server.kill()
        status = g.wait_exit(10, dismiss_boxes=True)
        gone = g.elapsed()
        tl = g.listen()
        names = ["menu/mnuStartDemo.wav", "music/menu.wav", "sounds/rainloop.wav",
                 "sounds/zombie_level.wav", "sounds/respawn.wav", "sounds/shotgun_fire.wav"]
        print("timeline on the monitor (s since recording began): " + ", ".join(
            "%.2f %s" % (t, n.split("/")[-1]) for t, n in tl.sequence(names, THRESHOLD)))
        print("server killed %.2f s after the game started; the game exited %.2f s later "
              "with status %s" % (killed, gone - killed, status))
        prompt = tl.first("menu/mnuStartDemo.wav", THRESHOLD)
        music = tl.first("music/menu.wav", THRESHOLD)
        rain = tl.first("sounds/rainloop.wav", THRESHOLD)
        check(None not in (prompt, music, rain), "prompt, music and rain should all sound", g, names)
        check(abs(music - prompt) < 0.1, "the music starts with the prompt", g, names)
        check(rain >= prompt + 0.25, "the rain starts after the prompt", g, names)
        level = tl.first("sounds/zombie_level.wav", THRESHOLD, after=rain)
        respawn = tl.first("sounds/respawn.wav", THRESHOLD, after=level or 0)
        check(level is not None and respawn is not None and respawn >= level + 0.25,
              "the level cue, then the respawn cue", g, names)
        shots = tl.onsets("sounds/shotgun_fire.wav", THRESHOLD)
        check(len(shots) == 1 and shots[0] > respawn, "one shot after the level began: %s" % shots, g, names)
        span = shots[0] - (prompt + 0.1)
        gaps = dropouts(*g.mix(), prompt + 0.1, shots[0])
        dropped = sum(length for _, length in gaps)
        print("%d dropouts, %.1f ms in %.2f s of play" % (len(gaps), 1000 * dropped, span))
        check(dropped <= MAX_DROPPED_SHARE * span, "%.0f ms dropped in %d cycles between the prompt and the "
              "shot, at %s s" % (1000 * dropped, len(gaps), ", ".join("%.3f" % t for t, _ in gaps[:10])), g)
        err = g.stderr()
        check("Sound device error" in err, "the lost-device message", g)
        check(status not in (None, 0), "a non-zero exit after the server died, got %s" % status, g)
        check(gone - killed < 5.0, "exited %.1f s after the server died" % (gone - killed), g)
    finally:
        if g is not None:
            g.stop()
            g.cleanup()
        server.close()


SCENARIOS = {f.__name__: f for f in [boot, first_thunder, menu_navigation, exit_from_menu,
                                     start_game, speak_position, shots, footsteps,
                                     escape_to_menu, missing_file, turning, respawn_hears_from_new_spot,
                                     first_level_wakes, record_and_replay, journal_survives,
                                     sound_tour, level_help, sound_server, sound_server_pipewire]}
