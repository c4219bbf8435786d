#!/usr/bin/env python3
"""Writes the application's own bundle sounds into resources/: short notices drawn here from sine
tones. Run by hand when a sound changes; the build and the tests only read the committed files:

    scripts/generate-bundle-sounds.py

playend.wav: the notice that a voice clip has been recorded, two rising tones of 90 ms each,
16-bit mono at 8 kHz. shake_sound_male.wav: the shake screen's rattle, four short falling tones of
60 ms each, the same format. Needs python3 and its standard library only.
"""

import math
import pathlib
import struct
import wave

TARGET = pathlib.Path(__file__).resolve().parent.parent / "resources"
RATE = 8000


def tone(frequency, seconds, volume=0.35):
    count = round(RATE * seconds)
    fade = round(RATE * 0.01)
    samples = []
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples.append(round(volume * envelope * 32767 * math.sin(2 * math.pi * frequency * i / RATE)))
    return samples


def write(name, samples):
    with wave.open(str(TARGET / name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def main():
    write("playend.wav", tone(880, 0.09) + tone(1320, 0.09))
    write("shake_sound_male.wav", tone(660, 0.06) + tone(520, 0.06) + tone(660, 0.06) + tone(440, 0.06))
    print(f"wrote playend.wav and shake_sound_male.wav to {TARGET}")


if __name__ == "__main__":
    main()
