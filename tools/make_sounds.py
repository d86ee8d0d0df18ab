#!/usr/bin/env python3
"""Synthesizes the game's sounds into assets/sounds/NAME.ogg (Ogg Vorbis).

The clip names and lengths come from the clip table in platform/audio/AudioClip.cpp, so a file is
exactly as long as the game thinks the clip is. The samples are made with Python's standard library
(fixed random seeds, the same on every run) and compressed with oggenc (Debian's vorbis-tools) with a
fixed stream serial number.

    python3 tools/make_sounds.py            # writes every clip
    python3 tools/make_sounds.py --check    # exits 1 when a file is missing or of the wrong length
"""

import argparse
import math
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

RATE = 22050  # samples per second, mono, 16 bit
QUALITY = "2"  # oggenc's quality scale, -1..10: clean enough for these synthetic sounds
ROOT = Path(__file__).resolve().parent.parent
TABLE = ROOT / "platform" / "audio" / "AudioClip.cpp"
OUT = ROOT / "assets" / "sounds"


def read_table(path):
    """The clip table of AudioClip.cpp as {name: seconds}."""
    text = path.read_text(encoding="utf-8")
    body = re.search(r"table\s*=\s*\{(.*?)\};", text, re.S)
    if not body:
        sys.exit(f"{path}: no clip table found")
    clips = {}
    for name, length in re.findall(r'\{\s*"([a-z0-9_]+)"\s*,\s*([0-9.]+)f?\s*\}', body.group(1)):
        clips[name] = float(length)
    if not clips:
        sys.exit(f"{path}: the clip table is empty")
    return clips


