#!/usr/bin/env python3
"""Synthesizes the game's sounds and music into assets/sounds/NAME.ogg (Ogg Vorbis).

The clip names and lengths are the table LENGTHS below; beside the clips the script writes their
list, assets/sounds/clips.txt (one "NAME SECONDS" a line), which the game reads at start, so a file is
exactly as long as the game thinks the clip is. The samples are made with Python's standard library
(fixed random seeds, the same on every run) and compressed with oggenc (Debian's vorbis-tools) with a
fixed stream serial number.

Clips that the game loops (the engine, the reversing beeper, tyre squeal, pouring, welding) join
their end to their start without a click: their pitched parts fit whole cycles into the clip, their
noise is crossfaded over the join, and the clip is turned round to start at its quietest moment,
where the codec's small error at the start of a stream cannot be heard. The two music pieces are
composed here as scores (notes on a beat grid) and rendered as if they had always been playing:
whatever rings past the end sounds again at the start. Their files carry a quarter second of the
piece's end before it and of its start after it, with LOOPSTART and LOOPLENGTH tags that SDL_mixer
loops on, so that the join falls in the middle of the stream and plays without a seam.

    python3 tools/make_sounds.py            # writes every clip
    python3 tools/make_sounds.py NAME ...   # writes only these
    python3 tools/make_sounds.py --check    # exits 1 when a file is missing or of the wrong length,
                                            # or the clip list differs from the table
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
from array import array
from pathlib import Path

RATE = 22050  # samples per second, mono, 16 bit
QUALITY = "2"  # oggenc's quality scale, -1..10: clean enough for these synthetic sounds
MUSIC_RATE = 16000  # the music's own rate and quality keep the two pieces small
MUSIC_QUALITY = "-1"
LOOP_FADE = 0.05  # seconds over which a loop's noise is crossfaded at its join
MUSIC_PAD = 0.25  # seconds of the piece's end before it, and of its start after it, in a music file
ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "sounds"
TABLE = OUT / "clips.txt"  # the clip list the game reads
TAU = 2 * math.pi
LIST_HEADER = """\
# The game's sound clips and their lengths in seconds, one "NAME SECONDS" a line: written by
# tools/make_sounds.py beside the clips (NAME.ogg), read by the game at start.
"""


def list_text(clips):
    """The clip list's text for {name: seconds}."""
    return LIST_HEADER + "".join(f"{name} {seconds!r}\n" for name, seconds in sorted(clips.items()))


def read_table(path):
    """The clip list at `path` (clips.txt) as {name: seconds}."""
    clips = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) != 2 or not re.fullmatch(r"[a-z0-9_]+", parts[0]):
            sys.exit(f"{path}:{number}: expected a clip name and its length in seconds")
        clips[parts[0]] = float(parts[1])
    return clips


