#!/usr/bin/env python3
"""Level 1's first 30 seconds, played in a real window with real sound, recorded and measured.

usage: tests/sound/recording_test.py [BUILD_DIR]   (default build; make sound-test runs it)

The test starts what it needs of its own, in a scratch folder, and stops it again: an X server
(Xvfb, on a display number it picks itself) and a PulseAudio server with a null sink, whose monitor
it records with parecord while the game plays into the sink through SDL's PulseAudio driver. First
a short headless run turns the music off through the pause panel's settings, as a player would, so
that the recording holds the game's sounds alone. Then the game plays level 1 in the window: the
tutorial is closed at 4 s, the truck idles until 8 s and then drives flat out up the avenue until
the pickup station takes it, and idles there.

The recording is cut into windows of 0.4 s, each measured with sox (`stat`: RMS amplitude and
the rough frequency from its zero crossings, which a faster engine note raises), and laid against
the trace's truck speed (--trace-truck) from the moment the tutorial closed (the engine's onset in
the recording). Windows in which another sound starts are left out. It checks that the engine is
heard, that its note is higher and louder at speed than at idle, and that its pitch rises with the
speed (a rank correlation).

It skips, saying why, only where the machine cannot run it at all: no PulseAudio server will start
here (a sandbox without the sockets it needs). A tool missing is a failure: scripts/setup --sound
installs them.
"""

import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from make_sounds import TABLE, read_table  # noqa: E402

WINDOW = 0.4        # seconds of recording per measurement
RECORD_UNTIL = 30   # seconds of the level
FAST = 6            # units/s: a window this fast or faster counts as driving
TOOLS = ["Xvfb", "pulseaudio", "pactl", "parecord", "sox"]

DRIVE = """{"t": 4.0, "tap": "CloseTutorialButton"}
{"t": 8.0, "key": "W", "down": true}
{"t": 16.0, "key": "W", "down": false}
"""
# The music goes to 0 through the pause panel (70 by default, 10 a press).
MUTE = '{"t": 2.0, "tap": "CloseTutorialButton"}\n{"t": 2.5, "tap": "PauseButton"}\n' \
       '{"t": 3.2, "tap": "PauseSettingsButton"}\n' + \
       "".join('{"t": %.1f, "tap": "MusicDownButton"}\n' % (3.8 + 0.1 * i) for i in range(7))


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def wait_for(what, check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.05)
    raise Failure(f"{what} did not come within {seconds} s")


