"""Checks shared by the install and package tests: an installed tree holds
what a desktop needs, and the game started by its menu entry's command plays
its own pack, or says where it looked when the pack is gone."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Game  # noqa: E402

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
APP_ID = "org.quillmarsh.Quillmarsh"


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    return r.returncode, (r.stdout + r.stderr).strip()


def expected_files(bindir):
    """Every file but the pack's, relative to the prefix."""
    files = {bindir + "/quillmarsh", "share/quillmarsh/alsoft.conf",
             "share/applications/%s.desktop" % APP_ID, "share/metainfo/%s.metainfo.xml" % APP_ID,
             "share/man/man6/quillmarsh.6.gz", "share/icons/hicolor/scalable/apps/quillmarsh.svg",
             "share/doc/quillmarsh/changelog.gz", "share/doc/quillmarsh/copyright"}
    files |= {"share/icons/hicolor/%dx%d/apps/quillmarsh.png" % (s, s) for s in ICON_SIZES}
    return files


def listing(prefix):
    out = []
    for base, _, names in os.walk(prefix):
        out += [os.path.relpath(os.path.join(base, n), prefix) for n in names]
    return sorted(out)


def check_tree(prefix, bindir, sound_files):
    """The file list, the pack, icon sizes, the entry, the metadata, the manual."""
    files = listing(prefix)
    print("installed (%d files):" % len(files))
    for f in files:
        if not f.endswith(".wav"):
            print("  " + f)
    print("  share/quillmarsh/...: %d .wav files" % sum(f.endswith(".wav") for f in files))
    others = {f for f in files if not f.endswith(".wav")}
    check(others == expected_files(bindir), "unexpected files %s, missing %s" % (
        sorted(others - expected_files(bindir)), sorted(expected_files(bindir) - others)))
    wavs = {f for f in files if f.endswith(".wav")}
    pack = {"share/quillmarsh/" + n for n in sound_files}
    check(pack <= wavs, "pack files missing: %s" % sorted(pack - wavs)[:5])
    check(all(f.startswith("share/quillmarsh/") for f in wavs), "sound files outside share/quillmarsh")

    for size in ICON_SIZES:
        with open(os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/quillmarsh.png" % (size, size)), "rb") as f:
            head = f.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n", "icon %d is not a PNG" % size)
        check(struct.unpack(">II", head[16:24]) == (size, size), "icon %d has size %s" % (size, struct.unpack(">II", head[16:24])))

    desktop = os.path.join(prefix, "share/applications/%s.desktop" % APP_ID)
    rc, out = run(["desktop-file-validate", desktop])
    print("desktop-file-validate: rc %d %s" % (rc, out))
    check(rc == 0 and not out, "desktop-file-validate: " + out)
    entry = dict(line.split("=", 1) for line in open(desktop).read().splitlines() if "=" in line)
    check(entry["Categories"] == "Game;ActionGame;", "categories " + entry["Categories"])
    check("audio game" in entry["Keywords"].split(";"), "keywords " + entry["Keywords"])

    rc, out = run(["appstreamcli", "validate", "--no-net",
                   os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % APP_ID)])
    print("appstreamcli validate --no-net: rc %d\n%s" % (rc, out))
    check(rc == 0, "appstreamcli validate failed")
    check_licence(prefix)

    with gzip.open(os.path.join(prefix, "share/man/man6/quillmarsh.6.gz"), "rt") as f:
        man = f.read()
    for section in ("NAME", "SYNOPSIS", "CONTROLS", "OPTIONS", "FILES"):
        check(".SH %s" % section in man, "the manual page has no %s section" % section)
    check(".TH QUILLMARSH 6" in man, "the manual page is not in section 6")
    r = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8"], input=man, capture_output=True, text=True)
    check(r.returncode == 0 and not r.stderr.strip(), "groff warns about the manual page: " + r.stderr)
    return entry["Exec"]


