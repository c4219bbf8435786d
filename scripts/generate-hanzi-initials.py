#!/usr/bin/env python3
"""Writes resources/hanziInitialTable.txt: one lower-case letter for every CJK unified ideograph
from U+4E00 to U+9FA5 (20902 letters, no line break), the first letter of the character's Mandarin
pinyin reading.

Run by hand when the table needs rebuilding; the build and the tests only read the committed file.
The source is the Unicode Han database as Debian ships it in the package unicode-data
(/usr/share/unicode/Unihan_Readings.txt.bz2, field kMandarin). Install it for this script only:

    apt-get install unicode-data
    scripts/generate-hanzi-initials.py

A character with several readings takes the first one its kMandarin entry lists. Ten characters of
the range (Japanese-made unit characters such as U+5159 or U+74E7) have no Mandarin reading in the
database; they take the initial of their Cantonese (Jyutping) reading, the only reading it gives
them, and the script names each one it did so for. Needs python3 (not a build dependency).
"""

import bz2
import pathlib
import sys
import unicodedata

FIRST, LAST = 0x4E00, 0x9FA5
SOURCE = pathlib.Path("/usr/share/unicode/Unihan_Readings.txt.bz2")
TARGET = pathlib.Path(__file__).resolve().parent.parent / "resources" / "hanziInitialTable.txt"


def readings():
    wanted = {"kMandarin", "kCantonese"}
    table = {}
    with bz2.open(SOURCE, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            point = int(code[2:], 16)
            if FIRST <= point <= LAST and field in wanted:
                table.setdefault(point, {})[field] = value
    return table


def initial(reading):
    # Tone marks and the circumflex of "ê" are combining marks after decomposition.
    letter = unicodedata.normalize("NFD", reading.split()[0])[0].lower()
    if not ("a" <= letter <= "z"):
        raise ValueError(f"reading {reading!r} does not start with a Latin letter")
    return letter


def main():
    if not SOURCE.exists():
        sys.exit(f"{SOURCE} is missing: apt-get install unicode-data")
    table = readings()
    letters = []
    for point in range(FIRST, LAST + 1):
        fields = table.get(point, {})
        if "kMandarin" in fields:
            letters.append(initial(fields["kMandarin"]))
        elif "kCantonese" in fields:
            letters.append(initial(fields["kCantonese"]))
            print(f"U+{point:04X}: no Mandarin reading, Cantonese initial {letters[-1]}", file=sys.stderr)
        else:
            sys.exit(f"U+{point:04X} has no reading")
    TARGET.write_text("".join(letters), encoding="ascii")
    print(f"wrote {len(letters)} letters to {TARGET}")


if __name__ == "__main__":
    main()
