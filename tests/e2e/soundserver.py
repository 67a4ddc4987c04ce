"""A private PulseAudio sound server with one null sink, as a desktop runs
one, for the end-to-end tests and the benchmarks: programs reach it through
PULSE_SERVER, and its sink's monitor is recorded with parec."""

import os
import shutil
import subprocess
import tempfile
import time

from xserver import stop_process

RATE = 44100
SINK = "quillmarsh_test"


class SoundServer:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillmarsh-pulse-")
        self.socket = os.path.join(self.folder, "native")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime)
        # Nothing of the machine's own: no configuration file, no session bus,
        # no cookie, a home and runtime folder of its own.
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("PULSE_", "DBUS_", "XDG_", "ALSOFT"))}
        self.env.update(HOME=self.folder, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime)
        self.log_path = os.path.join(self.folder, "pulseaudio.log")
        self._log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
             "--disable-shm=yes", "--log-target=stderr",
             "-L", "module-null-sink sink_name=%s rate=%d channels=2" % (SINK, RATE),
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket],
            env=self.env, stdout=subprocess.DEVNULL, stderr=self._log)
        self.server = "unix:" + self.socket
        self.client_env = dict(self.env, PULSE_SERVER=self.server)
        self.recorder = None
        self.record_path = None
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                break
            r = subprocess.run(["pactl", "info"], env=self.client_env, capture_output=True, text=True)
            if r.returncode == 0 and SINK in r.stdout:
                return
            time.sleep(0.05)
        self.close()
        raise RuntimeError("PulseAudio did not start: " + self.log())

    def log(self):
        self._log.flush()
        with open(self.log_path) as f:
            return f.read()[-2000:]

    def record(self):
        """Starts recording the sink's monitor: float32 stereo at RATE."""
        self.record_path = os.path.join(self.folder, "monitor.raw")
        out = open(self.record_path, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "--device=%s.monitor" % SINK, "--format=float32le", "--rate=%d" % RATE,
             "--channels=2", "--raw", "--latency-msec=10"],
            env=self.client_env, stdout=out, stderr=subprocess.DEVNULL)
        out.close()
        # While no stream asks for less, the null sink renders blocks of about
        # two seconds: wait for the first, so the recording is running at the
        # low latency before the game starts.
        end = time.monotonic() + 10
        while os.path.getsize(self.record_path) == 0 and time.monotonic() < end:
            if self.recorder.poll() is not None:
                raise RuntimeError("parec ended: " + self.log())
            time.sleep(0.01)
        self._first_block = (time.monotonic(), self._recorded_seconds())

    def _recorded_seconds(self):
        return os.path.getsize(self.record_path) / (8.0 * RATE)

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
        """Ends the server at once, as a crash would."""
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
        return RATE, pcm.reshape(-1, 2)

    def close(self):
        if self.recorder is not None:
            stop_process(self.recorder)
        stop_process(self.proc)
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
