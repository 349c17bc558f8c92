#!/usr/bin/env python3
"""Synthesises every music loop and sound effect of the game as Ogg Vorbis files.

Standard library plus oggenc (Debian's vorbis-tools) for the encoding; the samples are
deterministic (noise is seeded per clip). Vorbis keeps the package small: the same clips as
16-bit WAV weigh about ten times as much.
Usage: soundgen.py [output_dir]   (default: assets/sounds next to this tool)
"""
import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

TAU = 2.0 * math.pi
LOOP_RATE = 22050   # music is soft and low-passed anyway; halves the file size
FX_RATE = 44100


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def db(value):
    return 10.0 ** (value / 20.0)


def rng_for(name):
    # str hash() is salted per run, crc32 is not.
    return random.Random(zlib.crc32(name.encode()))


# ---------------------------------------------------------------- building blocks

def shape(n, sr, attack, release, tau=None):
    """Raised-cosine attack from exactly 0, optional exponential decay,
    raised-cosine release that ends on exactly 0."""
    e = [1.0] * n
    a = max(1, int(attack * sr))
    for i in range(min(a, n)):
        e[i] = 0.5 - 0.5 * math.cos(math.pi * i / a)
    if tau:
        d = math.exp(-1.0 / (tau * sr))
        g = 1.0
        for i in range(n):
            e[i] *= g
            g *= d
    r = max(1, int(release * sr))
    for j in range(min(r, n)):
        e[n - 1 - j] *= 0.5 - 0.5 * math.cos(math.pi * j / r)
    return e


def apply(x, e):
    return [a * b for a, b in zip(x, e)]


def partials(sr, freq, dur, parts, attack=0.005, release=0.05):
    """Additive tone; parts are (ratio, amplitude, decay seconds or None)."""
    n = int(dur * sr)
    out = [0.0] * n
    for ratio, amp, tau in parts:
        f = freq * ratio
        if f >= 0.45 * sr:
            continue
        w = TAU * f / sr
        d = math.exp(-1.0 / (tau * sr)) if tau else 1.0
        g = amp
        for i in range(n):
            out[i] += g * math.sin(w * i)
            g *= d
    return apply(out, shape(n, sr, attack, release))


def glide(sr, dur, freq_at, parts=((1, 1.0),)):
    """Tone whose pitch follows freq_at(t); the phase is integrated so it stays smooth."""
    n = int(dur * sr)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq_at(i / sr)
        s = 0.0
        for ratio, amp in parts:
            if f * ratio < 0.45 * sr:
                s += amp * math.sin(ph * ratio)
        out[i] = s
        ph += TAU * f / sr
    return out


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def biquad(x, sr, kind, fc, q=0.707, step=32):
    """RBJ biquad; fc may be a function of time for sweeps (recomputed every step samples)."""
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % step == 0:
            f = fc(i / sr) if callable(fc) else fc
            f = min(max(f, 20.0), 0.45 * sr)
            w0 = TAU * f / sr
            c, s = math.cos(w0), math.sin(w0)
            alpha = s / (2.0 * q)
            a0 = 1.0 + alpha
            if kind == "low":
                b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
            elif kind == "high":
                b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
            else:  # band, 0 dB peak
                b0, b1, b2 = alpha, 0.0, -alpha
            b0, b1, b2 = b0 / a0, b1 / a0, b2 / a0
            a1, a2 = -2 * c / a0, (1 - alpha) / a0
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def saturate(x, drive):
    k = math.tanh(drive)
    return [math.tanh(drive * v) / k for v in x]


def mix(n, *layers):
    """layers: (start_sample, samples, gain)."""
    out = [0.0] * n
    for start, samples, gain in layers:
        assert start + len(samples) <= n, "layer runs past the end of the effect"
        for i, v in enumerate(samples):
            out[start + i] += gain * v
    return out


# ---------------------------------------------------------------- instruments

def pluck(sr, note, tau=0.45, bright=0.6, dur=None):
    parts = [(k, bright ** (k - 1) / k, tau / k ** 0.8) for k in range(1, 7)]
    return partials(sr, midi(note), dur or tau * 5, parts, attack=0.004, release=0.05)