def envelope(t, length, attack=0.005, release=0.05):
    """A short fade in and out so that no clip starts or ends with a click."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, t, phase=0.0):
    return math.sin(TAU * freq * t + phase)


class Noise:
    """White noise with a one-pole low-pass filter (`smooth` 0 = raw, near 1 = dull)."""

    def __init__(self, seed, smooth):
        self.rng = random.Random(seed)
        self.smooth = smooth
        self.last = 0.0

    def next(self):
        self.last = self.smooth * self.last + (1 - self.smooth) * self.rng.uniform(-1, 1)
        return self.last


# ---- one-shot clips -------------------------------------------------------------------------------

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


def impact_knock(t, n, length):
    # A dull thud of the body and a short clank of steel, for the truck hitting something.
    thud = math.exp(-t * 14) * tone(100 * math.exp(-t * 2.5), t)
    clank = math.exp(-t * 28) * (0.5 * tone(523, t) + 0.35 * tone(1187, t) + 0.2 * tone(1874, t))
    crunch = math.exp(-t * 40) * n.next()
    return 0.9 * math.tanh(1.5 * (thud + 0.6 * clank + 0.5 * crunch))


def bell(freq, t):
    """A struck bell: inharmonic partials that die away, the high ones first."""
    if t < 0:
        return 0.0
    return math.exp(-t * 3) * (tone(freq, t) + 0.4 * math.exp(-t * 3) * tone(2.76 * freq, t)
                               + 0.15 * math.exp(-t * 6) * tone(5.4 * freq, t))


def station_chime(t, n, length):
    # Three rising bell notes (C, E, G): a station has opened.
    return 0.32 * (bell(1047, t) + bell(1319, t - 0.11) + bell(1568, t - 0.22)) * envelope(t, length, 0.002, 0.2)


def brass(freq, t, start, hold):
    """A brass-like note: harmonics that open up over the attack, held for `hold` seconds."""
    u = t - start
    if u < 0 or u > hold + 0.25:
        return 0.0
    env = min(1.0, u / 0.025) * (1.0 if u < hold else math.exp(-(u - hold) * 18))
    bright = min(1.0, u / 0.08)
    return env * sum((bright ** (k - 1)) * tone(k * freq, u) / k for k in range(1, 7))


def level_complete(t, n, length):
    # A short fanfare: a rising arpeggio to a held C major chord.
    notes = [(392, 0.00, 0.16), (523, 0.18, 0.16), (659, 0.36, 0.16), (784, 0.54, 0.42),
             (659, 1.02, 0.12), (784, 1.16, 1.4)]
    chord = [(262, 1.16, 1.4), (330, 1.16, 1.4), (392, 1.16, 1.4)]
    lead = sum(brass(f, t, s, h) for f, s, h in notes)
    under = sum(brass(f, t, s, h) for f, s, h in chord)
    return 0.3 * math.tanh(0.9 * lead + 0.45 * under) * envelope(t, length, 0.002, 0.3)


def level_failed(t, n, length):
    # Low tones that sag: three short falling notes and a long one that wavers and dies.
    notes = [(233.1, 0.0, 0.28), (220.0, 0.36, 0.28), (207.7, 0.72, 0.28)]
    v = sum(brass(f, t, s, h) for f, s, h in notes)
    if t >= 1.08:
        u = t - 1.08
        wobble = 196.0 * (1 + 0.012 * tone(5.5, u))
        v += min(1.0, u / 0.03) * math.exp(-u * 0.9) * sum(tone(k * wobble, u) / k for k in range(1, 6))
    return 0.32 * math.tanh(0.8 * v) * envelope(t, length, 0.002, 0.35)


# ---- looping clips (their value past `length` is crossfaded onto their start) ---------------------

def engine_idle(t, n, length):
    # A diesel at idle: firing pulses 40 times a second, rich in harmonics with a hump round 300 Hz,
    # one cylinder a little stronger than the next, and a clatter on each firing. The game pitches
    # it up with the revs; 40 Hz fits the one-second loop in whole cycles.
    f0 = 40.0
    v = 0.0
    for k in range(1, 17):
        hump = 1 + 0.8 * math.exp(-(((k * f0) - 300) / 160) ** 2)
        v += hump / (k ** 0.85) * tone(k * f0, t, 1.7 * k)
    uneven = 1 + 0.22 * tone(f0 / 2, t)
    firing = (0.5 + 0.5 * math.cos(TAU * f0 * t)) ** 6
    return 0.16 * v * uneven + 0.35 * firing * n.next()


def reverse_beep(t, n, length):
    # A reversing warning: half a second of a 1 kHz beep, half a second of quiet.
    u = t % 1.0
    if u >= 0.5:
        return 0.0
    ramp = min(1.0, u / 0.005, (0.5 - u) / 0.005)
    return 0.45 * ramp * math.tanh(2.5 * tone(1000, u))


def tyre_squeal(t, n, length):
    # Rubber squealing on asphalt: a wavering high tone and its partner, over a hiss. The waver is
    # 9 times a second and the tones fit whole cycles into the loop.
    wobble = 60 / (TAU * 9) * (1 - math.cos(TAU * 9 * t))
    a = math.sin(TAU * (1900 * t + wobble))
    b = math.sin(TAU * (2600 * t + 1.3 * wobble))
    loud = 0.75 + 0.25 * tone(3, t)
    return loud * (0.3 * a + 0.15 * b) + 0.2 * n.next()


def oil_pour(t, n, length):
    # Oil gushing into a tank: dull rushing noise that surges, and bubbles that rise now and then.
    gurgle = 0.6 + 0.4 * tone(16 / 3, t) * tone(2 / 3, t)
    rush = gurgle * n.next()
    bubble = 0.0
    phase = (t * 7) % 1.0
    if phase < 0.12:
        bubble = 0.25 * math.exp(-phase * 30) * tone(300 + 2500 * phase, phase)
    return 0.75 * rush + bubble


def welding(t, n, length):
    crackle = n.next()
    spark = 1.0 if n.rng.random() < 0.004 else 0.0
    hum = 0.25 * tone(120, t)
    return 0.5 * (0.7 * crackle + spark + hum)


# ---- music ----------------------------------------------------------------------------------------

def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


class Score:
    """Notes placed on a beat grid, rendered into a buffer that wraps round: a note that rings past the
    end is heard again at the start, so that the piece loops without a seam."""

    def __init__(self, rate, length, bpm):
        self.rate = rate
        self.count = int(round(length * rate))
        self.beat = 60.0 / bpm
        self.buf = array("d", bytes(8 * self.count))

    def add(self, start_beat, seconds, voice):
        start = int(round(start_beat * self.beat * self.rate))
        n = int(seconds * self.rate)
        buf, count, rate = self.buf, self.count, self.rate
        for i in range(n):
            buf[(start + i) % count] += voice(i / rate)

    def samples(self, gain):
        peak = max(abs(v) for v in self.buf) or 1.0
        return [math.tanh(gain * v / peak) for v in self.buf]


def pluck(freq, level, decay=5.0):
    harmonics = [(k, level / k) for k in range(1, 5)]

    def voice(t):
        env = min(1.0, t / 0.004) * math.exp(-t * decay)
        return env * sum(a * math.sin(TAU * k * freq * t) * math.exp(-t * k) for k, a in harmonics)
    return voice


def pad(freqs, level, hold):
    def voice(t):
        env = min(1.0, t / 0.25) * (1.0 if t < hold else max(0.0, 1 - (t - hold) / 0.4))
        return env * level * sum(math.sin(TAU * f * t) + 0.5 * math.sin(TAU * f * 1.004 * t) for f in freqs)
    return voice


def bass(freq, level, hold):
    def voice(t):
        env = min(1.0, t / 0.006) * (math.exp(-t * 2.5) if t < hold else math.exp(-hold * 2.5) * math.exp(-(t - hold) * 30))
        return env * level * (math.sin(TAU * freq * t) + 0.45 * math.sin(TAU * 2 * freq * t)
                              + 0.2 * math.sin(TAU * 3 * freq * t))
    return voice


def lead(freq, level, hold):
    def voice(t):
        env = min(1.0, t / 0.01) * (0.8 + 0.2 * math.exp(-t * 6)) * (1.0 if t < hold else max(0.0, 1 - (t - hold) / 0.08))
        vib = 1 + 0.004 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3)
        return env * level * math.tanh(2.2 * math.sin(TAU * freq * vib * t))
    return voice


def kick(level):
    # A drum that drops from 110 Hz to 45 Hz as it dies away.
    def voice(t):
        return level * math.exp(-t * 9) * math.sin(TAU * (45 * t + 65 / 30 * (1 - math.exp(-t * 30))))
    return voice


def noise_hit(seed, level, decay, smooth):
    rng = random.Random(seed)
    state = [0.0]

    def voice(t):
        state[0] = smooth * state[0] + (1 - smooth) * rng.uniform(-1, 1)
        return level * math.exp(-t * decay) * state[0]
    return voice


def snare(seed, level):
    hiss = noise_hit(seed, level, 14, 0.2)

    def voice(t):
        return hiss(t) + 0.4 * level * math.exp(-t * 25) * math.sin(TAU * 185 * t)
    return voice


def music_menu(rate, length):
    # An easy-going theme at 120 beats a minute, C - Am - F - G, in 32 bars: pads and a plucked
    # arpeggio, then drums, bass and a tune, and back to the quiet start.
    s = Score(rate, length, 120)
    chords = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62])]
    tune = [(0, 2, 76), (2, 1, 74), (3, 1, 72), (4, 3, 69), (7, 1, 72), (8, 2, 72), (10, 2, 69),
            (12, 3, 71), (15, 1, 74), (16, 2, 76), (18, 1, 79), (19, 1, 76), (20, 3, 74), (23, 1, 72),
            (24, 2, 72), (26, 2, 74), (28, 4, 71)]
    bars = int(round(length / (4 * s.beat)))
    for bar in range(bars):
        root, notes = chords[bar % 4]
        b0 = bar * 4
        s.add(b0, 4 * s.beat + 0.5, pad([midi(x) for x in notes], 0.05, 4 * s.beat))
        for i in range(8):
            s.add(b0 + i * 0.5, 0.6, pluck(midi(notes[i % 3] + (12 if i % 4 == 3 else 0)), 0.12, 6))
        section = bar // 8
        if section in (1, 2):
            for beat in range(4):
                s.add(b0 + beat, 0.5, kick(0.55) if beat % 2 == 0 else snare(bar * 4 + beat, 0.3))
                s.add(b0 + beat + 0.5, 0.08, noise_hit(bar * 8 + beat, 0.12, 60, 0.0))
            s.add(b0, 1.8, bass(midi(root), 0.35, 1.6))
            s.add(b0 + 2.5, 1.2, bass(midi(root), 0.3, 1.0))
            if section == 2 or bar % 8 >= 4:
                for start, beats, note in tune:
                    if bar % 8 * 4 <= start < bar % 8 * 4 + 4:
                        s.add(b0 + start - bar % 8 * 4, beats * s.beat + 0.1, lead(midi(note), 0.1, beats * s.beat - 0.05))
        elif section == 3:
            s.add(b0, 1.8, bass(midi(root), 0.25, 1.6))
            s.add(b0, 0.5, kick(0.35))
    return s.samples(1.4)


def music_drive(rate, length):
    # The driving loop at 128 beats a minute, Am - F - C - G, in 32 bars: a pumping bass and drums
    # throughout with stabs, a riff, a lighter stretch, and the riff again.
    s = Score(rate, length, 128)
    chords = [(45, [57, 60, 64]), (41, [57, 60, 65]), (48, [55, 60, 64]), (43, [55, 59, 62])]
    riff = [(0, 0.5, 76), (0.5, 0.5, 76), (1, 1, 79), (2, 0.5, 76), (2.5, 1.5, 74),
            (4, 0.5, 72), (4.5, 0.5, 72), (5, 1, 76), (6, 2, 72),
            (8, 0.5, 72), (8.5, 0.5, 74), (9, 1, 76), (10, 1, 79), (11, 1, 76),
            (12, 1, 74), (13, 1, 71), (14, 2, 74)]
    bars = int(round(length / (4 * s.beat)))
    for bar in range(bars):
        root, notes = chords[bar % 4]
        b0 = bar * 4
        section = bar // 8  # 0..3
        light = section == 2
        for beat in range(4):
            if not light or beat % 2 == 0:
                s.add(b0 + beat, 0.5, kick(0.6))
            if beat % 2 == 1:
                s.add(b0 + beat, 0.4, snare(bar * 16 + beat, 0.32 if not light else 0.18))
            for half in (0.25, 0.5, 0.75):
                s.add(b0 + beat + half, 0.06, noise_hit(bar * 64 + beat * 4 + int(half * 4), 0.09, 70, 0.0))
        for i in range(8):
            note = root + (12 if i % 2 else 0)
            s.add(b0 + i * 0.5, 0.3, bass(midi(note), 0.3, 0.2))
        if light:
            s.add(b0, 4 * s.beat + 0.5, pad([midi(x) for x in notes], 0.06, 4 * s.beat))
        else:
            for beat in (0, 1.5, 3):
                s.add(b0 + beat, 0.4, pad([midi(x) for x in notes], 0.05, 0.2))
        if section in (1, 3):
            phrase = bar % 4 * 4
            for start, beats, note in riff:
                if phrase <= start < phrase + 4:
                    s.add(b0 + start - phrase, beats * s.beat + 0.1, lead(midi(note), 0.11, beats * s.beat - 0.04))
    return s.samples(1.5)


# name -> length in seconds: the game's clips (the list clips.txt says so) and the files' lengths.
LENGTHS = {
    "button_click": 0.2,
    "trigger_chime": 0.8,
    "horn": 1.2,
    "engine_idle": 1.0,
    "oil_pour": 3.0,
    "welding": 2.0,
    "explosion": 2.5,
    "pedestrian_hit": 0.6,
    "brake_squeal": 0.8,
    "reverse_beep": 1.0,
    "tyre_squeal": 1.0,
    "impact_knock": 0.5,
    "station_chime": 1.2,
    "level_complete": 3.0,
    "level_failed": 2.6,
    "music_menu": 64.0,
    "music_drive": 60.0,
    "star_chime": 0.6,
    "coins": 0.7,
}

# name -> (synthesizer, noise seed, noise smoothing, loops)
RECIPES = {
    "button_click": (button_click, 1, 0.0, False),
    "trigger_chime": (trigger_chime, 2, 0.0, False),
    "horn": (horn, 3, 0.0, False),
    "engine_idle": (engine_idle, 4, 0.9, True),
    "oil_pour": (oil_pour, 5, 0.97, True),
    "welding": (welding, 6, 0.3, True),
    "explosion": (explosion, 7, 0.85, False),
    "pedestrian_hit": (pedestrian_hit, 8, 0.0, False),
    "brake_squeal": (brake_squeal, 9, 0.5, False),
    "reverse_beep": (reverse_beep, 10, 0.0, True),
    "tyre_squeal": (tyre_squeal, 11, 0.6, True),
    "impact_knock": (impact_knock, 12, 0.4, False),
    "station_chime": (station_chime, 13, 0.0, False),
    "level_complete": (level_complete, 14, 0.0, False),
    "level_failed": (level_failed, 15, 0.0, False),
    "star_chime": (star_chime, 16, 0.0, False),
    "coins": (coins, 17, 0.0, False),
}
MUSIC = {"music_menu": music_menu, "music_drive": music_drive}


def synthesize(name, length):
    """A clip's samples in -1..1 and their rate."""
    if name in MUSIC:
        return MUSIC[name](MUSIC_RATE, length), MUSIC_RATE
    fn, seed, smooth, loops = RECIPES[name]
    noise = Noise(seed, smooth)
    count = int(round(length * RATE))
    if not loops:
        return [fn(i / RATE, noise, length) * envelope(i / RATE, length, 0.001, 0.01) for i in range(count)], RATE
    fade = int(LOOP_FADE * RATE)
    wide = [fn(i / RATE, noise, length) for i in range(count + fade)]
    out = wide[:count]
    for i in range(fade):  # the start takes over from what would have followed the end
        w = i / fade
        out[i] = w * wide[i] + (1 - w) * wide[count + i]
    return quietest_first(out), RATE