class Services:
    """Xvfb and a PulseAudio server of this test's own, stopped again on exit."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()

    def start_x(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    raise Failure("Xvfb gave no display number")
                number += chunk
        return ":" + number.decode().strip()

    def start_pulse(self):
        runtime = os.path.join(self.scratch, "pulse")
        os.makedirs(runtime)
        socket = os.path.join(runtime, "native")
        config = os.path.join(runtime, "test.pa")
        with open(config, "w") as f:
            f.write("load-module module-null-sink sink_name=recorded rate=44100 channels=2\n"
                    "set-default-sink recorded\n"
                    f"load-module module-native-protocol-unix socket={socket} auth-anonymous=1\n")
        env = dict(os.environ, HOME=runtime, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime)
        env.pop("DISPLAY", None)
        log = open(os.path.join(runtime, "log.txt"), "w")
        pulse = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                  "--disable-shm=yes", "--log-target=stderr", "-F", config],
                                 env=env, stdout=log, stderr=log)
        self.processes.append(pulse)
        server = "unix:" + socket
        try:
            wait_for("the PulseAudio server", lambda: pulse.poll() is not None or subprocess.run(
                ["pactl", "--server", server, "info"], capture_output=True).returncode == 0, 15)
        except Failure:
            pass
        if pulse.poll() is not None or subprocess.run(["pactl", "--server", server, "info"],
                                                      capture_output=True).returncode != 0:
            with open(os.path.join(runtime, "log.txt")) as f:
                said = f.read().strip().splitlines()[-3:]
            raise Skip("no PulseAudio server starts on this machine: " + " / ".join(said))
        return server

    def record(self, server, wav):
        rec = subprocess.Popen(["parecord", "--server", server, "--device=recorded.monitor", "--file-format=wav",
                                "--channels=1", "--rate=44100", wav], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        self.processes.append(rec)
        return rec


def run_game(build, args, env, timeout):
    game = os.path.join(build, "tanker-run")
    done = subprocess.run([game, "--scenes", os.path.join(ROOT, "scenes")] + args, env=env, capture_output=True,
                          text=True, timeout=timeout)
    if done.returncode != 0:
        raise Failure(f"tanker-run {' '.join(args)} exited with {done.returncode}: {done.stderr.strip()}")
    return done


def read_trace(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def samples(wav):
    with wave.open(wav) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    return rate, memoryview(frames).cast("h")


def onset(wav, after=0.0):
    """Seconds into the recording where sound first rises clearly above the silence."""
    rate, s = samples(wav)
    step = rate // 100
    for i in range(int(after * rate), len(s) - step, step):
        if max(abs(v) for v in s[i:i + step]) > 600:  # about 2 % of full scale
            return i / rate
    raise Failure("the recording is silent: no sound reached the device")


def measure(wav, start, length):
    """sox's RMS amplitude and rough frequency (Hz) of a stretch of the recording."""
    said = subprocess.run(["sox", wav, "-n", "trim", f"{start:.3f}", f"{length:.3f}", "stat"],
                          capture_output=True, text=True).stderr
    rms = re.search(r"RMS\s+amplitude:\s+(\S+)", said)
    freq = re.search(r"Rough\s+frequency:\s+(\S+)", said)
    if not rms or not freq:
        raise Failure(f"sox stat said nothing usable: {said.strip()}")
    return float(rms.group(1)), float(freq.group(1))


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    r = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2
        i = j + 1
    return r


def spearman(xs, ys):
    rx, ry = ranks(xs), ranks(ys)
    mx, my = statistics.fmean(rx), statistics.fmean(ry)
    num = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    den = (sum((a - mx) ** 2 for a in rx) * sum((b - my) ** 2 for b in ry)) ** 0.5
    return num / den if den else 0.0


def windows(trace, wav):
    """(trace time, speed, rms, frequency) of each window from the tutorial's close on, without
    the windows in which a sound other than the engine starts or still sounds."""
    opened = [e["t"] for e in trace if e["kind"] == "timescale" and e.get("value") == 1]
    if not opened:
        raise Failure("the trace has no time scale of 1: the tutorial was not closed")
    closed_at = opened[-1]
    offset = onset(wav) - closed_at
    lengths = read_table(TABLE)
    others = [(e["t"], e["t"] + max(lengths.get(e["clip"], 1.0), 1.0)) for e in trace
              if e["kind"] == "sound" and e["clip"] not in ("engine_idle",) and "pitch" not in e]
    speeds = [(e["t"], abs(e["speed"])) for e in trace if e["kind"] == "truck"]
    out = []
    t = closed_at + 0.25  # past the click of the close button
    while t + WINDOW <= RECORD_UNTIL:
        inside = [v for (ts, v) in speeds if t <= ts < t + WINDOW]
        busy = any(a - 0.1 < t + WINDOW and t < b for (a, b) in others)
        if inside and not busy:
            rms, freq = measure(wav, t + offset, WINDOW)
            out.append((t, statistics.fmean(inside), rms, freq))
        t += WINDOW
    return out, offset