GLASS = ((1.0, 1.0, 1.0), (2.756, 0.42, 0.45), (5.404, 0.2, 0.22), (8.933, 0.08, 0.12))


def bell(sr, note, tau=2.2, dur=None, detune=1.0015):
    f = midi(note)
    parts = [(r, a, tau * t) for r, a, t in GLASS]
    parts.append((detune, 0.35, tau))  # slow beating gives the glassy shimmer
    return partials(sr, f, dur or tau * 4.5, parts, attack=0.006, release=0.3)


def pad(sr, notes, dur, attack, release, tau=None):
    n = int(dur * sr)
    out = [0.0] * n
    for note in notes:
        tone = partials(sr, midi(note), dur,
                        [(1.0, 1.0, None), (1.0035, 0.6, None), (2.0, 0.12, None)],
                        attack=0.001, release=0.001)
        for i in range(n):
            out[i] += tone[i]
    return apply(out, shape(n, sr, attack, release, tau))


def sine_bass(sr, note, dur, tau=0.6):
    x = partials(sr, midi(note), dur,
                 [(1, 1.0, tau * 1.5), (2, 0.35, tau), (3, 0.12, tau * 0.5)],
                 attack=0.012, release=0.06)
    return saturate(x, 1.3)


def saw_bass(sr, note, dur, tau=0.25):
    # Upper harmonics die faster: sounds like a closing low-pass filter.
    parts = [(k, 1.0 / k, max(0.02, tau * 1.6 / k ** 1.1)) for k in range(1, 17)]
    x = partials(sr, midi(note), dur, parts, attack=0.003, release=0.04)
    return saturate(x, 1.8)


def kick(sr, f0=115.0, f1=46.0, tau_a=0.16, dur=0.45):
    x = glide(sr, dur, lambda t: f1 + (f0 - f1) * math.exp(-t / 0.035))
    return apply(x, shape(len(x), sr, 0.002, 0.05, tau_a))


def tom(sr, rng, f0, f1, tau_a=0.22, dur=0.6):
    x = glide(sr, dur, lambda t: f1 + (f0 - f1) * math.exp(-t / 0.06), ((1, 1.0), (1.5, 0.2)))
    hit = biquad(noise(rng, len(x)), sr, "low", 900.0)
    x = [a + 0.25 * b * math.exp(-i / (0.02 * sr)) for i, (a, b) in enumerate(zip(x, hit))]
    return apply(x, shape(len(x), sr, 0.002, 0.08, tau_a))


def hat(sr, rng, tau=0.018, dur=0.09, fc=6500.0):
    x = biquad(noise(rng, int(dur * sr)), sr, "high", fc)
    return apply(x, shape(len(x), sr, 0.001, 0.02, tau))


def shaker(sr, rng, dur=0.12):
    x = biquad(noise(rng, int(dur * sr)), sr, "band", 5200.0, q=1.2)
    return apply(x, shape(len(x), sr, 0.012, 0.03, 0.035))


def clap(sr, rng, dur=0.3):
    n = int(dur * sr)
    x = biquad(noise(rng, n), sr, "band", 1500.0, q=0.9)
    env = [0.0] * n
    for burst in (0.0, 0.011, 0.022):
        b = int(burst * sr)
        for i in range(b, n):
            env[i] = max(env[i], math.exp(-(i - b) / (0.008 * sr)))
    tail = int(0.03 * sr)
    for i in range(tail, n):
        env[i] = max(env[i], 0.5 * math.exp(-(i - tail) / (0.07 * sr)))
    return apply(apply(x, env), shape(n, sr, 0.001, 0.04))


def doum(sr, rng):
    x = tom(sr, rng, 98.0, 74.0, tau_a=0.2, dur=0.6)
    return x


def tek(sr, rng, dur=0.12):
    n = int(dur * sr)
    x = biquad(noise(rng, n), sr, "band", 2600.0, q=2.5)
    ring = partials(sr, 620.0, dur, [(1, 0.25, 0.03)], attack=0.001, release=0.01)
    return apply([a + b for a, b in zip(x, ring)], shape(n, sr, 0.001, 0.02, 0.03))


