#!/usr/bin/python3
"""Runs every benchmark against the built game and prints one table.

In-process figures come from the bench_* programs beside the game; whole-
process figures (idle CPU per thread, start-up, peak memory) are taken here
from /proc while the real game runs under a private Xvfb with OpenAL Soft's
wave output, driven by xdotool. Usage: run_all.py BUILD_DIR [--json FILE] [--only GROUP,...] where the
groups are latency, inproc, cpu and startup (all by default)."""

import json
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from soundserver import PipeWire, PulseAudio  # noqa: E402
from xserver import XServer  # noqa: E402

CPU_SECONDS = 10.0
STARTUP_RUNS = 15
TICK = os.sysconf("SC_CLK_TCK")


def fail(message):
    sys.exit("bench: " + message)


def parse_lines(text):
    """'name k=v k=v' lines into {name: {k: v}} (numbers as floats)."""
    out = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) < 2 or "=" in parts[0]:
            continue
        fields = {}
        for key, value in re.findall(r'(\w+)=("[^"]*"|\S+)', line):
            value = value.strip('"')
            try:
                fields[key] = float(value)
            except ValueError:
                fields[key] = value
        out[parts[0]] = fields
    return out


def run(cmd, env, timeout=180):
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)
    if r.returncode != 0:
        fail("%s failed (%d): %s" % (" ".join(cmd), r.returncode, r.stderr.strip()[-2000:]))
    return r.stdout


# ---- /proc readings ----

def thread_times(pid):
    """{tid: (name, cpu seconds)} for every thread of pid."""
    out = {}
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        try:
            with open("%s/%s/stat" % (base, tid)) as f:
                stat = f.read()
            with open("%s/%s/comm" % (base, tid)) as f:
                name = f.read().strip()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        out[int(tid)] = (name, (int(fields[11]) + int(fields[12])) / TICK)
    return out