def quietest_first(loop):
    """The loop turned round to begin where it is quietest over 8 ms (it plays the same, looped)."""
    n, half = len(loop), int(0.004 * RATE)
    energy = [v * v for v in loop]
    window = sum(energy[j % n] for j in range(-half, half))
    best, best_energy = 0, window
    for k in range(1, n):
        window += energy[(k + half - 1) % n] - energy[(k - half - 1) % n]
        if window < best_energy:
            best, best_energy = k, window
    return loop[best:] + loop[:best]


def write_wav(path, samples, rate):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32000)) for v in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def write_ogg(path, samples, rate, quality, comments=()):
    """Encodes the samples to Ogg Vorbis at `path` through a temporary WAV file."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "clip.wav"
        write_wav(wav, samples, rate)
        tags = [arg for c in comments for arg in ("-c", c)]
        subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", quality, *tags, "-o", str(path), str(wav)],
                       check=True)


def write_music(path, piece, rate):
    """A music file: the piece between a pad of its end and a pad of its start, tagged to loop on it."""
    pad = int(MUSIC_PAD * rate)
    write_ogg(path, piece[-pad:] + piece + piece[:pad], rate, MUSIC_QUALITY,
              [f"LOOPSTART={pad}", f"LOOPLENGTH={len(piece)}"])


def loop_seconds(path):
    """A music file's LOOPLENGTH over its rate, or None for a file without the tag."""
    data = path.read_bytes()
    header = data.find(b"\x01vorbis")
    found = re.search(rb"LOOPLENGTH=(\d+)", data)
    if header < 0 or not found:
        return None
    return int(found.group(1)) / struct.unpack_from("<I", data, header + 12)[0]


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
    parser.add_argument("names", nargs="*", help="write only these clips")
    args = parser.parse_args()

    clips = LENGTHS
    missing = sorted(set(clips) - set(RECIPES) - set(MUSIC))
    if missing:
        sys.exit(f"make_sounds.py: no recipe for the clip(s) {', '.join(missing)} of LENGTHS")
    unknown = sorted(set(args.names) - set(clips))
    if unknown:
        sys.exit(f"make_sounds.py: no clip named {', '.join(unknown)} in LENGTHS")

    if not args.check and not shutil.which("oggenc"):
        sys.exit("make_sounds.py: needs oggenc (apt-get install vorbis-tools)")
    problems = 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name, length in sorted(clips.items()):
        if args.names and name not in args.names:
            continue
        path = OUT / f"{name}.ogg"
        if args.check:
            if not path.exists():
                print(f"{path}: missing", file=sys.stderr)
                problems += 1
            else:
                seconds = loop_seconds(path) if name in MUSIC else ogg_seconds(path)
                if seconds is None or abs(seconds - length) > 0.01:
                    print(f"{path}: {seconds} s, the table says {length} s", file=sys.stderr)
                    problems += 1
            continue
        samples, rate = synthesize(name, length)
        if name in MUSIC:
            write_music(path, samples, rate)
        else:
            write_ogg(path, samples, rate, QUALITY)
        print(f"{path.relative_to(ROOT)}: {length} s, {path.stat().st_size} bytes")
    if args.check:
        if not TABLE.exists() or TABLE.read_text(encoding="utf-8") != list_text(clips):
            print(f"{TABLE}: missing or not the table's list (make it with tools/make_sounds.py)", file=sys.stderr)
            problems += 1
    else:
        TABLE.write_text(list_text(clips), encoding="utf-8")
        print(f"{TABLE.relative_to(ROOT)}: {len(clips)} clips")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