# ---------------------------------------------------------------- seamless loops

class Loop:
    """Fixed-length loop buffer. Notes that run past the end wrap to the start,
    so the seam is as smooth as any other point of the loop."""

    def __init__(self, bpm, beats, sr=LOOP_RATE):
        spb = sr * 60 / bpm
        assert spb == int(spb), "tempo must give a whole number of samples per beat"
        self.sr, self.spb = sr, int(spb)
        self.n = self.spb * beats
        self.buf = [0.0] * self.n

    def add(self, beat, samples, gain=1.0):
        assert len(samples) <= self.n, "a voice longer than the loop would overlap itself"
        start = int(round(beat * self.spb))
        n, buf = self.n, self.buf
        for i, v in enumerate(samples):
            buf[(start + i) % n] += gain * v

    def drone(self, note, amp, lfo_cycles=1, depth=0.5, phase=0.0):
        """Sustained tone snapped to a whole number of cycles per loop, with a
        breathing swell that is itself periodic over the loop."""
        n = self.n
        cycles = max(1, round(midi(note) * n / self.sr))
        w, lw = TAU * cycles / n, TAU * lfo_cycles / n
        for i in range(n):
            swell = 1.0 - depth * (0.5 - 0.5 * math.cos(lw * i + phase))
            self.buf[i] += amp * swell * (math.sin(w * i) + 0.08 * math.sin(2 * w * i))


def loop_grass():
    lp = Loop(126, 16)          # 4 bars of 4/4, 7.62 s
    sr, rng = lp.sr, rng_for("grass")
    chords = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62])]
    melody = [
        [76, None, 79, 81, None, 79, 76, 74],
        [72, None, 76, None, 81, 79, 76, None],
        [69, 72, None, 74, 76, None, 72, None],
        [74, None, 79, None, 76, 74, 67, None],
    ]
    for bar, (root, chord) in enumerate(chords):
        b0 = bar * 4
        lp.add(b0, pad(sr, chord, 4.4 * 60 / 126, 0.35, 0.6), 0.07)
        lp.add(b0, sine_bass(sr, root, 1.4 * 60 / 126, 0.5), 0.35)
        lp.add(b0 + 2, sine_bass(sr, root + 7, 1.4 * 60 / 126, 0.5), 0.25)
        for step, note in enumerate(melody[bar]):
            if note is not None:
                lp.add(b0 + step / 2, pluck(sr, note, 0.4, 0.55), 0.3)
                lp.add(b0 + step / 2 + 0.75, pluck(sr, note, 0.3, 0.4), 0.09)  # echo
        for q, tone in enumerate([0, 1, 2, 1]):
            lp.add(b0 + q, pluck(sr, chord[tone], 0.3, 0.4), 0.12)
        for eighth in range(8):
            if eighth % 2:
                lp.add(b0 + eighth / 2, shaker(sr, rng), 0.05)
    return lp


def loop_rock():
    lp = Loop(84, 8)            # 2 bars of 4/4, 5.71 s
    sr, rng = lp.sr, rng_for("rock")
    lp.drone(40, 0.05, 1, 0.6)
    lp.drone(47, 0.035, 2, 0.7, math.pi)
    kicks = [(0, 1.0), (1.5, 0.55), (2, 0.9), (4, 1.0), (5.5, 0.55), (6, 0.9), (7.5, 0.4)]
    for beat, g in kicks:
        lp.add(beat, kick(sr, 95.0, 42.0, 0.22), 0.55 * g)
    toms = [(1, 150, 100, 0.5), (3, 120, 85, 0.6), (3.5, 105, 75, 0.45),
            (5, 150, 100, 0.5), (6.5, 135, 95, 0.35), (7, 120, 85, 0.55)]
    for beat, f0, f1, g in toms:
        lp.add(beat, tom(sr, rng, f0, f1), 0.4 * g)
    riff = [(0, 40, 1.5), (1.5, 40, 0.5), (2, 43, 1.0), (3, 45, 0.5), (3.5, 43, 0.5),
            (4, 40, 1.5), (5.5, 40, 0.5), (6, 47, 1.0), (7, 45, 0.5), (7.5, 38, 0.5)]
    for beat, note, length in riff:
        lp.add(beat, sine_bass(sr, note, length * 60 / 84 * 0.95, 0.35), 0.4)
    for beat in (0.5, 2.5, 4.5, 6.5):
        lp.add(beat, hat(sr, rng, 0.03, 0.14, 5000.0), 0.05)
    return lp


