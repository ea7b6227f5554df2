"""Sound effects and the background music, synthesised: oscillators with pitch sweeps, shaped
noise and envelopes. 44.1 kHz, 16-bit, mono."""

import math

import numpy as np

from .common import rng

RATE = 44100


# ---------------------------------------------------------------- building blocks

def n_of(dur):
    return int(round(dur * RATE))


def sweep(f0, f1, dur, curve=1.0):
    """Frequency per sample going from f0 to f1 (exponentially when both are positive)."""
    n = n_of(dur)
    x = np.linspace(0, 1, n, endpoint=False) ** curve
    if f0 > 0 and f1 > 0:
        return f0 * (f1 / f0) ** x
    return f0 + (f1 - f0) * x


def osc(freq, shape="sine", dur=None):
    freq = np.asarray(freq, dtype=np.float64)
    if freq.ndim == 0:
        freq = np.full(n_of(dur), float(freq))
    ph = np.cumsum(freq) / RATE
    ph -= ph[0]
    frac = ph % 1.0
    if shape == "sine":
        return np.sin(2 * np.pi * ph)
    if shape == "square":
        return np.where(frac < 0.5, 1.0, -1.0)
    if shape == "pulse":
        return np.where(frac < 0.25, 1.0, -1.0)
    if shape == "saw":
        return 2 * frac - 1
    if shape == "tri":
        return 1 - 4 * np.abs(frac - 0.5)
    raise ValueError(shape)


def noise(dur, seed):
    return rng(seed).uniform(-1, 1, n_of(dur))


def env(n, attack=0.005, decay=None, curve=3.0, hold=0.0):
    """Attack then an exponential-looking fall to zero over the rest of the sound."""
    t = np.arange(n) / RATE
    total = n / RATE
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    rest = max(total - attack - hold, 1e-6)
    fall = np.clip(1 - (t - attack - hold) / rest, 0, 1) ** curve
    fall[t < attack + hold] = 1.0
    return a * fall


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a per-sample array."""
    x = np.asarray(x, dtype=np.float64)
    c = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    k = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += k[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return np.asarray(x) - lowpass(x, cutoff)


def fft_filter(x, lo=None, hi=None):
    """Band limits applied in the frequency domain with soft edges (for long buses)."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    g = np.ones_like(f)
    if hi is not None:
        g *= 1 / (1 + (f / hi) ** 4)
    if lo is not None:
        g *= 1 / (1 + (lo / np.maximum(f, 1e-3)) ** 4)
    return np.fft.irfft(X * g, len(x))


def pad(x, total):
    out = np.zeros(n_of(total))
    out[: min(len(x), len(out))] += x[: len(out)]
    return out


def at(buf, x, t):
    i = n_of(t)
    j = min(len(buf), i + len(x))
    buf[i:j] += x[: j - i]
    return buf


def finish(x, peak=0.8):
    x = np.asarray(x, dtype=np.float64)
    m = np.max(np.abs(x))
    if m > 0:
        x = x / m * peak
    f = min(len(x) // 4, n_of(0.003))
    if f > 0:
        ramp = np.linspace(0, 1, f)
        x[:f] *= ramp
        x[-f:] *= ramp[::-1]
    return x


def tone(f0, f1, dur, shape="sine", attack=0.003, curve=2.0):
    fr = sweep(f0, f1, dur)
    return osc(fr, shape) * env(len(fr), attack, curve=curve)


def burst(dur, seed, cutoff=None, hp=None, attack=0.002, curve=3.0):
    x = noise(dur, seed)
    if cutoff is not None:
        x = lowpass(x, cutoff)
    if hp is not None:
        x = highpass(x, hp)
    return x * env(len(x), attack, curve=curve)


def chime(freq, dur, bright=0.4):
    n = n_of(dur)
    x = osc(freq, "sine", dur) + bright * osc(freq * 2.01, "sine", dur) + 0.2 * osc(freq * 3.0, "sine", dur)
    return x * env(n, 0.002, curve=2.5)


NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """'A4' -> 440 Hz; sharps as 'C#5', flats as 'Bb3'."""
    letter, rest = name[0], name[1:]
    semi = NOTE[letter]
    if rest.startswith("#"):
        semi += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semi -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semi + 12 * (octave - 4)) / 12)