# Whose work the program and its pack carry, under which licence (the short
# names of Debian's machine-readable copyright format).
LICENSED = (("Quillmarsh", "Expat"), ("OpenAL Soft", "LGPL-2+"), ("SDL2 ", "Zlib"),
            ("SDL2_ttf", "Zlib"), ("Flite", "Flite"), ("cmu_us_rms", "Flite"),
            ("libsamplerate", "BSD-2-clause"), ("libebur128", "Expat"),
            ("speech-dispatcher", "LGPL-2.1+"), ("DejaVu", "Bitstream-Vera"))
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def copyright_paragraphs(text):
    """Paragraphs of a machine-readable copyright file as {field: value}."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t"):
                fields[name] += "\n" + line.strip()
            else:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def check_licence(prefix):
    """MIT in the metadata and the copyright file, whose licence paragraphs
    name every piece of others' work the program and the pack carry."""
    with open(os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % APP_ID)) as f:
        found = re.search(r"<project_license>(.*)</project_license>", f.read())
    project_licence = found.group(1) if found else None
    check(project_licence == "MIT", "AppStream project_license: %s" % project_licence)
    with open(os.path.join(prefix, "share/doc/quillmarsh/copyright")) as f:
        header, *paragraphs = copyright_paragraphs(f.read())
    check(header.get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"),
          "the copyright file is not in the machine-readable format")
    ours = [p for p in paragraphs if p.get("Files") == "*"]
    check(len(ours) == 1 and ours[0].get("License") == "Expat"
          and "The Quillmarsh developers" in ours[0].get("Copyright", ""), "Files: * is not ours under Expat")
    texts = {p["License"].split("\n")[0]: p for p in paragraphs if "Files" not in p}
    for name, licence in LICENSED:
        paragraph = texts.get(licence)
        check(paragraph is not None and "\n" in paragraph["License"], "no text of %s (%s)" % (licence, name))
        check(name in paragraph.get("Comment", ""), "%s is not named beside %s" % (name.strip(), licence))
    # The package's Expat text is LICENSE's permission notice, word for word.
    with open(os.path.join(SOURCE, "LICENSE")) as f:
        notice = "Permission is hereby granted" + f.read().split("Permission is hereby granted", 1)[1]
    expat = texts["Expat"]["License"].split("\n", 1)[1].replace("\n.\n", " ")
    check(expat.split() == notice.split(), "the Expat text differs from LICENSE")
    rc, out = run(["appstreamcli", "check-license", project_licence])
    check(rc == 0 and "Free and Open Source: yes" in out, "appstreamcli check-license: " + out)
    print("licence: MIT (AppStream), Expat (copyright); others' work: " + ", ".join(
        "%s %s" % (n.strip(), l) for n, l in LICENSED[1:]))


def check_plays(program):
    """Started as the menu entry starts it, the game plays its installed pack."""
    g = Game(program, installed=True)
    try:
        g.wait_for_window()
        g.sleep_until(2.5)
        running = g.proc.poll() is None
        g.stop()
        err = g.stderr()
        check(running, "the installed game ended: " + err)
        check("Error" not in err and "No sound pack" not in err, "the installed game complained: " + err)
        rate, samples = g.mix()
        rms = float(np.sqrt((samples[int(0.2 * rate):] ** 2).mean())) if len(samples) else 0.0
        print("the installed game played %.2f s of sound, RMS %.4f" % (len(samples) / rate, rms))
        check(rms > 0.005, "the installed game was silent (RMS %.5f)" % rms)
    finally:
        g.stop()
        g.cleanup()


def check_no_pack(program, prefix):
    """Without the pack, one message naming both places, and an exit."""
    pack = os.path.join(prefix, "share/quillmarsh/sounds")
    shutil.move(pack, pack + ".away")
    g = Game(program, installed=True)
    try:
        status = g.wait_exit(15, dismiss_boxes=True)
        g.stop()
        err = g.stderr()
        beside = os.path.dirname(program)
        share = os.path.normpath(os.path.join(beside, "..", "share", "quillmarsh"))
        print("without its pack: status %s, %s" % (status, err.strip()))
        check("No sound pack found" in err and beside + " nor in " + share in err,
              "the message should name %s and %s: %s" % (beside, share, err))
        check(status not in (None, 0), "exit status %s" % status)
    finally:
        g.stop()
        g.cleanup()
        shutil.move(pack + ".away", pack)


def sound_files(tool):
    out = subprocess.run([tool], capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if line]


def main(name, body):
    """Runs one check as a test program: "ok NAME" and 0, or "FAIL NAME: why" and 1."""
    try:
        body()
    except Failure as e:
        print("FAIL %s: %s" % (name, e))
        return 1
    print("ok %s" % name)
    return 0