def loop_sand():
    lp = Loop(108, 12)          # 4 bars of 3/4, 6.67 s
    sr, rng = lp.sr, rng_for("sand")
    lp.drone(50, 0.07, 1, 0.4)
    lp.drone(57, 0.04, 2, 0.6, 1.0)
    lp.drone(38, 0.05, 1, 0.3, 2.0)
    # D Phrygian dominant: D Eb F# G A Bb C
    melody = [
        [(0, 62, 2), (2, 63, 1), (3, 66, 1), (4, 67, 2)],
        [(0, 69, 2), (2, 70, 1), (3, 69, 1), (4, 67, 1), (5, 66, 1)],
        [(0, 67, 2), (2, 66, 1), (3, 63, 1), (4, 62, 2)],
        [(0, 63, 1), (1, 66, 1), (2, 67, 2), (4, 66, 1), (5, 63, 1)],
    ]
    for bar, notes in enumerate(melody):
        b0 = bar * 3
        for step, note, length in notes:
            tau = 0.35 + 0.15 * length
            lp.add(b0 + step / 2, pluck(sr, note, tau, 0.7), 0.32)
            lp.add(b0 + step / 2, pluck(sr, note - 12, tau * 0.8, 0.5), 0.08)
        lp.add(b0, doum(sr, rng), 0.45)
        if bar % 2:
            lp.add(b0 + 2, doum(sr, rng), 0.25)
        for step in (3, 5):
            lp.add(b0 + step / 2, tek(sr, rng), 0.12)
        lp.add(b0 + 2, tek(sr, rng), 0.06)
    return lp


def loop_ice():
    lp = Loop(70, 8)            # 2 bars of 4/4, 6.86 s
    sr, rng = lp.sr, rng_for("ice")
    spb = 60 / 70
    lp.add(0, pad(sr, [52, 56, 59, 63, 66], 4.6 * spb, 1.2, 1.5), 0.035)
    lp.add(4, pad(sr, [49, 52, 56, 59, 63], 4.6 * spb, 1.2, 1.5), 0.035)
    lp.add(0, sine_bass(sr, 40, 4.2 * spb, 2.0), 0.18)
    lp.add(4, sine_bass(sr, 37, 4.2 * spb, 2.0), 0.18)
    tune = [(0, 76, 0.55), (1.5, 83, 0.35), (2, 78, 0.4), (3, 80, 0.45),
            (4, 85, 0.5), (5.5, 83, 0.35), (6, 78, 0.4), (7, 80, 0.35)]
    for beat, note, g in tune:
        lp.add(beat, bell(sr, note, 1.2, 5.4), g * 0.35)
    for _ in range(6):
        beat = rng.randrange(16) / 2 + 0.25
        lp.add(beat, bell(sr, rng.choice([88, 90, 92, 95]), 0.6, 2.8), 0.05)
    return lp


