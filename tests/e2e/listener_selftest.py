"""The listener itself: a synthetic float mix with known tones at known times
and sides must read back as exactly that."""

import os
import struct
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import listen  # noqa: E402
import tonepack  # noqa: E402


def write_float_wav(path, samples, rate, lie_about_length=True):
    data = samples.astype("<f4").tobytes()
    size = 0xFFFFFFFF if lie_about_length else len(data)
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
                + b"data" + struct.pack("<I", size) + data)


def main():
    rate = 44100
    names = ["a.wav", "b.wav", "c.wav", "d.wav", "e.wav"]
    freqs = tonepack.assign_frequencies(names)
    t = np.arange(int(rate * 2.0)) / rate
    mix = np.zeros((len(t), 2))

    def add(name, start, end, left, right):
        sel = (t >= start) & (t < end)
        s = np.sin(2 * np.pi * freqs[name] * t[sel])
        mix[sel, 0] += left * s
        mix[sel, 1] += right * s

    add("a.wav", 0.10, 0.40, 0.2, 0.2)
    add("b.wav", 0.30, 0.60, 0.05, 0.25)   # overlaps a, on the right
    add("c.wav", 1.00, 1.30, 0.01, 0.01)   # faint
    add("d.wav", 0.50, 2.00, 0.3, 0.3)     # a loud neighbour running under c, to the end
    add("e.wav", 1.98, 2.00, 0.3, 0.3)     # a blip in the last window of a mix cut off
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "mix.wav")
        write_float_wav(path, mix, rate)
        r, samples = listen.read_mix(path)
    assert r == rate and samples.shape == mix.shape, (r, samples.shape)
    tl = listen.Timeline(r, samples, freqs)
    failures = []

    def expect(cond, what):
        if not cond:
            failures.append(what)

    for name, start, end in [("a.wav", 0.10, 0.40), ("b.wav", 0.30, 0.60), ("c.wav", 1.00, 1.30)]:
        segs = tl.segments(name, threshold=0.004)
        expect(len(segs) == 1, "%s: one segment, got %s" % (name, segs))
        if segs:
            expect(abs(segs[0][0] - start) < 0.03 and abs(segs[0][1] - end) < 0.05,
                   "%s: %s vs %.2f..%.2f" % (name, segs[0], start, end))
    d_segs = tl.segments("d.wav", threshold=0.004)
    expect(len(d_segs) == 1 and d_segs[0][1] > 1.95, "d runs to the end of the mix: %s" % d_segs)
    expect(tl.onsets("e.wav", 0.004) == [], "a blip at the very end is no onset: %s" % tl.onsets("e.wav", 0.004))
    expect([n for _, n in tl.sequence(["a.wav", "b.wav", "c.wav"], 0.004)] == ["a.wav", "b.wav", "c.wav"],
           "order")
    bal = tl.balance("b.wav", 0.35, 0.55)
    expect(bal.mean() > 0.5, "b is on the right: %.2f" % bal.mean())
    expect(abs(tl.balance("a.wav", 0.15, 0.25).mean()) < 0.05, "a is centred")
    expect(abs(tl.loudness("a.wav")[(tl.times > 0.15) & (tl.times < 0.25)].mean() - 0.2) < 0.02,
           "a reads 0.2")
    expect(tl.sounding(1.5, 1.8, 0.004) == {"d.wav"}, "only d at 1.5..1.8: %s" % tl.sounding(1.5, 1.8, 0.004))
    if failures:
        print("FAIL listener:", "; ".join(failures))
        return 1
    print("ok listener")
    return 0


if __name__ == "__main__":
    sys.exit(main())
