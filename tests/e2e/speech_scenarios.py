"""The game's lines in the player's screen reader: a private speech-dispatcher
whose synthesiser is a script that notes each line it is given, with the
time, and takes a set while to "say" it, so the test knows what the game
sent, in which order, and when the service reported each line said."""

import os
import subprocess
import tempfile
import time

from harness import Game
from scenarios import THRESHOLD, check, settle_menu

LEVEL_PROMPT_S = 2.0  # how long the scripted voice takes over "Zombie level."
LINE_S = 0.3          # ...and over every other line

SYNTH = """#!/bin/sh
printf '%%s\\t%%s\\n' "$(date +%%s.%%N)" "$1" >> "%(said)s"
case "$1" in
  "Zombie level."*) sleep %(prompt)s ;;
  *) sleep %(line)s ;;
esac
"""


class SpeechService:
    """A speech-dispatcher of the test's own, speaking through the script."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillmarsh-screen-reader-")
        conf = os.path.join(self.folder, "conf")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(os.path.join(self.folder, "log"))
        self.said_path = os.path.join(self.folder, "said.tsv")
        synth = os.path.join(self.folder, "synth.sh")
        with open(synth, "w") as f:
            f.write(SYNTH % {"said": self.said_path, "prompt": LEVEL_PROMPT_S, "line": LINE_S})
        os.chmod(synth, 0o755)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('LogLevel 3\nAudioOutputMethod "libao"\n'
                    'AddModule "scripted" "sd_generic" "scripted.conf"\nDefaultModule scripted\n')
        with open(os.path.join(conf, "modules", "scripted.conf"), "w") as f:
            f.write('GenericExecuteSynth "%s \\\'$DATA\\\'"\n' % synth)
            # Whole lines, not cut at their full stops, as a screen reader's voice takes them.
            f.write('GenericDelimiters "~"\nGenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "scripted"\n')
        with open(os.path.join(self.folder, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.server = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "60", "-C", conf, "-S", self.socket,
             "-L", os.path.join(self.folder, "log"), "-P", os.path.join(self.folder, "pid")],
            env=dict(os.environ, HOME=self.folder), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while not os.path.exists(self.socket) and time.monotonic() < end and self.server.poll() is None:
            time.sleep(0.05)
        check(os.path.exists(self.socket), "speech-dispatcher did not start (status %s)" % self.server.poll())

    def said(self):
        """(wall time, text) of every line the service was given, in order."""
        if not os.path.exists(self.said_path):
            return []
        with open(self.said_path) as f:
            rows = [line.rstrip("\n").split("\t", 1) for line in f if "\t" in line]
        return [(float(t), text) for t, text in rows]

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        subprocess.run(["rm", "-rf", self.folder])


def screen_reader(binary):
    """With --speech screen-reader the menu walk, the tour's first entry, the
    level prompt and C go to speech-dispatcher as text, in order, and the
    pack's recorded words stay silent; the level waits for the service to
    report its prompt said before the next cue, as it waits for a recording."""
    service = SpeechService()
    try:
        g = Game(binary, args=["--speech", "screen-reader"],
                 env_extra={"SPEECHD_ADDRESS": "unix_socket:" + service.socket})
        try:
            settle_menu(g)
            g.sleep_until(2.0)
            g.key("Down")
            time.sleep(0.8)
            g.key("Up")
            time.sleep(0.8)
            g.key("l")        # the tour: intro, group, first entry's name
            time.sleep(1.6)
            g.key("Escape")   # back to the menu, which says its item again
            time.sleep(0.8)
            wall_before_return = time.time()
            g.key("Return")
            time.sleep(LEVEL_PROMPT_S + 1.0)
            g.key("c")
            time.sleep(1.0)
            g.stop()
            texts = [text for _, text in service.said()]
            expected = ["Start demo.", "Exit demo.", "Start demo.",
                        "Learn the sounds. Up and down to choose, return to listen, escape to leave.",
                        "The zombie.", "Zombie walking.", "Start demo.", "Zombie level.", "25, 25, north"]
            check(texts == expected, "speech-dispatcher got %s, expected %s" % (texts, expected), g)
            check("screen reader" not in g.stderr(), "no fallback line expected: %s" % g.stderr(), g)
            tl = g.listen()
            words = ["menu/mnuStartDemo.wav", "menu/mnuexitdemo.wav", "sounds/zombie_level.wav",
                     "sounds/alphanumerics/20.wav", "sounds/alphanumerics/5.wav", "sounds/north.wav"]
            heard = [n for n in words if tl.first(n, THRESHOLD) is not None]
            check(not heard, "the recorded words stay silent: heard %s" % heard, g, words)
            # The menu's music starts in the same pass as its first line: that
            # puts the service's clock on the mix's.
            music = tl.first("music/menu.wav", THRESHOLD)
            check(music is not None, "the menu's music plays", g, ["music/menu.wav"])
            mix_zero = service.said()[0][0] - music
            prompt = [t for t, text in service.said() if text == "Zombie level."][0] - mix_zero
            check(prompt - (wall_before_return - mix_zero) < 0.5,
                  "the prompt goes to the service at once", g)
            respawn = tl.first("sounds/respawn.wav", THRESHOLD, after=prompt)
            check(respawn is not None, "the respawn cue follows the prompt", g, ["sounds/respawn.wav"])
            check(prompt + LEVEL_PROMPT_S - 0.1 <= respawn <= prompt + LEVEL_PROMPT_S + 0.6,
                  "the respawn cue waits for the prompt said: %.2f s after it went to the service"
                  % (respawn - prompt), g, ["sounds/respawn.wav"])
        finally:
            g.stop()
            g.cleanup()
    finally:
        service.close()


def screen_reader_absent(binary):
    """With --speech screen-reader and no speech-dispatcher answering, one
    line on standard error says so and the recordings speak the menu."""
    g = Game(binary, args=["--speech", "screen-reader"], heard_words=[])
    try:
        settle_menu(g)
        time.sleep(0.5)
        g.stop()
        lines = [line for line in g.stderr().splitlines() if line.strip()]
        check(len(lines) == 1 and "screen reader" in lines[0] and "recorded voice" in lines[0],
              "one line on standard error expected: %s" % lines, g)
        tl = g.listen()
        check(tl.first("menu/mnuStartDemo.wav", THRESHOLD) is not None, "the recorded prompt speaks", g,
              ["menu/mnuStartDemo.wav"])
    finally:
        g.stop()
        g.cleanup()


SCENARIOS = {f.__name__: f for f in [screen_reader, screen_reader_absent]}