def loop_cyan():
    lp = Loop(140, 16)          # 4 bars of 4/4, 6.86 s
    sr, rng = lp.sr, rng_for("cyan")
    spb = 60 / 140
    chords = [(57, [69, 72, 76]), (53, [69, 72, 77]), (48, [67, 72, 76]), (55, [67, 71, 74])]
    order = [0, 1, 2, 3, 4, 5, 3, 1]
    square = [(k, 1.0 / k, 0.16 / k ** 0.5) for k in (1, 3, 5, 7, 9)]
    for bar, (root, chord) in enumerate(chords):
        b0 = bar * 4
        tones = chord + [c + 12 for c in chord]
        for s in range(16):
            note = tones[order[s % 8]]
            tone = partials(sr, midi(note), 0.5, square, attack=0.002, release=0.03)
            accent = 1.0 if s % 4 == 0 else 0.7
            lp.add(b0 + s / 4, tone, 0.14 * accent)
            lp.add(b0 + s / 4 + 0.75, tone, 0.045 * accent)  # dotted-eighth echo
        lp.add(b0, pad(sr, chord, 4.3 * spb, 0.3, 0.5), 0.05)
        lp.add(b0, sine_bass(sr, root - 12, 1.8 * spb, 0.5), 0.35)
        lp.add(b0 + 2, sine_bass(sr, root - 12, 1.8 * spb, 0.5), 0.3)
        lp.add(b0, kick(sr, 120.0, 50.0, 0.12), 0.4)
        lp.add(b0 + 2, kick(sr, 120.0, 50.0, 0.12), 0.32)
        for e in range(8):
            closed = e % 2 == 0
            lp.add(b0 + e / 2, hat(sr, rng, 0.012 if closed else 0.025), 0.03 if closed else 0.06)
    return lp


def loop_red():
    lp = Loop(135, 16)          # 4 bars of 4/4, 7.11 s
    sr, rng = lp.sr, rng_for("red")
    spb = 60 / 135
    roots = [38, 38, 34, 36]
    chords = [[62, 65, 69], [62, 65, 69], [58, 62, 65], [60, 64, 67]]
    riff = [(0, 0, 1.0), (3, 0, 0.7), (6, 12, 0.8), (8, 0, 1.0), (10, 7, 0.75), (12, 0, 0.9), (14, 12, 0.7)]
    for bar in range(4):
        b0 = bar * 4
        for step, off, g in riff:
            lp.add(b0 + step / 4, saw_bass(sr, roots[bar] + off, 1.7 * spb * 0.5, 0.22), 0.32 * g)
        lp.add(b0, pad(sr, chords[bar], 4.3 * spb, 0.4, 0.6), 0.04)
        for q in range(4):
            lp.add(b0 + q, kick(sr, 130.0, 48.0, 0.13, 0.35), 0.5 if q % 2 == 0 else 0.4)
        for q in (1, 3):
            lp.add(b0 + q, clap(sr, rng), 0.22)
        for e in range(8):
            if e % 2:
                lp.add(b0 + e / 2, hat(sr, rng, 0.02), 0.07)
    return lp


# ---------------------------------------------------------------- effects

def fx_button(sr, rng):
    dur = 0.12
    n = int(dur * sr)
    pop = glide(sr, dur, lambda t: 480.0 + 520.0 * math.exp(-t / 0.012))
    pop = apply(pop, shape(n, sr, 0.0015, 0.03, 0.022))
    click = biquad(noise(rng, n), sr, "band", 3200.0, q=1.5)
    click = apply(click, shape(n, sr, 0.0005, 0.03, 0.004))
    return mix(n, (0, pop, 1.0), (0, click, 0.5))


def fx_tick(sr, rng):
    dur = 0.1
    n = int(dur * sr)
    wood = partials(sr, 2300.0, dur, [(1, 1.0, 0.006), (1.62, 0.5, 0.004)], attack=0.0006, release=0.02)
    tap = apply(biquad(noise(rng, n), sr, "high", 5000.0), shape(n, sr, 0.0003, 0.02, 0.002))
    return mix(n, (0, wood, 1.0), (0, tap, 0.3))


def coin_tone(sr, freq, tau, dur):
    return partials(sr, freq, dur, [(1, 1.0, tau), (2, 0.3, tau * 0.6), (3, 0.18, tau * 0.4),
                                   (4.2, 0.06, tau * 0.3)], attack=0.002, release=0.04)


def fx_collect_coin(sr, rng):
    n = int(0.45 * sr)
    first = coin_tone(sr, midi(83), 0.05, 0.09)
    second = coin_tone(sr, midi(88), 0.14, 0.45 - 0.07)
    return mix(n, (0, first, 0.7), (int(0.07 * sr), second, 1.0))