# ---------------------------------------------------------------- effects

def sfx():
    s = {}
    s["CantShootSFX"] = (finish(tone(220, 140, 0.16, "square", curve=1.5) * 0.5 + pad(burst(0.03, 1, 2000), 0.16), 0.5),
                         "dull click: the gun cannot fire")
    crack = pad(burst(0.08, 2, hp=2500), 0.3)
    for k, t in enumerate((0.02, 0.07, 0.13, 0.2)):
        at(crack, burst(0.03, 20 + k, hp=3000) * (1 - t * 2.5), t)
    s["CrackSFX"] = (finish(crack), "cracking stone")
    death = np.zeros(n_of(1.1))
    for k, name in enumerate(("E5", "C5", "A4", "E4")):
        at(death, tone(hz(name), hz(name) * 0.98, 0.4, "square", curve=1.5) * 0.5, k * 0.18)
    at(death, tone(220, 55, 0.5, "tri"), 0.6)
    s["DeathSFX"] = (finish(lowpass(death, 5000)), "the player dies: falling arpeggio")
    die = pad(burst(0.25, 3, 3000), 0.4) + pad(tone(120, 40, 0.35, "sine", curve=1.5), 0.4)
    s["DieSFX"] = (finish(die), "an enemy's death stage: burst and thump")
    n = n_of(0.35)
    cut = np.concatenate([np.linspace(400, 3500, n // 2), np.linspace(3500, 600, n - n // 2)])
    s["DodgeSFX"] = (finish(highpass(lowpass(noise(0.35, 4), cut), 300) * env(n, 0.08, curve=1.5), 0.6),
                     "dodge roll whoosh")
    n = n_of(1.2)
    rumble = lowpass(noise(1.2, 5), 300) * (0.7 + 0.3 * np.sin(2 * np.pi * 11 * np.arange(n) / RATE))
    rumble += 0.4 * osc(sweep(55, 48, 1.2), "tri")
    s["DoorOpenSFX"] = (finish(rumble * env(n, 0.1, curve=0.8, hold=0.6), 0.7), "stone door grinding open")
    s["EarthBulletImpactSFX"] = (finish(pad(tone(110, 50, 0.22, "sine"), 0.25) + 0.6 * pad(burst(0.2, 6, 1500), 0.25)),
                                 "earth bullet: thud and gravel")
    n = n_of(1.0)
    ch = osc(sweep(140, 620, 1.0, 1.5), "saw") * (0.6 + 0.4 * np.sin(2 * np.pi * sweep(6, 24, 1.0).cumsum() / RATE))
    s["EnemyDashChargeSFX"] = (finish(lowpass(ch, 2500) * env(n, 0.3, curve=0.3, hold=0.5), 0.6),
                               "dashing enemy charging up")
    n = n_of(0.4)
    s["EnemyDashSFX"] = (finish(lowpass(noise(0.4, 7), np.linspace(2500, 400, n)) * env(n, 0.02, curve=1.5)
                                + 0.5 * tone(160, 70, 0.4, "saw", curve=1.5), 0.7), "dashing enemy lunges")
    squelch = tone(500, 90, 0.45, "square", curve=1.2)
    s["EnemyDieSFX"] = (finish(lowpass(squelch, 1800) + 0.5 * pad(burst(0.15, 8, 4000), 0.45)), "enemy pops")
    s["EnemyTakeDamageSFX"] = (finish(tone(620, 300, 0.12, "square") * 0.6 + pad(burst(0.05, 9, 6000), 0.12), 0.6),
                               "enemy is hit")
    s["FallSFX"] = (finish(tone(900, 90, 0.9, "sine", attack=0.01, curve=0.8) * 0.8
                           + 0.2 * tone(1800, 180, 0.9, "sine", curve=1.5), 0.6), "falling into a pit")
    n = n_of(0.35)
    cr = lowpass(noise(0.35, 10), 3000) * env(n, 0.002, curve=2)
    clicks = (rng(11).random(n) < 0.004) * rng(12).uniform(-1, 1, n)
    s["FireBulletImpactSFX"] = (finish(cr + 2.5 * clicks * env(n, 0.001, curve=1)), "fire bullet: crackling burst")
    n = n_of(0.7)
    woomp = lowpass(noise(0.7, 13), np.concatenate([np.linspace(200, 2500, n // 3), np.linspace(2500, 300, n - n // 3)]))
    s["FireSFX"] = (finish(woomp * env(n, 0.12, curve=1.5) + 0.3 * tone(80, 60, 0.7)), "a brazier catches fire")
    steps = np.zeros(n_of(0.5))
    for k, t in enumerate((0.0, 0.25)):
        at(steps, lowpass(burst(0.07, 14 + k, curve=2.5), 900 - k * 150) + 0.3 * tone(90 - k * 8, 60, 0.07), t)
    s["FootstepsSFX"] = (finish(steps, 0.5), "two soft steps (played again while walking)")
    s["GetHitSFX"] = (finish(chime(1200, 0.25, 0.6) + 0.5 * pad(burst(0.02, 16, hp=4000), 0.25), 0.6),
                      "metallic ting: a hit that does no harm")
    heal = np.zeros(n_of(0.8))
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        at(heal, chime(hz(name), 0.4, 0.3) * 0.6, k * 0.09)
    s["HealingSFX"] = (finish(heal), "healing: rising sparkle")
    s["ImpactSFX"] = (finish(pad(burst(0.08, 17, 3500), 0.16) + pad(tone(160, 60, 0.16), 0.16)), "generic impact")
    key = np.zeros(n_of(0.55))
    at(key, burst(0.02, 18, hp=3000), 0.0)
    at(key, burst(0.02, 19, hp=2000), 0.08)
    at(key, chime(hz("G5"), 0.4, 0.5) * 0.7, 0.14)
    s["KeyOpenSFX"] = (finish(key, 0.7), "key turns in a lock")
    kp = np.zeros(n_of(0.45))
    at(kp, chime(hz("E6"), 0.25), 0.0)
    at(kp, chime(hz("B6"), 0.35), 0.08)
    s["KeyPickupSFX"] = (finish(kp, 0.6), "key picked up: two bright notes")
    n = n_of(1.4)
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * np.arange(n) / RATE)
    mg = sum(osc(hz(nm) * vib, "tri") for nm in ("A4", "C5", "E5", "A5")) / 4
    mg += 0.4 * osc(sweep(400, 2400, 1.4), "sine") * np.linspace(0, 1, n)
    s["MagicSFX"] = (finish(lowpass(mg, 4000) * env(n, 0.2, curve=1.2, hold=0.6), 0.6), "the well's magic")
    s["MyHoverSFX"] = (finish(tone(880, 990, 0.06, "tri", curve=1.5), 0.35), "menu hover blip")
    s["NormalBulletImpactSFX"] = (finish(tone(1300, 400, 0.12, "sine") + 0.4 * pad(burst(0.05, 21, hp=3000), 0.12),
                                         0.6), "normal bullet: small zap")
    pot = np.zeros(n_of(0.5))
    for k, t in enumerate((0.0, 0.03, 0.07, 0.12, 0.19, 0.27)):
        at(pot, highpass(burst(0.06, 30 + k, curve=4), 1800 + 400 * (k % 3)) * (1 - k * 0.12), t)
    at(pot, tone(300, 180, 0.1, "tri") * 0.4, 0.0)
    s["PotBreakSFX"] = (finish(pot), "clay pot shatters")
    rock = np.zeros(n_of(0.7))
    for k, t in enumerate((0.0, 0.05, 0.12, 0.22, 0.33)):
        at(rock, lowpass(burst(0.15, 40 + k, curve=2.5), 700) * (1 - k * 0.15), t)
        at(rock, tone(90 - k * 6, 40, 0.15) * 0.5 * (1 - k * 0.15), t)
    s["RockBreakSFX"] = (finish(rock), "rock crumbles")
    s["ShootEarthSFX"] = (finish(tone(210, 80, 0.18, "tri") + 0.4 * pad(lowpass(burst(0.08, 50), 2000), 0.18), 0.7),
                          "earth shot: thock")
    n = n_of(0.25)
    s["ShootFireSFX"] = (finish(highpass(lowpass(noise(0.25, 51), 3000), 400) * env(n, 0.01, curve=1.5)
                                + 0.4 * lowpass(tone(320, 140, 0.25, "saw"), 2000), 0.7), "fire shot: fwoosh")
    s["ShootNormalSFX"] = (finish(lowpass(tone(1400, 480, 0.12, "square", curve=1.5), 5000), 0.5), "normal shot: pew")
    s["ShootSFX"] = (finish(lowpass(tone(720, 240, 0.15, "tri", curve=1.5), 4000), 0.6), "enemy shot")
    st = np.zeros(n_of(0.6))
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        at(st, chime(hz(name), 0.3, 0.5) * 0.7, k * 0.06)
    s["StonePickupSFX"] = (finish(st, 0.6), "gem fragment picked up: crystal arpeggio")
    sw = np.zeros(n_of(0.16))
    at(sw, burst(0.015, 52, hp=3000), 0.0)
    at(sw, tone(500, 1000, 0.1, "pulse", curve=1.5) * 0.4, 0.03)
    s["SwitchWeaponSFX"] = (finish(lowpass(sw, 6000), 0.6), "gem switched: click and blip")
    s["TakeDamageSFX"] = (finish(lowpass(tone(320, 110, 0.3, "square", curve=1.3), 2500)
                                 + 0.5 * pad(burst(0.1, 53, 3000), 0.3), 0.7), "the player is hurt")
    s["LeftClickSoundTag"] = (finish(tone(1000, 900, 0.05, "tri") + 0.3 * pad(burst(0.01, 54, hp=3000), 0.05), 0.5),
                              "menu left click")
    s["RightClickSoundTag"] = (finish(tone(700, 620, 0.05, "tri") + 0.3 * pad(burst(0.01, 55, hp=2000), 0.05), 0.5),
                               "menu right click")
    s["shootShort"] = (finish(lowpass(tone(1800, 600, 0.1, "pulse", curve=1.2), 6000), 0.5), "gun bot shot, short")
    s["shootMedium"] = (finish(lowpass(tone(1500, 380, 0.16, "pulse", curve=1.2), 5000), 0.5), "gun bot shot, medium")
    s["shootLong"] = (finish(lowpass(tone(1300, 220, 0.26, "square", curve=1.2), 4500), 0.5), "gun bot shot, long")
    n = n_of(0.8)
    buzz = osc(220 * (1 + 0.01 * np.sin(2 * np.pi * 30 * np.arange(n) / RATE)), "saw") + 0.5 * osc(331, "square", 0.8)
    s["laser1"] = (finish(lowpass(buzz, 3000) * env(n, 0.03, curve=0.6, hold=0.5), 0.5), "gun bot laser beam")
    n = n_of(1.2)
    beam = osc(sweep(110, 440, 1.2, 0.5), "saw") + 0.5 * osc(sweep(165, 660, 1.2, 0.5), "square")
    s["laser2"] = (finish(lowpass(beam, 3500) * env(n, 0.4, curve=0.5, hold=0.6), 0.5), "gun bot charged laser")
    return s


# ---------------------------------------------------------------- music

BPM = 173
BEAT = 60.0 / BPM
BAR = 4 * BEAT
BARS = 24
LOOP_BARS = 16


def kick(seed=0):
    d = 0.28
    n = n_of(d)
    x = osc(sweep(160, 42, d, 0.4), "sine") * env(n, 0.001, curve=2.2)
    click = pad(burst(0.006, 61 + seed, hp=2000), d) * 0.4
    return np.tanh(1.6 * (x + click))


def snare(seed):
    d = 0.2
    body = osc(sweep(200, 160, d), "tri") * env(n_of(d), 0.001, curve=4) * 0.6
    nz = highpass(burst(d, 70 + seed, curve=2.2), 1200)
    return body + nz


def hat(seed, open_=False):
    d = 0.12 if open_ else 0.04
    return highpass(highpass(burst(d, 90 + seed, curve=2.0 if open_ else 3.0), 6000), 6000)


CHORDS = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]),
          ("C3", ["G3", "C4", "E4"]), ("G2", ["G3", "B3", "D4"])]  # two bars each


def pad_note(freqs, dur):
    n = n_of(dur)
    x = np.zeros(n)
    for f in freqs:
        for det in (0.997, 1.003):
            x += osc(f * det, "saw", dur)
    e = np.minimum(1, np.arange(n) / n_of(0.4)) * np.minimum(1, (n - np.arange(n)) / n_of(0.3))
    return x * e / (2 * len(freqs))


def bass_note(f, dur):
    n = n_of(dur)
    x = osc(f, "saw", dur) * 0.6 + osc(f / 2, "sine", dur) * 0.6
    return x * env(n, 0.004, curve=0.8)


def pluck(f, dur, shape="square"):
    n = n_of(dur)
    return osc(f, shape, dur) * env(n, 0.002, curve=3.0)


LEAD = [  # (bar offset within the 8-bar loop, beat, note, length in beats)
    (0, 0, "E5", 1.5), (0, 1.5, "A5", 1.0), (0, 2.5, "G5", 0.5), (0, 3, "E5", 1.0),
    (1, 0, "D5", 1.0), (1, 1, "E5", 1.0), (1, 2, "C5", 2.0),
    (2, 0, "F5", 1.5), (2, 1.5, "A5", 1.0), (2, 2.5, "G5", 0.5), (2, 3, "F5", 1.0),
    (3, 0, "E5", 1.0), (3, 1, "C5", 1.0), (3, 2, "A4", 2.0),
    (4, 0, "G5", 1.5), (4, 1.5, "E5", 1.0), (4, 2.5, "G5", 0.5), (4, 3, "C6", 1.0),
    (5, 0, "B5", 1.0), (5, 1, "G5", 1.0), (5, 2, "E5", 2.0),
    (6, 0, "D5", 1.5), (6, 1.5, "G5", 1.0), (6, 2.5, "B5", 0.5), (6, 3, "D6", 1.0),
    (7, 0, "B5", 1.0), (7, 1, "A5", 0.5), (7, 1.5, "G5", 0.5), (7, 2, "E5", 2.0),
]


def music():
    """24 bars at 173 bpm: bars 1-16 build up, bars 17-24 are the loop (heard again and again after the
    loop start at 22196 ms). The loop part is rendered circularly, so its end runs on into its start."""
    total = int(round(BARS * BAR * RATE))
    loop_start = int(math.floor(22196 * RATE / 1000))
    L = total - loop_start
    buses = {k: np.zeros(total) for k in ("drums", "bass", "pad", "arp", "lead")}
    loop = {k: np.zeros(L) for k in buses}

    def place(bus, x, t, gain=1.0):
        i = int(round(t * RATE))
        if i >= loop_start:  # circular: tails wrap round to the loop's start
            j = i - loop_start
            k = 0
            while k < len(x):
                m = min(len(x) - k, L - j)
                loop[bus][j:j + m] += gain * x[k:k + m]
                k += m
                j = 0
        else:
            # the build-up ends exactly at the loop start, so that nothing of it sounds at the seam
            m = min(len(x), loop_start - i)
            y = np.array(x[:m], dtype=np.float64)
            if m < len(x):
                f = min(m, n_of(0.005))
                y[m - f:] *= np.linspace(1, 0, f)
            buses[bus][i:i + m] += gain * y

    for bar in range(BARS):
        t0 = bar * BAR
        root, chord = CHORDS[(bar // 2) % 4]
        in_loop = bar >= LOOP_BARS
        # pads (one per two bars)
        if bar % 2 == 0:
            place("pad", pad_note([hz(n) for n in chord], 2 * BAR), t0, 0.5 if bar >= 4 else 0.35 + 0.04 * bar)
        # arpeggio in sixteenths
        arp = [hz(chord[0]) * 2, hz(chord[1]) * 2, hz(chord[2]) * 2, hz(chord[1]) * 2]
        for k in range(16):
            g = 0.22 if bar >= 4 else 0.05 + 0.04 * bar
            if in_loop and k % 4 == 0:
                g *= 1.2
            place("arp", pluck(arp[k % 4] * (2 if (k // 4) % 2 and bar >= 8 else 1), BEAT * 0.5, "pulse"),
                  t0 + k * BEAT / 4, g)
        # bass from bar 5: root with a syncopated push
        if bar >= 4:
            f = hz(root)
            for beat, length, mul in ((0, 1.0, 1), (1.5, 0.5, 1), (2, 0.75, 1), (3, 0.5, 2), (3.5, 0.5, 1)):
                place("bass", bass_note(f * mul, BEAT * length * 0.95), t0 + beat * BEAT, 0.55)
        # hats from bar 5
        if bar >= 4:
            for k in range(8):
                place("drums", hat(bar * 8 + k, open_=(k == 7 and bar % 2 == 1)), t0 + k * BEAT / 2,
                      0.22 if k % 2 else 0.14)
        # kick and snare from bar 9: a two-step break
        if bar >= 8:
            for beat in (0, 2.5):
                place("drums", kick(), t0 + beat * BEAT, 0.9)
            for beat in (1, 3):
                place("drums", snare(bar * 4 + int(beat)), t0 + beat * BEAT, 0.55)
            if bar == LOOP_BARS - 1:  # fill into the loop
                for k in range(4):
                    place("drums", snare(200 + k), t0 + (3 + k / 4) * BEAT, 0.3 + 0.08 * k)
            if in_loop and bar % 4 == 3:
                place("drums", snare(300 + bar), t0 + 3.75 * BEAT, 0.3)
        # lead melody over the loop
        if in_loop:
            for ob, beat, note, length in LEAD:
                if ob == bar - LOOP_BARS:
                    f = hz(note)
                    n = n_of(length * BEAT * 0.9)
                    vib = 1 + 0.004 * np.sin(2 * np.pi * 6 * np.arange(n) / RATE) * np.minimum(1, np.arange(n) / n_of(0.2))
                    x = (osc(f * vib, "square") * 0.5 + osc(f * 1.004 * vib, "saw") * 0.5)
                    x *= np.minimum(1, np.arange(n) / n_of(0.01)) * np.minimum(1, (n - np.arange(n)) / n_of(0.05))
                    place("lead", x, t0 + beat * BEAT, 0.3)

    def mixdown(b):
        # the loop part is filtered on its own as one period of a repeating signal
        return (b["drums"] + fft_filter(b["bass"], hi=900) + fft_filter(b["pad"], hi=1400) * 0.8
                + fft_filter(b["arp"], hi=3500) + fft_filter(b["lead"], hi=4500) * 0.9)

    mixbus = mixdown(buses)
    mixbus[loop_start:] += mixdown(loop)
    mixbus = np.tanh(mixbus * 1.1)
    mixbus = mixbus / np.max(np.abs(mixbus)) * 0.85
    fade = n_of(1.5)
    mixbus[:fade] *= np.linspace(0, 1, fade)
    return mixbus


def build(out):
    for name, (x, what) in sfx().items():
        out.wav("Audio/SFX_Game/%s.wav" % name, x, what)
    out.wav("Audio/ST_Background/ST_beatFire.wav", music(),
            "background music, 173 bpm, 24 bars; the loop (bars 17-24) starts at 22196 ms", kind="music",
            extra=22196)
