#!/usr/bin/python3
"""Pictures of the three music loops: a spectrogram above a chromagram.

Usage: tools/soundgen/music_pictures.py [PACK_DIR] [OUT_DIR]   (defaults: build, docs/sound-pack)

Writes music-ambience.png, music-action.png and music-menu.png. Each is 900
pixels wide, however long the loop, with a bright tick every 10 s. On top,
frequency on a log scale from 50 Hz to 20 kHz with the same lines and colours
as scripts/spectrograms. Below it, the twelve pitch classes, C at the bottom
and B at the top, as amplitude (the square root of the energy between 100 Hz
and 2 kHz) scaled to each column's strongest. Reads the files with
scripts/spectrograms and needs only python3 and numpy."""

import importlib.machinery
import importlib.util
import os
import sys

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader("spectrograms", os.path.join(ROOT, "scripts", "spectrograms"))
_spec = importlib.util.spec_from_loader("spectrograms", _loader)
sg = importlib.util.module_from_spec(_spec)
_loader.exec_module(sg)

TRACKS = ["ambience", "action", "menu"]
WIDTH, FRAME = 900, 8192
CHROMA_ROW = 8  # pixels per pitch class


def frames(x):
    hop = max(1, (len(x) - FRAME) // (WIDTH - 1))
    window = np.hanning(FRAME)
    return np.stack([np.abs(np.fft.rfft(x[i * hop:i * hop + FRAME] * window)) ** 2 for i in range(WIDTH)]), hop


def picture(rate, x):
    power, hop = frames(x)
    freqs = np.fft.rfftfreq(FRAME, 1.0 / rate)
    rows = np.geomspace(sg.LOW_HZ, sg.HIGH_HZ, sg.HEIGHT + 1)
    spectrum = np.empty((sg.HEIGHT, WIDTH))
    for r in range(sg.HEIGHT):
        band = (freqs >= rows[r]) & (freqs < rows[r + 1])
        spectrum[r] = power[:, band].mean(axis=1) if band.any() else \
            power[:, np.argmin(np.abs(freqs - np.sqrt(rows[r] * rows[r + 1])))]
    db = 10 * np.log10(spectrum + 1e-20)
    level = np.clip((db - (db.max() - sg.RANGE_DB)) / sg.RANGE_DB, 0, 1)
    top = np.round(level[::-1] * (sg.SHADES - 1)).astype(np.uint8)
    for hz, strength in ((100, 0.0), (1000, 0.0), (2000, 0.6), (4000, 0.0), (8000, 0.0), (12000, 0.6)):
        row = sg.HEIGHT - 1 - int(np.searchsorted(rows, hz))
        top[row] = np.where(top[row] < sg.SHADES * 0.3, sg.grey(strength), top[row])

    keep = (freqs >= 100) & (freqs <= 2000)
    pitch = np.round(12 * np.log2(freqs[keep] / 261.6255653)).astype(int) % 12
    chroma = np.stack([power[:, keep][:, pitch == k].sum(axis=1) for k in range(12)])
    chroma = np.sqrt(chroma)
    chroma /= chroma.max(axis=0, keepdims=True) + 1e-20
    bottom = np.repeat(np.round(chroma[::-1] * (sg.SHADES - 1)).astype(np.uint8), CHROMA_ROW, axis=0)

    ruler = np.full((6, WIDTH), sg.grey(0.0), dtype=np.uint8)
    seconds = np.arange(WIDTH) * hop / rate
    ruler[:, np.flatnonzero(np.diff(np.floor(seconds / 10)) > 0) + 1] = sg.grey(1.0)
    return np.concatenate([top, ruler, bottom])


def main():
    pack = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "sound-pack")
    os.makedirs(out, exist_ok=True)
    for name in TRACKS:
        path = os.path.join(pack, "music", name + ".wav")
        if not os.path.isfile(path):
            sys.exit("music_pictures: %s is missing (build the pack first)" % path)
        rate, x = sg.read_wav(path)
        sg.write_png(os.path.join(out, "music-%s.png" % name), picture(rate, x))
    print("music_pictures: %d images in %s" % (len(TRACKS), out))


if __name__ == "__main__":
    main()