def brass(sr, note, dur, tau=None, vibrato=0.0):
    f = midi(note)
    n = int(dur * sr)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / sr
        fi = f * (1.0 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.25))
        bright = min(1.0, t / 0.03)   # harmonics swell in like a brass attack
        s = 0.0
        for k in range(1, 9):
            if fi * k < 0.45 * sr:
                s += (bright ** (k - 1)) / k * math.sin(ph * k)
        out[i] = s
        ph += TAU * fi / sr
    return apply(out, shape(n, sr, 0.01, min(0.05, dur / 3), tau))


def fx_passed_level(sr, rng):
    n = int(1.0 * sr)
    layers = []
    for i, note in enumerate((72, 76, 79)):
        layers.append((int(i * 0.1 * sr), brass(sr, note, 0.14, 0.2), 0.5))
    start = int(0.32 * sr)
    for note in (72, 76, 79, 84):
        layers.append((start, brass(sr, note, 1.0 - 0.32, 0.3, 0.004), 0.3))
    for i, note in enumerate((96, 100, 103)):
        layers.append((start + int(i * 0.05 * sr), bell(sr, note, 0.25, 0.55), 0.12))
    return mix(n, *layers)


def fx_player_died(sr, rng):
    dur = 0.9
    n = int(dur * sr)
    centre = lambda t: 2600.0 * (180.0 / 2600.0) ** (t / dur)
    whoosh = biquad(biquad(noise(rng, n), sr, "band", centre, q=1.4), sr, "band", centre, q=1.4)
    # Swells early, then trails off as it falls away.
    swell = [math.sin(math.pi * (i / n) ** 0.6) ** 2 for i in range(n)]
    whoosh = apply(whoosh, swell)
    tone = glide(sr, dur, lambda t: 540.0 * (110.0 / 540.0) ** (t / dur), ((1, 1.0), (2, 0.2)))
    tone = apply(tone, shape(n, sr, 0.03, 0.3, 0.45))
    return mix(n, (0, whoosh, 1.0), (0, tone, 0.25))


def thud(sr, rng, dur=0.3):
    n = int(dur * sr)
    body = glide(sr, dur, lambda t: 55.0 + 95.0 * math.exp(-t / 0.03), ((1, 1.0), (2, 0.15)))
    body = apply(body, shape(n, sr, 0.003, 0.05, 0.08))
    dust = apply(biquad(noise(rng, n), sr, "low", 500.0), shape(n, sr, 0.002, 0.05, 0.03))
    knock = partials(sr, 310.0, dur, [(1, 1.0, 0.02)], attack=0.002, release=0.05)
    return mix(n, (0, body, 1.0), (0, dust, 0.5), (0, knock, 0.15))


def fx_built_bridge(sr, rng):
    return thud(sr, rng)


def fx_built_at_center(sr, rng):
    dur = 0.8
    n = int(dur * sr)
    layers = [(0, thud(sr, rng), 0.45)]
    for i, note in enumerate((88, 92, 95, 100)):
        layers.append((int((0.02 + i * 0.045) * sr), bell(sr, note, 0.22, 0.62), 0.28))
    air = biquad(noise(rng, n), sr, "high", 7000.0)
    shimmer = [math.sin(TAU * 14.0 * i / sr) ** 2 for i in range(n)]
    air = apply(apply(air, shimmer), shape(n, sr, 0.04, 0.2, 0.2))
    layers.append((0, air, 0.08))
    return mix(n, *layers)


def fx_rewarded(sr, rng):
    dur = 0.7
    n = int(dur * sr)
    layers = []
    notes = (81, 84, 86, 88, 91, 93)
    for i, note in enumerate(notes):
        last = i == len(notes) - 1
        start = int(i * 0.06 * sr)
        length = (n - start - 1) / sr if last else 0.16
        tone = coin_tone(sr, midi(note), 0.18 if last else 0.05, length)
        layers.append((start, tone, 0.55 + 0.08 * i))
    return mix(n, *layers)