def cpu_over(pid, seconds, al_threads_file):
    """Per-thread share of one core over `seconds`: main (the game's thread),
    mixer (the threads OpenAL Soft started), other, total (%)."""
    before = thread_times(pid)
    switches0 = voluntary_switches(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    after = thread_times(pid)
    switches1 = voluntary_switches(pid)
    wall = time.monotonic() - t0
    mixer = set()
    if os.path.exists(al_threads_file):
        with open(al_threads_file) as f:
            mixer = {int(line) for line in f if line.strip()}
    shares = {"main": 0.0, "mixer": 0.0, "other": 0.0}
    for tid, (name, cpu) in after.items():
        used = cpu - before.get(tid, (name, 0.0))[1]
        kind = "main" if tid == pid else ("mixer" if tid in mixer else "other")
        shares[kind] += 100.0 * used / wall
    shares["total"] = sum(shares.values())
    shares["main_wakes"] = (switches1 - switches0) / wall
    return shares


def voluntary_switches(pid):
    """How often the main thread has gone to sleep (and so woken again)."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def vm_hwm_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def pcm_bytes(folder):
    """Sum of the data chunks of every WAV file of the pack."""
    total = 0
    for sub in ("sounds", "sounds/alphanumerics", "music", "menu"):
        path = os.path.join(folder, sub)
        for name in os.listdir(path):
            if not name.lower().endswith(".wav"):
                continue
            with open(os.path.join(path, name), "rb") as f:
                data = f.read()
            pos = 12
            while pos + 8 <= len(data):
                tag, size = struct.unpack_from("<4sI", data, pos)
                if tag == b"data":
                    total += min(size, len(data) - pos - 8)
                    break
                pos += 8 + size + (size & 1)
    return total


# ---- the real game, driven under Xvfb ----

def xdo(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=10)


def focus_window(env, pid):
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        ids = xdo(env, "search", "--pid", str(pid)).stdout.split()
        if ids and xdo(env, "windowfocus", "--sync", ids[0]).returncode == 0:
            time.sleep(0.2)
            return ids[0]
        time.sleep(0.05)
    fail("the game's window did not appear")


def probe_path(build):
    return os.path.join(build, "bench/libquillmarsh_process_probe.so")


def probed(build, env, work):
    threads = os.path.join(work, "al_threads.txt")
    if os.path.exists(threads):
        os.remove(threads)
    return dict(env, LD_PRELOAD=probe_path(build), QUILLMARSH_AL_THREADS=threads), threads


def idle_cpu_and_memory(build, env, work):
    env, threads = probed(build, env, work)
    game = subprocess.Popen([os.path.join(build, "quillmarsh")], env=env, cwd="/",
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        focus_window(env, game.pid)
        time.sleep(2.0)  # the opening prompt
        menu = cpu_over(game.pid, CPU_SECONDS, threads)
        # Return on the first item starts a game; hold it past a key poll.
        xdo(env, "keydown", "Return")
        time.sleep(0.3)
        xdo(env, "keyup", "Return")
        time.sleep(3.0)  # the level's opening prompt; the zombies sleep for 32 s
        level = cpu_over(game.pid, CPU_SECONDS, threads)
        if game.poll() is not None:
            fail("the game ended early: " + game.stderr.read().decode()[-500:])
        hwm = vm_hwm_mb(game.pid)
    finally:
        game.terminate()
        game.wait(10)
    return menu, level, hwm


def reference_cpu(cmd, env, work):
    env, threads = probed(build_of(cmd), env, work)
    ref = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)
        return cpu_over(ref.pid, CPU_SECONDS, threads)
    finally:
        ref.kill()
        ref.wait()


def build_of(cmd):
    return os.path.dirname(cmd[0])


def startup_ms(cmd, env, mark):
    if os.path.exists(mark):
        os.remove(mark)
    t0 = time.monotonic_ns()
    proc = subprocess.Popen(cmd, env=env, cwd="/", stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("%s did not reach its first prompt" % cmd[0])
    if not os.path.exists(mark):
        fail("%s ended without playing the prompt" % cmd[0])
    with open(mark) as f:
        return (int(f.read()) - t0) / 1e6


def main():
    if len(sys.argv) < 2:
        fail("usage: run_all.py BUILD_DIR [--json FILE] [--only GROUP,...]")
    build = os.path.abspath(sys.argv[1])
    json_out = sys.argv[sys.argv.index("--json") + 1] if "--json" in sys.argv else None
    groups = {"latency", "inproc", "cpu", "startup"}
    if "--only" in sys.argv:
        groups = set(sys.argv[sys.argv.index("--only") + 1].split(","))
    work = tempfile.mkdtemp(prefix="quillmarsh-bench-")
    try:
        x = XServer()
    except RuntimeError as e:
        fail(str(e))
    r = {}
    try:
        wave_conf = os.path.join(work, "wave.conf")
        with open(wave_conf, "w") as f:
            f.write("[general]\ndrivers=wave\n[wave]\nfile=%s\n" % os.path.join(work, "mix.wav"))
        base = {k: v for k, v in os.environ.items() if not k.startswith(("ALSOFT", "SDL_", "LD_PRELOAD"))}
        xenv = dict(base, DISPLAY=x.display, ALSOFT_CONF=wave_conf)
        nullenv = dict(base, ALSOFT_DRIVERS="null")
        nullenv.pop("DISPLAY", None)
        if "latency" in groups:
            measure_latency(build, xenv, r)
        if "inproc" in groups:
            measure_in_process(build, nullenv, work, r)
        if "cpu" in groups:
            measure_cpu(build, xenv, work, r)
        if "startup" in groups:
            measure_startup(build, xenv, work, r)
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)

    print_table(r)
    if json_out:
        with open(json_out, "w") as f:
            json.dump(r, f, indent=1)


def measure_latency(build, xenv, r):
    sys.stderr.write("bench: click and turn latency (SDL events, then XTest)...\n")
    bench = lambda name: os.path.join(build, name)
    r["push"] = parse_lines(run([bench("bench_click_latency"), "push"], xenv))
    r["xtest"] = parse_lines(run([bench("bench_click_latency"), "xtest"], xenv))
    r["latency_short"] = parse_lines(run([bench("bench_output_latency")], xenv))["output_latency"]
    r["latency_default"] = parse_lines(
        run([os.path.join(build, "bench/default-period/bench_output_latency_default")], xenv)
    )["output_latency"]
    # The same device through a desktop's sound servers: a private PulseAudio,
    # and a private PipeWire with its PulseAudio server.
    pulse_conf = os.path.join(os.path.dirname(xenv["ALSOFT_CONF"]), "pulse.conf")
    with open(pulse_conf, "w") as f:
        f.write("[general]\ndrivers=pulse\n")
    for key, make_server in (("latency_pulse", PulseAudio), ("latency_pipewire", PipeWire)):
        try:
            server = make_server()
        except (RuntimeError, OSError) as e:
            sys.stderr.write("bench: no private %s (%s); its latency is left out\n" % (make_server.name, e))
            continue
        try:
            # The server's reported delay varies from stream to stream: five streams, the median.
            runs = sorted((parse_lines(run([bench("bench_output_latency")],
                                           dict(server.client_env, ALSOFT_CONF=pulse_conf)))["output_latency"]
                           for _ in range(5)), key=lambda m: m["value"])
            r[key] = dict(runs[2], all=[m["value"] for m in runs])
            if make_server is PipeWire:
                r[key]["vm"] = server.virtual_machine
        finally:
            server.close()


def measure_in_process(build, nullenv, work, r):
    sys.stderr.write("bench: level pass and one-shot cues...\n")
    r["pass"] = parse_lines(run([os.path.join(build, "bench_level_pass")], nullenv))
    r["pass"].update(parse_lines(run([os.path.join(build, "bench_level_pass"), "--record",
                                      os.path.join(work, "level_pass.qmj")], nullenv)))
    oneshot_json = os.path.join(work, "oneshot.json")
    run([os.path.join(build, "bench_oneshot_cue"), "--benchmark_out=" + oneshot_json,
         "--benchmark_out_format=json"], nullenv)
    with open(oneshot_json) as f:
        marks = {b["name"].split("/")[0]: b["real_time"] for b in json.load(f)["benchmarks"]}
    r["oneshot"] = {"cached_us": marks["BM_OneShotCached"],
                    "uncached_us": marks["BM_OneShotUncached"]}
    sys.stderr.write("bench: the busiest mix and the mixer's growth with sources...\n")
    r["mix"] = parse_lines(run([os.path.join(build, "bench_busiest_mix")], nullenv))


def measure_cpu(build, xenv, work, r):
    sys.stderr.write("bench: idle CPU in the menu and a zombie level, and the references "
                     "(%.0f s each)...\n" % CPU_SECONDS)
    r["cpu_menu"], r["cpu_level"], hwm = idle_cpu_and_memory(build, xenv, work)
    r["cpu_floor"] = reference_cpu([os.path.join(build, "bench_idle_floor")], xenv, work)
    r["cpu_busy"] = reference_cpu([os.path.join(build, "bench_busy_loop")], xenv, work)
    sys.stderr.write("bench: timer lateness (10 s)...\n")
    r["lateness"] = parse_lines(run([os.path.join(build, "bench_timer_lateness")], xenv))
    r["memory"] = {"vmhwm_mb": hwm, "pcm_mb": pcm_bytes(build) / 2**20}


def measure_startup(build, xenv, work, r):
    sys.stderr.write("bench: start-up, %d runs each...\n" % STARTUP_RUNS)
    mark = os.path.join(work, "startup.mark")
    senv = dict(xenv, LD_PRELOAD=probe_path(build), QUILLMARSH_STARTUP_MARK=mark)
    game_ms, floor_ms = [], []
    for _ in range(STARTUP_RUNS):  # interleaved, so drifts in load hit both alike
        game_ms.append(startup_ms([os.path.join(build, "quillmarsh")], senv, mark))
        floor_ms.append(startup_ms([os.path.join(build, "bench_startup_floor")], senv, mark))
    r["startup"] = {"game_ms": statistics.median(game_ms), "floor_ms": statistics.median(floor_ms),
                    "game_all": game_ms, "floor_all": floor_ms}


def print_table(r):
    rows = []

    def row(figure, measured, reference, ratio, target, met):
        rows.append((figure, measured, reference, ratio, target, "yes" if met else "NO"))

    if "push" in r:
        for source, label in (("push", "SDL event pushed"), ("xtest", "XTest via X server")):
            c = r[source]["click_to_playing"]
            row("1 Click to AL_PLAYING (%s)" % label,
                "median %.3f ms, p99 %.2f, max %.2f" % (c["median"], c["p99"], c["max"]), "", "",
                "<= 1 ms", c["median"] <= 1.0)
        s, d = r["latency_short"], r["latency_default"]
        row("1 Output latency (period %d)" % s["period"], "%.1f ms" % s["value"],
            "%.1f ms (default period %d)" % (d["value"], d["period"]),
            "%.2f" % (s["value"] / d["value"]), "<= 15 ms", s["value"] <= 15.0)
        for key, label in (("latency_pulse", "PulseAudio"), ("latency_pipewire", "PipeWire")):
            if key not in r:
                continue
            p = r[key]
            if p.get("vm"):
                label += ", its virtual-machine settings"
            row("1 Output latency through %s (period %d)" % (label, p["period"]),
                "median %.1f ms of %d streams (%.1f..%.1f)" % (p["value"], len(p["all"]), p["all"][0], p["all"][-1]),
                "%.1f ms (wave output, same period)" % s["value"], "%.2f" % (p["value"] / s["value"]),
                "", True)
        for source, label in (("push", "SDL event pushed"), ("xtest", "XTest via X server")):
            t = r[source]["turn_to_listener"]
            row("2 Turn to listener (%s)" % label,
                "median %.3f ms, p99 %.2f, max %.2f" % (t["median"], t["p99"], t["max"]), "", "",
                "<= 1 ms", t["median"] <= 1.0)
    if "cpu_menu" in r:
        split = lambda c: "%.1f %% (main %.1f, mixer %.1f, other %.1f; main wakes %.0f/s)" % (
            c["total"], c["main"], c["mixer"], c["other"], c["main_wakes"])
        floor, busy = r["cpu_floor"], r["cpu_busy"]
        row("3 Idle CPU reference: yield + OpenAL floor", split(floor), "", "", "", True)
        row("3 Idle CPU reference: busy SDL_PollEvent loop", split(busy), "", "", "", True)
        for key, label in (("cpu_menu", "menu"), ("cpu_level", "zombie level, asleep")):
            c = r[key]
            row("3 Idle CPU, %s (%.0f s)" % (label, CPU_SECONDS), split(c),
                "floor %.1f %%, busy %.1f %%" % (floor["total"], busy["total"]),
                "%.2f of floor, %.3f of busy" % (c["total"] / floor["total"], c["total"] / busy["total"]),
                "<= 4 %, <= 0.7 floor, main <= 1 %",
                c["total"] <= 4.0 and c["total"] <= 0.7 * floor["total"] and c["main"] <= 1.0)
        late, loop = r["lateness"]["timer_lateness"], r["lateness"]["timer_loop"]
        row("3 Timer lateness (8 timers, 10 s)",
            "median %.2f ms, p99 %.2f, max %.2f" % (late["median"], late["p99"], late["max"]),
            "%.0f yields/s, loop thread %.2f %%" % (loop["passes_per_s"], loop["thread_cpu_pct"]), "",
            "p99 <= 5 ms", late["p99"] <= 5.0)
    if "startup" in r:
        st = r["startup"]
        ratio = st["game_ms"] / st["floor_ms"]
        low = min(st["game_all"]) / min(st["floor_all"])
        row("4 Start-up to first prompt playing",
            "median %.1f ms, min %.1f (%d runs)" % (st["game_ms"], min(st["game_all"]), len(st["game_all"])),
            "floor: median %.1f ms, min %.1f" % (st["floor_ms"], min(st["floor_all"])),
            "%.2f (min %.2f)" % (ratio, low), "<= 1.2", ratio <= 1.2)
    if "pass" in r:
        for key, label in (("level_pass_asleep", "zombies asleep"), ("level_pass_awake", "zombie walking")):
            p = r["pass"][key]
            row("5 Level pass, yield excluded (%s)" % label,
                "median %.2f us, p99 %.2f" % (p["median"], p["p99"]), "", "", "<= 5 us",
                p["median"] <= 5.0)
            rec = r["pass"].get(key + "_recorded")
            if rec:
                extra = rec["median"] - p["median"]
                row("5 Recording a journal, cost a pass (%s)" % label,
                    "median %.2f us, p99 %.2f" % (rec["median"], rec["p99"]),
                    "%.2f us unrecorded" % p["median"], "+%.2f us" % extra, "<= +1 us", extra <= 1.0)
        o = r["oneshot"]
        ratio = o["cached_us"] / o["uncached_us"]
        row("6 One-shot cue, cached vs first", "%.1f us" % o["cached_us"],
            "%.1f us (uncached)" % o["uncached_us"], "%.3f" % ratio, "<= 0.1", ratio <= 0.1)
    if "mix" in r:
        b = r["mix"]["mix_busiest"]
        row("8 Busiest mix (%d sources, HRTF, limiter): mixer time per %.1f ms period"
            % (b["sources"], b["period_ms"]),
            "median %.3f ms (%.1f %%), p99 %.3f ms (%.1f %%), max %.2f ms"
            % (b["median_ms"], b["share_median_pct"], b["p99_ms"], b["share_p99_pct"], b["max_ms"]),
            "mixer CPU %.1f %% of a core" % b["cpu_pct"], "", "p99 <= 25 % of period",
            b["share_p99_pct"] <= 25.0)
        counts = [0, 1, 8, 16, 32]
        grow = [r["mix"]["mix_sources_%d" % n] for n in counts]
        row("8 Mixer growth, 3D sources %s" % "/".join(map(str, counts)),
            " / ".join("%.3f" % g["median_ms"] for g in grow) + " ms per period",
            "CPU " + " / ".join("%.1f" % g["cpu_pct"] for g in grow) + " %", "", "", True)
    if "memory" in r:
        m = r["memory"]
        row("7 Peak memory (VmHWM)", "%.1f MB" % m["vmhwm_mb"], "%.1f MB PCM" % m["pcm_mb"],
            "+%.1f MB" % (m["vmhwm_mb"] - m["pcm_mb"]), "<= PCM + 40 MB",
            m["vmhwm_mb"] <= m["pcm_mb"] + 40)

    headers = ("Figure", "Measured", "Reference", "Ratio", "Target", "Met")
    widths = [max(len(h), *(len(x[i]) for x in rows)) for i, h in enumerate(headers)]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(headers))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for x in rows:
        print(line(x))


if __name__ == "__main__":
    main()
