"""The pack's tour and help words are understood: pocketsphinx, restricted to
a grammar of every phrase the tour and the help say, must hear each recording
as exactly its own phrase. Usage: words_intelligible.py LIST_TOOL PACK_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

MODEL = "/usr/share/pocketsphinx/model/en-us"
RATE = 16000  # the acoustic model's rate


def words(text):
    """The phrase as the recogniser spells it: lower case, no punctuation."""
    return " ".join(re.sub(r"[^a-z' ]", " ", text.lower()).split())


def read_mono16(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("%s: not 16-bit" % path)
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    if channels > 1:
        data = data.reshape(-1, channels).mean(axis=1)
    return rate, data


def resample(data, rate):
    """Band-limited resampling to the model's rate through the spectrum."""
    if rate == RATE:
        return data
    n = int(round(len(data) * RATE / rate))
    spectrum = np.fft.rfft(data)
    keep = n // 2 + 1
    out = np.zeros(keep, dtype=complex)
    m = min(keep, len(spectrum))
    out[:m] = spectrum[:m]
    return np.fft.irfft(out, n) * (n / len(data))


def main():
    tool, pack = sys.argv[1], sys.argv[2]
    for exe in ("pocketsphinx_batch",):
        if shutil.which(exe) is None:
            sys.exit("%s is missing: install pocketsphinx and pocketsphinx-en-us (scripts/deps)" % exe)
    listing = subprocess.run([tool, "--learn"], capture_output=True, text=True, check=True).stdout
    entries = [line.split("\t", 1) for line in listing.splitlines() if line]
    if len(entries) < 20:
        sys.exit("the game lists only %d tour and help recordings" % len(entries))

    dictionary = {}
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8", errors="replace") as f:
        for line in f:
            dictionary.setdefault(line.split(" ", 1)[0], True)
    phrases = sorted({words(text) for _, text in entries})
    unknown = sorted({w for p in phrases for w in p.split() if w not in dictionary})
    if unknown:
        sys.exit("words the recogniser's dictionary lacks (rephrase them): " + ", ".join(unknown))

    work = tempfile.mkdtemp(prefix="quillmarsh-words-")
    try:
        with open(os.path.join(work, "tour.gram"), "w") as g:
            g.write("#JSGF V1.0;\ngrammar tour;\npublic <phrase> = %s;\n" % " | ".join(phrases))
        ids = []
        for i, (name, _) in enumerate(entries):
            rate, data = read_mono16(os.path.join(pack, name))
            pcm = np.clip(np.round(resample(data, rate)), -32768, 32767).astype("<i2")
            # Half a second of silence either side, as a recogniser expects of an utterance.
            pad = np.zeros(RATE // 2, dtype="<i2")
            ident = "w%03d" % i
            with open(os.path.join(work, ident + ".raw"), "wb") as f:
                f.write(np.concatenate([pad, pcm, pad]).tobytes())
            ids.append(ident)
        with open(os.path.join(work, "files.ctl"), "w") as f:
            f.write("\n".join(ids) + "\n")
        hyp = os.path.join(work, "hyp.txt")
        subprocess.run(["pocketsphinx_batch", "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                        "-jsgf", os.path.join(work, "tour.gram"), "-adcin", "yes", "-adchdr", "0",
                        "-samprate", str(RATE), "-cepdir", work, "-cepext", ".raw",
                        "-ctl", os.path.join(work, "files.ctl"), "-hyp", hyp,
                        "-logfn", os.path.join(work, "log.txt")], check=True)
        heard = {}
        with open(hyp) as f:
            for line in f:
                m = re.match(r"^(.*) \((w\d{3})(?: .*)?\)\s*$", line.rstrip("\n"))
                if m:
                    heard[m.group(2)] = " ".join(m.group(1).split())
        wrong = []
        for ident, (name, text) in zip(ids, entries):
            if heard.get(ident, "") != words(text):
                wrong.append("%s: said \"%s\", heard \"%s\"" % (name, words(text), heard.get(ident, "")))
        print("tour and help words understood: %d of %d (grammar of %d phrases)"
              % (len(entries) - len(wrong), len(entries), len(phrases)))
        if wrong:
            sys.exit("not understood:\n  " + "\n  ".join(wrong))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
