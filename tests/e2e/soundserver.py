"""Private desktop sound servers with one null sink, for the end-to-end tests
and the benchmarks: PulseAudio itself, and PipeWire with its PulseAudio
replacement (pipewire-pulse) as Debian 12's GNOME desktop runs it. Programs
reach either through PULSE_SERVER; the sink's monitor is recorded with parec."""

import os
import shutil
import subprocess
import tempfile
import time

from xserver import stop_process

SINK = "quillmarsh_test"


class _Server:
    """What both servers share: a folder of their own, the sink's monitor
    recorded through the PulseAudio protocol, and the waits on it."""

    name = "sound server"
    rate = 44100

    def __init__(self, prefix):
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.runtime = os.path.join(self.folder, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        # Nothing of the machine's own: no configuration file, no session bus,
        # no cookie, a home, configuration and runtime folder of its own.
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("PULSE_", "PIPEWIRE_", "DBUS_", "XDG_", "ALSOFT"))}
        self.env.update(HOME=self.folder, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        self.log_path = os.path.join(self.folder, "server.log")
        self._log = open(self.log_path, "w")
        self.procs = []
        self.recorder = None
        self.record_path = None

    def _start(self, cmd, env=None):
        proc = subprocess.Popen(cmd, env=env or self.env, stdout=subprocess.DEVNULL, stderr=self._log)
        self.procs.append(proc)
        return proc

    def _wait_for_sink(self, timeout=10):
        self.client_env = dict(self.env, PULSE_SERVER=self.server, PULSE_SINK=SINK)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(p.poll() is not None for p in self.procs):
                break
            r = subprocess.run(["pactl", "list", "short", "sinks"], env=self.client_env,
                               capture_output=True, text=True)
            if r.returncode == 0 and SINK in r.stdout:
                return
            time.sleep(0.05)
        self.close()
        raise RuntimeError("%s did not start: %s" % (self.name, self.log()))

    def log(self):
        self._log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()[-2000:]

    def record(self):
        """Starts recording the sink's monitor: float32 stereo at self.rate."""
        self.record_path = os.path.join(self.folder, "monitor.raw")
        out = open(self.record_path, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "--device=%s.monitor" % SINK, "--format=float32le", "--rate=%d" % self.rate,
             "--channels=2", "--raw", "--latency-msec=10"],
            env=self.client_env, stdout=out, stderr=subprocess.DEVNULL)
        out.close()
        # While no stream asks for less, a null sink may render blocks of
        # seconds: wait for the first, so the recording is running at the low
        # latency before the game starts.
        end = time.monotonic() + 10
        while os.path.getsize(self.record_path) == 0 and time.monotonic() < end:
            if self.recorder.poll() is not None:
                raise RuntimeError("parec ended: " + self.log())
            time.sleep(0.01)
        self._first_block = (time.monotonic(), self._recorded_seconds())

    def _recorded_seconds(self):
        return os.path.getsize(self.record_path) / (8.0 * self.rate)

    def wait_for_sound(self, timeout=10.0):
        """Waits until the monitor has heard something: on a loaded machine
        the game may take well over a second to load its pack and open its
        stream, and a key pressed before its menu runs is lost."""
        import numpy as np
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with open(self.record_path, "rb") as f:
                raw = f.read()
            pcm = np.frombuffer(raw[:len(raw) // 4 * 4], dtype="<f4")
            if pcm.size and np.max(np.abs(pcm)) > 1e-3:
                return True
            time.sleep(0.05)
        return False

    def wait_caught_up(self, timeout=5.0):
        """Waits until the recording holds everything the sink played up to
        now: on a loaded machine parec may lag by a second or more, and what
        it has not written when the server dies is lost."""
        start, seconds = self._first_block
        wanted = seconds + (time.monotonic() - start) - 0.05
        end = time.monotonic() + timeout
        while self._recorded_seconds() < wanted and time.monotonic() < end:
            time.sleep(0.01)

    def kill(self):
        """Ends the server at once, as a crash would. For PipeWire that is
        the daemon alone: its PulseAudio server, which the game talks to,
        stays up and must drop the game's stream on its own."""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def recording(self):
        """(rate, samples[frames, 2]) of what the monitor heard so far."""
        import numpy as np
        if self.recorder is not None:
            stop_process(self.recorder)
        with open(self.record_path, "rb") as f:
            raw = f.read()
        pcm = np.frombuffer(raw[:len(raw) // 8 * 8], dtype="<f4").astype(np.float64)
        return self.rate, pcm.reshape(-1, 2)

    def close(self):
        if self.recorder is not None:
            stop_process(self.recorder)
        for proc in reversed(self.procs):
            stop_process(proc)
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class PulseAudio(_Server):
    """PulseAudio with the null sink at the game's rate."""

    name = "PulseAudio"

    def __init__(self):
        super().__init__("quillmarsh-pulse-")
        self.env["PULSE_RUNTIME_PATH"] = self.runtime
        socket = os.path.join(self.folder, "native")
        self.proc = self._start(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
             "--disable-shm=yes", "--log-target=stderr",
             "-L", "module-null-sink sink_name=%s rate=%d channels=2" % (SINK, self.rate),
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket])
        self.server = "unix:" + socket
        self._wait_for_sink()


# The session manager as a desktop without sound cards, cameras or Bluetooth
# runs it: nothing here may open the machine's own devices.
WIREPLUMBER_NO_DEVICES = """\
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
"""
WIREPLUMBER_NO_BLUETOOTH = "bluez_monitor.enabled = false\n"
# Debian's PipeWire raises its smallest quantum in a virtual machine
# (vm.overrides in pipewire.conf and pipewire-pulse.conf), where a small one
# loses whole cycles to the host's scheduling: a 4 s tone played here lost up
# to half a second in 256-frame gaps without it, nothing with it. PipeWire tells a
# virtual machine by its DMI vendor, which a container does not show, so the
# tests apply the same overrides themselves when the processor says it runs
# under a hypervisor.
PIPEWIRE_VM_OVERRIDES = (("pipewire.conf.d", "context.properties = { default.clock.min-quantum = 1024 }\n"),
                         ("pipewire-pulse.conf.d", "pulse.properties = { pulse.min.quantum = 1024/48000 }\n"))


def under_hypervisor():
    try:
        with open("/proc/cpuinfo") as f:
            return any(line.startswith("flags") and " hypervisor" in line for line in f)
    except OSError:
        return False


class PipeWire(_Server):
    """PipeWire, its session manager WirePlumber and its PulseAudio server,
    each with Debian's own configuration (its settings for a virtual
    machine where this is one), on a session bus of their own
    (WirePlumber will not run without one). The graph runs at PipeWire's
    48 kHz, as on a desktop, so the game's 44.1 kHz stream is resampled on
    its way to the sink, and the monitor is recorded at 48 kHz."""

    name = "PipeWire"
    rate = 48000

    def __init__(self):
        super().__init__("quillmarsh-pipewire-")
        config = self.env["XDG_CONFIG_HOME"]
        for folder, text in (("main.lua.d", WIREPLUMBER_NO_DEVICES),
                             ("bluetooth.lua.d", WIREPLUMBER_NO_BLUETOOTH)):
            os.makedirs(os.path.join(config, "wireplumber", folder))
            with open(os.path.join(config, "wireplumber", folder, "51-quillmarsh-test.lua"), "w") as f:
                f.write(text)
        self.virtual_machine = under_hypervisor()
        if self.virtual_machine:
            for folder, text in PIPEWIRE_VM_OVERRIDES:
                os.makedirs(os.path.join(config, "pipewire", folder))
                with open(os.path.join(config, "pipewire", folder, "quillmarsh-test-vm.conf"), "w") as f:
                    f.write(text)
        bus = os.path.join(self.folder, "bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus])
        self._wait_for_path(bus)
        self.proc = self._start(["pipewire"])
        self._wait_for_path(os.path.join(self.runtime, "pipewire-0"))
        self._start(["wireplumber"])
        self._start(["pipewire-pulse"])
        socket = os.path.join(self.runtime, "pulse", "native")
        self._wait_for_path(socket)
        self.server = "unix:" + socket
        self.client_env = dict(self.env, PULSE_SERVER=self.server)
        r = subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=" + SINK,
                            "rate=%d" % self.rate, "channels=2"],
                           env=self.client_env, capture_output=True, text=True)
        if r.returncode != 0:
            self.close()
            raise RuntimeError("PipeWire made no null sink: %s %s" % (r.stderr, self.log()))
        self._wait_for_sink()

    def _wait_for_path(self, path, timeout=10):
        end = time.monotonic() + timeout
        while not os.path.exists(path) and time.monotonic() < end:
            if any(p.poll() is not None for p in self.procs):
                break
            time.sleep(0.01)
        if not os.path.exists(path):
            self.close()
            raise RuntimeError("%s did not start (no %s): %s" % (self.name, path, self.log()))
