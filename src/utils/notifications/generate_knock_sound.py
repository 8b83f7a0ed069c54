#!/usr/bin/env python3
"""Writes the buzz sound: two short wooden knocks, 16-bit mono PCM WAV.

Synthesised so that the build needs no recorded sample; the output is the same
bytes on every run (no randomness).
"""

import math
import struct
import sys
import wave

SAMPLE_RATE = 44100
KNOCK_STARTS = (0.0, 0.16)  # seconds: knock, short gap, knock
KNOCK_LENGTH = 0.12
TOTAL_LENGTH = 0.34
PEAK = 0.8  # of full scale, so the mix never clips


def knock(t):
    """One knock at time t after its start: a low body tone and a brief click."""
    if t < 0.0 or t >= KNOCK_LENGTH:
        return 0.0
    attack = min(1.0, t / 0.002)  # 2 ms attack avoids a click at the edge
    body = math.exp(-t * 38.0) * (
        0.62 * math.sin(2.0 * math.pi * 190.0 * t)
        + 0.28 * math.sin(2.0 * math.pi * 310.0 * t)
    )
    click = math.exp(-t * 400.0) * 0.35 * math.sin(2.0 * math.pi * 1450.0 * t)
    return attack * (body + click)


def samples():
    count = int(TOTAL_LENGTH * SAMPLE_RATE)
    raw = []
    for i in range(count):
        t = i / SAMPLE_RATE
        raw.append(sum(knock(t - start) for start in KNOCK_STARTS))
    loudest = max(abs(v) for v in raw) or 1.0
    fade = int(0.005 * SAMPLE_RATE)  # end on silence
    for i in range(count - fade, count):
        raw[i] *= (count - i) / fade
    return [int(round(v / loudest * PEAK * 32767)) for v in raw]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate_knock_sound.py OUTPUT.wav")
    frames = b"".join(struct.pack("<h", s) for s in samples())
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
