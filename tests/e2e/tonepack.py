"""A sound pack for the end-to-end tests: every file the game reads is a pure
tone of its own frequency, so the mix can be read back as "which file sounds
when, and how loud on each side". The optional words of the sound tour and
the help may be added: those a scenario listens for get tones of their own
above the game's, the rest one tone they share."""

import os
import struct

import numpy as np

RATE = 22050
LOOPS = {
    "sounds/locator.wav", "sounds/ammobox.wav", "sounds/rainloop.wav", "sounds/zwalk.wav",
    "music/ambience.wav", "music/action.wav", "music/menu.wav",
}
BASE_HZ = 300
STEP_HZ = 90  # far enough apart to tell tones apart in a 40 ms window


# Sounds heard from afar get the lowest tones: high tones from behind lose
# most of their level to the head-related filtering.
FAR_FIRST = ["sounds/zwalk.wav", "sounds/ammobox.wav", "sounds/thunder01.wav", "sounds/thunder02.wav",
             "sounds/thunder03.wav", "sounds/horseq.wav", "sounds/locator.wav", "music/ambience.wav",
             "music/action.wav", "music/menu.wav"]


def assign_frequencies(names):
    """Each name gets its own whole-number frequency (whole cycles per second,
    so one-second loops join without a click)."""
    ordered = [n for n in FAR_FIRST if n in names] + sorted(n for n in names if n not in FAR_FIRST)
    return {name: BASE_HZ + STEP_HZ * i for i, name in enumerate(ordered)}


def write_wav(path, samples, rate=RATE):
    data = (np.clip(samples, -1, 1) * 32767).astype("<i2").tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + data)


def tone(freq, ms, amplitude=0.3, fade_ms=5, loop=False):
    n = int(RATE * ms / 1000)
    t = np.arange(n) / RATE
    s = amplitude * np.sin(2 * np.pi * freq * t)
    if not loop:  # short fades keep the onsets from smearing across the spectrum
        f = int(RATE * fade_ms / 1000)
        ramp = np.linspace(0, 1, f)
        s[:f] *= ramp
        s[-f:] *= ramp[::-1]
    return s


OTHER_WORDS = "sounds/learn/*"  # the one name of the shared tone


def make_pack(folder, names, cue_ms=300, loop_ms=1000, durations=None, learn=(), heard=()):
    """Writes the pack and returns {name: frequency}. `learn` names the
    optional word files to add; those in `heard` get tones of their own."""
    durations = durations or {}
    freqs = assign_frequencies(names)
    top = max(freqs.values()) if freqs else BASE_HZ - STEP_HZ
    own = [n for n in learn if n in heard]
    for i, name in enumerate(own):
        freqs[name] = top + STEP_HZ * (i + 1)
    files = dict(freqs)
    if len(own) < len(learn):
        freqs[OTHER_WORDS] = top + STEP_HZ * (len(own) + 1)
        files.update({n: freqs[OTHER_WORDS] for n in learn if n not in heard})
    for name, freq in files.items():
        loop = name in LOOPS
        ms = durations.get(name, loop_ms if loop else cue_ms)
        write_wav(os.path.join(folder, name), tone(freq, ms, loop=loop))
    return freqs
