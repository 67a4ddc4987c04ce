#!/usr/bin/python3
"""Pictures of the music loops: a spectrogram (0-11 kHz, log frequency) above
a chromagram (the twelve pitch classes over time), one PNG per WAV file.

usage: music_pictures.py OUT_FOLDER FILE.wav...   (needs python3 and numpy)
"""
import struct
import sys
import wave
import zlib
from pathlib import Path

import numpy as np

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def read_wav(path):
    with wave.open(str(path)) as w:
        assert w.getsampwidth() == 2, "16-bit files only"
        rate, ch = w.getframerate(), w.getnchannels()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768.0
    return x.reshape(-1, ch).mean(axis=1), rate


def frames(x, size, hop):
    n = 1 + (len(x) - size) // hop
    idx = np.arange(size)[None, :] + hop * np.arange(n)[:, None]
    return np.abs(np.fft.rfft(x[idx] * np.hanning(size), axis=1))


def chroma(mag, rate, size, lo=55.0, hi=2000.0):
    f = np.fft.rfftfreq(size, 1.0 / rate)
    keep = (f >= lo) & (f <= hi)
    pc = np.round(12 * np.log2(f[keep] / 440.0)).astype(int) % 12
    c = np.zeros((mag.shape[0], 12))
    for k in range(12):
        c[:, (k + 9) % 12] = (mag[:, keep][:, pc == k] ** 2).sum(axis=1)  # 440 Hz is A
    c = np.sqrt(c)  # amplitude, so the bass does not hide the chord
    return c / (c.max(axis=1, keepdims=True) + 1e-12)


def png(path, rgb):
    h, w, _ = rgb.shape
    raw = b"".join(b"\x00" + rgb[y].astype(np.uint8).tobytes() for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def heat(v):
    """0..1 to a dark-blue / orange / white colour ramp."""
    v = np.clip(v, 0, 1)[..., None]
    stops = np.array([[10, 10, 40], [60, 20, 120], [200, 60, 60], [250, 170, 40], [255, 255, 230]], float)
    pos = v * (len(stops) - 1)
    i = np.minimum(pos.astype(int), len(stops) - 2)
    t = pos - i
    return stops[i[..., 0]] * (1 - t) + stops[i[..., 0] + 1] * t


def picture(wav, out, width=900):
    x, rate = read_wav(wav)
    size, hop = 4096, max(1, len(x) // width)
    mag = frames(x, size, hop)[:width]
    # Spectrogram rows: log-spaced 40 Hz .. 11 kHz, 60 dB range.
    f = np.fft.rfftfreq(size, 1.0 / rate)
    rows = np.geomspace(40, 11000, 240)[::-1]
    bins = np.searchsorted(f, rows)
    db = 20 * np.log10(mag[:, bins].T + 1e-9)
    spec = heat((db - (db.max() - 60)) / 60)
    ch = chroma(mag, rate, size).T[::-1]  # B at the top
    chroma_img = heat(np.repeat(ch, 10, axis=0))
    # Second marks every 10 s along a thin ruler.
    ruler = np.full((8, mag.shape[0], 3), 30.0)
    secs = np.arange(mag.shape[0]) * hop / rate
    ruler[:, np.where(np.diff(np.floor(secs / 10)) > 0)[0]] = 255
    img = np.concatenate([spec, ruler, chroma_img], axis=0)
    png(out, img)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        picture(name, out / (Path(name).stem + ".png"))
