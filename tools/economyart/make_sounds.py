#!/usr/bin/env python3
"""Writes the economy's placeholder sounds into content/: grants, arrivals, spends and counter steps.

Every booster of the shipped inventory gets its "use_<booster>.wav". Run it again after changing it;
never edit its output by hand."""
import argparse
import json
import math
import pathlib
import struct
import wave

ROOT = pathlib.Path(__file__).resolve().parents[2]
RATE = 22050


def chime(notes, bright=0.35):
    """Notes of (frequency, seconds, loudness) with a soft start, a bell-like fall and one overtone."""
    samples = []
    for freq, seconds, loud in notes:
        n = int(RATE * seconds)
        for i in range(n):
            t = i / RATE
            attack = min(1.0, t / 0.004)
            fall = math.exp(-5.0 * i / n)
            wave_ = math.sin(2 * math.pi * freq * t) + bright * math.sin(4 * math.pi * freq * t)
            samples.append(loud * attack * fall * wave_ / (1 + bright))
    return samples


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 12000)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


# Named as the game asks for them; the sound player reads the content, not the name.
SOUNDS = {
    "purchasing_completed.wav": [(523, 0.08, 0.8), (659, 0.08, 0.8), (784, 0.16, 0.9)],
    "get_booster.wav": [(880, 0.06, 0.7), (1175, 0.12, 0.8)],
    "get_booster_coins.wav": [(1319, 0.05, 0.6), (1568, 0.1, 0.7)],
    "get_booster_life.wav": [(587, 0.08, 0.8), (880, 0.14, 0.8)],
    "get_booster_money.mp3": [(1047, 0.05, 0.6), (1397, 0.05, 0.6), (1760, 0.1, 0.7)],
    "build_room_completed.mp3": [(392, 0.1, 0.8), (523, 0.1, 0.8), (659, 0.1, 0.8), (784, 0.25, 0.9)],
    "buy_steps.wav": [(1760, 0.03, 0.4)],
    "out_booster_select.wav": [(660, 0.05, 0.6), (440, 0.08, 0.6)],
}


def use_sound(index):
    """A short falling pair, pitched per booster so each spend sounds a little different."""
    base = 440 * 2 ** (index / 12)
    return [(base * 1.5, 0.05, 0.7), (base, 0.1, 0.7)]


def boosters(content):
    config = content / "bundles" / "config.assetbundle" / "BoosterHelper.asset"
    return [entry["booster"] for entry in json.loads(config.read_text())["Configs"]]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "content")
    args = parser.parse_args()
    for name, notes in SOUNDS.items():
        write(args.content / name, chime(notes))
    for index, booster in enumerate(boosters(args.content)):
        write(args.content / ("use_" + booster + ".wav"), chime(use_sound(index), bright=0.2))


if __name__ == "__main__":
    main()
