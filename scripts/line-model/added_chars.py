#!/usr/bin/python3
"""Writes the unicharset entries of the drawing characters a model lacks.

    added_chars.py MODEL.traineddata OUT.unicharset [--building]

--building adds the building words' kanji as well.

The entries carry the properties Tesseract's own training gives a character
(letter, case, digit, punctuation, script, bidirectional class), taken from
Unicode. Each character reads as itself: full-width forms stay full-width.
"""

import sys
import unicodedata

from charset_check import model_characters
from drawing_chars import BUILDING_KANJI, GROUPS

# Unicode's bidirectional classes, numbered as Tesseract stores them.
DIRECTIONS = {"L": 0, "R": 1, "EN": 2, "ES": 3, "ET": 4, "AN": 5, "CS": 6, "B": 7, "S": 8,
              "WS": 9, "ON": 10}


def script(char):
    """The script name Tesseract gives the character."""
    name = unicodedata.name(char)
    # The sound marks and the prolonged sound mark are shared by both kana
    # scripts.
    if not unicodedata.category(char).startswith("L") or "SOUND MARK" in name:
        return "Common"
    for word, script_name in (("KATAKANA", "Katakana"), ("GREEK", "Greek"), ("MICRO", "Greek"),
                              ("LATIN", "Latin"), ("CJK UNIFIED", "Han")):
        if word in name:
            return script_name
    return "Common"


def entry(char, ids):
    category = unicodedata.category(char)
    properties = ((1 if category.startswith("L") else 0) | (2 if category == "Ll" else 0)
                  | (4 if category == "Lu" else 0) | (8 if category == "Nd" else 0)
                  | (16 if category.startswith("P") else 0))
    other = char.swapcase() if char.swapcase() in ids and len(char.swapcase()) == 1 else char
    direction = DIRECTIONS.get(unicodedata.bidirectional(char), 10)
    return (f"{char} {properties:x} 0,255,0,255,0,0,0,0,0,0 {script(char)} {ids[other]} "
            f"{direction} {ids[char]} {char}\t# {char} [{ord(char):x} ]")


def main():
    if len(sys.argv) < 3 or sys.argv[3:] not in ([], ["--building"]):
        sys.exit(f"usage: {sys.argv[0]} MODEL.traineddata OUT.unicharset [--building]")
    have = model_characters(sys.argv[1])
    wanted = [char for chars in GROUPS.values() for char in chars]
    if sys.argv[3:]:
        wanted += BUILDING_KANJI
    missing = [char for char in wanted if char not in have]
    ids = {char: number for number, char in enumerate(missing)}
    lines = [str(len(missing))] + [entry(char, ids) for char in missing]
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print(f"{len(missing)} characters to add: {''.join(missing)}")


if __name__ == "__main__":
    main()