def fx_unlock(sr, rng):
    dur = 0.95
    n = int(dur * sr)
    rise = int(0.32 * sr)
    swoosh = biquad(noise(rng, rise), sr, "band", lambda t: 300.0 * (4000.0 / 300.0) ** (t / 0.32), q=2.0)
    swoosh = apply(swoosh, [(i / rise) ** 2 for i in range(rise)])
    swoosh = apply(swoosh, shape(rise, sr, 0.01, 0.03))
    layers = [(0, swoosh, 0.55)]
    for note in (79, 83, 86, 91):
        layers.append((rise, bell(sr, note, 0.35, dur - 0.32, 1.003), 0.22))
    layers.append((rise, thud(sr, rng, 0.25), 0.3))
    return mix(n, *layers)


# ---------------------------------------------------------------- output

def write_wav(path, samples, sr, peak_db):
    peak = max(abs(v) for v in samples)
    scale = db(peak_db) / peak
    pcm = array.array("h", (int(round(v * scale * 32767)) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())
    return pcm


# Vorbis quality per kind: the loops are soft, low-passed and mixed under the effects.
LOOP_QUALITY = 1
# The loops' peak, the same 4 dB under where it was as the effects, to keep their balance.
LOOP_PEAK = -7.0
FX_QUALITY = 3


def encode_ogg(wav_path, ogg_path, quality):
    # A stream serial of its own name instead of a random one, so the files come out the same
    # byte for byte on every run.
    serial = zlib.crc32(os.path.basename(ogg_path).encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", ogg_path, wav_path], check=True)


def check_seam(name, pcm, window=32):
    # Wrapped rendering makes last->first just another neighbouring pair; a jump
    # well above the steps right next to the seam would be an audible click.
    around = list(pcm[-window:]) + list(pcm[:window])
    steps = [abs(around[i + 1] - around[i]) for i in range(len(around) - 1) if i != window - 1]
    near = max(steps)
    seam = abs(pcm[0] - pcm[-1])
    if seam > 2 * near + 4:
        raise SystemExit(f"{name}: seam jump {seam} against {near} next to it")
    return seam, near


LOOPS = [
    ("background_1", loop_grass),
    ("background_2", loop_rock),
    ("background_3", loop_sand),
    ("background_4", loop_ice),
    ("background_5", loop_cyan),
    ("background_6", loop_red),
]

# Peaks in dBFS: the loudest one-shot at -6, the others in their balance below it, so that the
# mix has room for a few of them at once before its limiter has work to do.
EFFECTS = [
    ("passedLevel", fx_passed_level, -6.0),
    ("playerDied", fx_player_died, -7.0),
    ("button", fx_button, -10.0),
    ("collectCoin", fx_collect_coin, -7.0),
    ("builtBridge", fx_built_bridge, -7.0),
    ("builtAtCenterBridge", fx_built_at_center, -6.5),
    ("rewarded", fx_rewarded, -7.0),
    ("tick", fx_tick, -13.0),
    ("unlock", fx_unlock, -6.5),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    if shutil.which("oggenc") is None:
        raise SystemExit("oggenc not found: apt-get install vorbis-tools")
    with tempfile.TemporaryDirectory() as tmp:
        for name, build in LOOPS:
            lp = build()
            wav = os.path.join(tmp, name + ".wav")
            pcm = write_wav(wav, lp.buf, lp.sr, LOOP_PEAK)
            seam, inner = check_seam(name, pcm)
            encode_ogg(wav, os.path.join(out, name + ".ogg"), LOOP_QUALITY)
            print(f"{name}: {lp.n / lp.sr:.3f} s, last {pcm[-1]}, first {pcm[0]}, seam step {seam} (largest step within 32 samples: {inner})")
        for name, build, peak in EFFECTS:
            samples = build(FX_RATE, rng_for(name))
            wav = os.path.join(tmp, name + ".wav")
            pcm = write_wav(wav, samples, FX_RATE, peak)
            if pcm[0] != 0 or pcm[-1] != 0:
                raise SystemExit(f"{name}: does not start and end on silence")
            encode_ogg(wav, os.path.join(out, name + ".ogg"), FX_QUALITY)
            print(f"{name}: {len(samples) / FX_RATE:.3f} s")


if __name__ == "__main__":
    main()
