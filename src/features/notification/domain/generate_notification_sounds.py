#!/usr/bin/env python3
"""Writes the three notification sounds as 16-bit mono PCM WAV files.

Synthesised so that the build needs no recorded sample; every run writes the
same bytes (no randomness). Usage: generate_notification_sounds.py OUTPUT_DIR
"""

import math
import os
import struct
import sys
import wave

SAMPLE_RATE = 44100
PEAK = 0.7  # of full scale, so no mix clips


def tone(t, freq, decay):
    return math.exp(-t * decay) * math.sin(2.0 * math.pi * freq * t)


def liquid_sync(t):
    """A rising droplet: a short glide upwards, then a soft second drop."""
    out = 0.0
    if t < 0.18:
        freq = 520.0 + 900.0 * t  # glide
        out += tone(t, freq, 18.0)
    if 0.14 <= t < 0.40:
        out += 0.7 * tone(t - 0.14, 880.0, 14.0)
    return out


def crystal_chime(t):
    """Two bell partials struck together, ringing out."""
    return (0.6 * tone(t, 1318.5, 6.0) + 0.3 * tone(t, 2637.0, 9.0)
            + 0.2 * tone(t, 3951.0, 12.0))


def wizards_whisper(t):
    """Three airy notes up a fifth, each fading in and out."""
    out = 0.0
    for index, freq in enumerate((392.0, 587.3, 784.0)):
        start = index * 0.12
        local = t - start
        if 0.0 <= local < 0.30:
            envelope = math.sin(math.pi * local / 0.30)
            out += envelope * (0.5 * math.sin(2.0 * math.pi * freq * local)
                               + 0.15 * math.sin(2.0 * math.pi * freq * 2.01 * local))
    return out


SOUNDS = {
    "notification_liquid_sync.wav": (liquid_sync, 0.45),
    "notification_crystal_chime.wav": (crystal_chime, 0.70),
    "notification_wizards_whisper.wav": (wizards_whisper, 0.62),
}


def samples(voice, length):
    count = int(length * SAMPLE_RATE)
    raw = []
    for i in range(count):
        t = i / SAMPLE_RATE
        attack = min(1.0, t / 0.003)  # no click at the start
        raw.append(attack * voice(t))
    loudest = max(abs(v) for v in raw) or 1.0
    fade = int(0.01 * SAMPLE_RATE)  # end on silence
    for i in range(count - fade, count):
        raw[i] *= (count - i) / fade
    return [int(round(v / loudest * PEAK * 32767)) for v in raw]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate_notification_sounds.py OUTPUT_DIR")
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, (voice, length) in SOUNDS.items():
        frames = b"".join(struct.pack("<h", s) for s in samples(voice, length))
        with wave.open(os.path.join(sys.argv[1], name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(SAMPLE_RATE)
            out.writeframes(frames)


if __name__ == "__main__":
    main()
