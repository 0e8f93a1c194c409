#!/usr/bin/env python3
"""Writes the "Diffuser" impulse response: a decaying, decorrelated stereo
diffusion tail, 16-bit PCM, 2 channels, 48000 Hz, 12190 frames (0.254 s).

Deterministic: the same bytes on every run, so the committed file can be
checked against a fresh one.
"""
import math
import struct
import sys

RATE = 48000
FRAMES = 12190
CHANNELS = 2


class Lcg:
    """32-bit linear congruential generator: portable and repeatable."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def uniform(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0 * 2.0 - 1.0


def channel(seed, decay_seconds, bright_seconds):
    noise = Lcg(seed)
    samples = []
    smoothed = 0.0
    for n in range(FRAMES):
        t = n / RATE
        # Early, sparse reflections thicken into dense noise.
        density = min(1.0, t / 0.012)
        x = noise.uniform()
        if noise.uniform() * 0.5 + 0.5 > density:
            x = 0.0
        # A low-pass whose corner falls with time: the tail darkens as it decays.
        coeff = 0.15 + 0.8 * math.exp(-t / bright_seconds)
        smoothed += coeff * (x - smoothed)
        envelope = math.exp(-t / decay_seconds)
        fade_out = min(1.0, (FRAMES - n) / 256.0)
        samples.append(smoothed * envelope * fade_out)
    samples[0] = 1.0  # the direct sound
    return samples


def main(path):
    left = channel(0x5EED1, 0.055, 0.04)
    right = channel(0xC0FFE, 0.058, 0.045)
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    scale = 32767.0 * 0.9 / peak
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack("<hh", int(round(l * scale)), int(round(r * scale)))

    block_align = CHANNELS * 2
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, CHANNELS, RATE, RATE * block_align, block_align, 16)
    header += b"data" + struct.pack("<I", len(frames))
    with open(path, "wb") as out:
        out.write(header + bytes(frames))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "impulse_response.wav")