def envelope(t, length, attack=0.005, release=0.05):
    """A short fade in and out so that no clip starts or ends with a click."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, t, phase=0.0):
    return math.sin(2 * math.pi * freq * t + phase)


class Noise:
    """White noise with a one-pole low-pass filter (`smooth` 0 = raw, near 1 = dull)."""

    def __init__(self, seed, smooth):
        self.rng = random.Random(seed)
        self.smooth = smooth
        self.last = 0.0

    def next(self):
        self.last = self.smooth * self.last + (1 - self.smooth) * self.rng.uniform(-1, 1)
        return self.last


def button_click(t, n, length):
    return 0.8 * math.exp(-t * 60) * tone(1800, t) + 0.3 * math.exp(-t * 25) * tone(900, t)


def trigger_chime(t, n, length):
    # Two bell notes a fifth apart, the second entering a little later.
    first = math.exp(-t * 4) * (tone(880, t) + 0.3 * tone(1760, t))
    second = math.exp(-max(0.0, t - 0.12) * 4) * tone(1320, t) if t >= 0.12 else 0.0
    return 0.45 * (first + second)


def horn(t, n, length):
    # Two detuned square-ish tones, as a truck's air horn.
    def square(f):
        return math.tanh(4 * tone(f, t))

    return 0.3 * (square(233) + square(277)) * envelope(t, length, 0.03, 0.15)


def engine_idle(t, n, length):
    # A low rumble that loops: whole cycles of 25 Hz fit the length.
    firing = 0.5 + 0.5 * tone(25, t)
    return 0.5 * firing * (tone(50, t) + 0.5 * tone(100, t) + 0.3 * n.next())


def oil_pour(t, n, length):
    gurgle = 0.6 + 0.4 * tone(5.5, t) * tone(0.7, t)
    return 0.6 * gurgle * n.next() * envelope(t, length, 0.2, 0.4)


def welding(t, n, length):
    crackle = n.next()
    spark = 1.0 if n.rng.random() < 0.004 else 0.0
    hum = 0.25 * tone(120, t)
    return 0.5 * (0.7 * crackle + spark + hum) * envelope(t, length, 0.05, 0.2)


def explosion(t, n, length):
    boom = math.exp(-t * 2.2) * (n.next() * 1.2 + 0.6 * tone(45 * math.exp(-t), t))
    return 0.9 * math.tanh(1.8 * boom) * envelope(t, length, 0.002, 0.3)


def pedestrian_hit(t, n, length):
    thud = math.exp(-t * 18) * tone(90 * math.exp(-t * 3), t)
    yelp = 0.35 * math.exp(-max(0.0, t - 0.08) * 6) * tone(700 + 300 * tone(6, t), t) if t > 0.08 else 0.0
    return 0.8 * thud + yelp


def brake_squeal(t, n, length):
    # A squeal that wavers in pitch, over the hiss of air brakes.
    squeal = tone(2600 + 90 * tone(7, t), t) * (0.6 + 0.4 * tone(3, t))
    return (0.35 * squeal + 0.25 * n.next()) * envelope(t, length, 0.03, 0.12)


def star_chime(t, n, length):
    # A bright bell that rises a fifth as it rings: one star landing on the level-complete panel.
    pitch = 1320 if t < 0.06 else 1980
    return 0.4 * math.exp(-t * 7) * (tone(pitch, t) + 0.25 * tone(2 * pitch, t)) * envelope(t, length, 0.003, 0.1)


def coins(t, n, length):
    # A run of short metallic clinks, ever closer together, as coins pour onto a counter.
    clinks = [0.0, 0.11, 0.2, 0.27, 0.33, 0.38, 0.42]
    out = 0.0
    for i, at in enumerate(clinks):
        if t >= at:
            d = t - at
            out += math.exp(-d * 45) * (tone(2400 + 180 * i, d) + 0.5 * tone(3900 + 90 * i, d))
    return 0.3 * out * envelope(t, length, 0.002, 0.1)


# name -> (synthesizer, noise seed, noise smoothing)
RECIPES = {
    "button_click": (button_click, 1, 0.0),
    "trigger_chime": (trigger_chime, 2, 0.0),
    "horn": (horn, 3, 0.0),
    "engine_idle": (engine_idle, 4, 0.9),
    "oil_pour": (oil_pour, 5, 0.97),
    "welding": (welding, 6, 0.3),
    "explosion": (explosion, 7, 0.85),
    "pedestrian_hit": (pedestrian_hit, 8, 0.0),
    "brake_squeal": (brake_squeal, 9, 0.5),
    "star_chime": (star_chime, 10, 0.0),
    "coins": (coins, 11, 0.0),
}


def synthesize(name, length):
    fn, seed, smooth = RECIPES[name]
    noise = Noise(seed, smooth)
    count = int(round(length * RATE))
    frames = bytearray()
    for i in range(count):
        t = i / RATE
        v = fn(t, noise, length) * envelope(t, length, 0.001, 0.01)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32000))
    return bytes(frames)


def write_wav(path, frames):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def write_ogg(path, frames):
    """Encodes the frames to Ogg Vorbis at `path` through a temporary WAV file."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "clip.wav"
        write_wav(wav, frames)
        subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", QUALITY, "-o", str(path), str(wav)],
                       check=True)


def ogg_seconds(path):
    """The length of an Ogg Vorbis file: the last page's granule position over the stream's rate."""
    data = path.read_bytes()
    header = data.find(b"\x01vorbis")
    last = data.rfind(b"OggS")
    if header < 0 or last < 0:
        raise ValueError("not an Ogg Vorbis file")
    rate = struct.unpack_from("<I", data, header + 12)[0]
    granule = struct.unpack_from("<q", data, last + 6)[0]
    return granule / rate


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only check that the files match the table")
    args = parser.parse_args()

    clips = read_table(TABLE)
    missing = sorted(set(clips) - set(RECIPES))
    if missing:
        sys.exit(f"make_sounds.py: no recipe for the clip(s) {', '.join(missing)} of {TABLE}")

    if not args.check and not shutil.which("oggenc"):
        sys.exit("make_sounds.py: needs oggenc (apt-get install vorbis-tools)")
    problems = 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name, length in sorted(clips.items()):
        path = OUT / f"{name}.ogg"
        if args.check:
            if not path.exists():
                print(f"{path}: missing", file=sys.stderr)
                problems += 1
            elif abs(ogg_seconds(path) - length) > 0.01:
                print(f"{path}: {ogg_seconds(path):.3f} s, the table says {length} s", file=sys.stderr)
                problems += 1
            continue
        write_ogg(path, synthesize(name, length))
        print(f"{path.relative_to(ROOT)}: {length} s")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