def check(rows):
    idle = [r for r in rows if r[1] < 0.2]
    fast = [r for r in rows if r[1] > FAST]
    print(f"{len(rows)} windows measured, {len(idle)} at rest, {len(fast)} above {FAST} units/s")
    for t, speed, rms, freq in rows:
        print(f"  t {t:5.2f}  speed {speed:5.2f}  rms {rms:.4f}  frequency {freq:6.0f}")
    if len(idle) < 4 or len(fast) < 3:
        raise Failure("the run did not idle and drive as the script says (see the windows above)")
    idle_rms = statistics.median(r[2] for r in idle)
    fast_rms = statistics.median(r[2] for r in fast)
    idle_freq = statistics.median(r[3] for r in idle)
    fast_freq = statistics.median(r[3] for r in fast)
    rho = spearman([r[1] for r in rows], [r[3] for r in rows])
    print(f"idle: rms {idle_rms:.4f}, {idle_freq:.0f} Hz; above {FAST} units/s: rms {fast_rms:.4f}, {fast_freq:.0f} Hz; "
          f"rank correlation of speed and frequency {rho:.2f}")
    faults = []
    if idle_rms < 0.01:
        faults.append(f"the idling engine is not heard (RMS {idle_rms:.4f})")
    if fast_freq < 1.5 * idle_freq:
        faults.append(f"the engine's note at speed ({fast_freq:.0f} Hz) is not well above idle ({idle_freq:.0f} Hz)")
    if fast_rms < 1.2 * idle_rms:
        faults.append(f"the engine at speed (RMS {fast_rms:.4f}) is not louder than at idle ({idle_rms:.4f})")
    if rho < 0.6:
        faults.append(f"the engine's note does not rise with the speed (rank correlation {rho:.2f})")
    if faults:
        raise Failure("; ".join(faults))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        raise Failure(f"missing {', '.join(missing)} (scripts/setup --sound installs them)")
    scratch = tempfile.mkdtemp(prefix="tanker-sound-")
    try:
        with Services(scratch) as services:
            data = os.path.join(scratch, "data")
            mute = os.path.join(scratch, "mute.jsonl")
            with open(mute, "w") as f:
                f.write(MUTE)
            env = dict(os.environ)
            for key in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "PULSE_SERVER"):
                env.pop(key, None)
            muted = os.path.join(scratch, "mute-trace.jsonl")
            run_game(build, ["--headless", "--scene", "1", "--script", mute, "--data-dir", data, "--trace", muted],
                     env, 120)
            music = [e["value"] for e in read_trace(muted) if e["kind"] == "store" and e.get("key") == "musicVolume"]
            if not music or music[-1] != 0:
                raise Failure(f"the pause panel did not turn the music off (musicVolume written: {music})")

            display = services.start_x()
            server = services.start_pulse()
            wav = os.path.join(scratch, "level1.wav")
            trace_file = os.path.join(scratch, "trace.jsonl")
            drive = os.path.join(scratch, "drive.jsonl")
            with open(drive, "w") as f:
                f.write(DRIVE)
            recorder = services.record(server, wav)
            time.sleep(0.5)
            window_env = dict(env, DISPLAY=display, PULSE_SERVER=server, SDL_AUDIODRIVER="pulseaudio")
            run_game(build, ["--windowed", "--scene", "1", "--script", drive, "--until", str(RECORD_UNTIL),
                             "--trace", trace_file, "--trace-truck", "--data-dir", data], window_env, 240)
            time.sleep(0.5)
            recorder.send_signal(signal.SIGINT)
            recorder.wait(timeout=10)
            trace = read_trace(trace_file)
            rows, offset = windows(trace, wav)
            print(f"the tutorial closed {offset:+.2f} s from the trace's time in the recording")
            check(rows)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Skip as s:
        print(f"sound: skipped: {s}")
        print("sound: 0 passed, 0 failed, 1 skipped")
        sys.exit(0)
    except (Failure, subprocess.TimeoutExpired) as f:
        print(f"sound: FAILED: {f}")
        print("sound: 0 passed, 1 failed")
        sys.exit(1)
    print("sound: the recording holds the engine rising with speed")
    print("sound: 1 passed, 0 failed")
