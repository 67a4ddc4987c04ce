"""Reads OpenAL Soft's wave output and turns it into a timeline of which
tone sounds when, and how loud in each channel."""

import struct

import numpy as np

WINDOW_S = 0.040
HOP_S = 0.010


def read_mix(path):
    """Returns (rate, samples[frames, channels]) of a float or 16-bit WAV. The
    wave backend writes its length fields only when the device closes, so the
    data chunk is read to the end of the file whatever its header says."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("not a WAV file: %s" % path)
    pos, channels, rate, bits, fmt = 12, 0, 0, 0, 0
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = pos + 8
        if cid == b"fmt ":
            fmt, channels, rate = struct.unpack("<HHI", raw[body:body + 8])
            bits = struct.unpack("<H", raw[body + 14:body + 16])[0]
            if fmt == 0xFFFE:
                fmt = struct.unpack("<H", raw[body + 24:body + 26])[0]
        elif cid == b"data":
            data = raw[body:]
            if fmt == 3 and bits == 32:
                pcm = np.frombuffer(data[:len(data) // 4 * 4], dtype="<f4")
            elif fmt == 1 and bits == 16:
                pcm = np.frombuffer(data[:len(data) // 2 * 2], dtype="<i2") / 32768.0
            else:
                raise ValueError("unsupported mix format %d/%d" % (fmt, bits))
            frames = len(pcm) // channels
            return rate, pcm[:frames * channels].reshape(frames, channels).astype(np.float64)
        pos = body + size + (size & 1)
    raise ValueError("no data chunk in %s" % path)


class Timeline:
    """Amplitude of every known tone in every 40 ms window (10 ms apart), per channel."""

    def __init__(self, rate, samples, freqs):
        self.rate = rate
        self.names = list(freqs)
        self.freqs = np.array([freqs[n] for n in self.names], dtype=float)
        win = int(rate * WINDOW_S)
        hop = int(rate * HOP_S)
        nfft = 1 << (win * 4 - 1).bit_length()
        window = np.hanning(win)
        gain = 2.0 / window.sum()
        bins = np.round(self.freqs * nfft / rate).astype(int)
        lo, hi = int(150 * nfft / rate), int(min(rate / 2, self.freqs.max() + 500) * nfft / rate)
        count = max(0, (len(samples) - win) // hop + 1)
        self.times = (np.arange(count) * hop + win / 2) / rate
        self.amp = np.zeros((count, len(self.names), samples.shape[1]))
        for ch in range(samples.shape[1]):
            x = samples[:, ch]
            for i in range(0, count, 512):  # in blocks, to bound memory
                idx = np.arange(i, min(count, i + 512))
                frames = np.stack([x[k * hop:k * hop + win] for k in idx]) * window
                spectrum = np.abs(np.fft.rfft(frames, nfft, axis=1))
                # the peak of the tone's bin and its neighbours, so a tone
                # that falls between bins is not under-read
                peak = np.maximum(spectrum[:, bins], np.maximum(spectrum[:, bins - 1], spectrum[:, bins + 1]))
                # A click (a sound cut off or started abruptly) lights up every
                # bin at once; a tone is a narrow peak. Taking off a multiple of
                # the broadband floor keeps clicks from reading as tones.
                floor = np.median(spectrum[:, lo:hi], axis=1, keepdims=True)
                self.amp[idx, :, ch] = np.maximum(0.0, peak - 4.0 * floor) * gain

    def level(self, name):
        """[frames, channels] amplitude of one tone."""
        return self.amp[:, self.names.index(name), :]

    def loudness(self, name):
        return self.level(name).max(axis=1)

    def segments(self, name, threshold=0.01, min_s=0.05):
        """(start, end) seconds where the tone sounds."""
        on = self.loudness(name) > threshold
        out, start = [], None
        for t, v in zip(self.times, on):
            if v and start is None:
                start = t
            elif not v and start is not None:
                if t - start >= min_s:
                    out.append((start, t))
                start = None
        # A tone still sounding when the mix ends counts only if it lasted:
        # the last window of a mix that was cut off may hold a click.
        if start is not None and self.times[-1] - start >= min_s:
            out.append((start, self.times[-1]))
        return out

    def onsets(self, name, threshold=0.01):
        return [s for s, _ in self.segments(name, threshold)]

    def first(self, name, threshold=0.01, after=0.0):
        for s in self.onsets(name, threshold):
            if s >= after:
                return s
        return None

    def sequence(self, names, threshold=0.01, after=0.0, until=None):
        """Onsets of the given tones merged in time order: [(time, name)]."""
        events = []
        for n in names:
            for s in self.onsets(n, threshold):
                if s >= after and (until is None or s <= until):
                    events.append((s, n))
        return sorted(events)

    def sounding(self, t0, t1, threshold=0.01):
        """Names of the tones that sound anywhere in [t0, t1]."""
        sel = (self.times >= t0) & (self.times <= t1)
        if not sel.any():
            return set()
        peak = self.amp[sel].max(axis=(0, 2))
        return {n for n, v in zip(self.names, peak) if v > threshold}

    def balance(self, name, t0, t1):
        """Mean right-minus-left amplitude over [t0, t1], over the mean of both."""
        sel = (self.times >= t0) & (self.times <= t1)
        lv = self.level(name)[sel]
        l, r = lv[:, 0], lv[:, 1]
        return (r - l) / np.maximum(1e-9, (r + l))
