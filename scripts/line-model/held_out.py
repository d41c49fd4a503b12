#!/usr/bin/python3
"""The character error rate of line models on held-out training lines, by
class of text and by look.

    held_out.py SCENESDIR TESSDATA:LANG [TESSDATA:LANG ...]

SCENESDIR is render_scenes.py's output with its cuts made (lines/NNNNN.png
beside lines/NNNNN.gt.txt, and styles.tsv). Each model reads every cut as one
line. Spaces are not counted: Tesseract spaces CJK text by its own guesses.
"""

import sys
from collections import defaultdict
from pathlib import Path

from compare_models import read_lines


def distance(a, b):
    """Levenshtein distance between two strings."""
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        previous, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            previous, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, previous + (ca != cb))
    return row[-1]


def main():
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} SCENESDIR TESSDATA:LANG [TESSDATA:LANG ...]")
    scenes = Path(sys.argv[1])
    styles = {}
    for row in (scenes / "styles.tsv").read_text(encoding="utf-8").splitlines():
        stem, kind, looks = row.split("\t")
        looks = looks.split()
        groups = ["all", kind, looks[0]]
        groups += [name for name in ("thin", "bitmap", "turned") if name in looks]
        if int(looks[1][2:]) <= 13:
            groups.append("px10-13")
        if len(looks) > 2 and any(name in looks for name in ("border", "side", "through", "leader")):
            groups.append("rules")
        styles[stem] = groups
    pictures = sorted(p for p in (scenes / "lines").glob("*.png") if p.stem in styles)
    truths = [p.with_suffix(".gt.txt").read_text(encoding="utf-8").strip().replace(" ", "")
              for p in pictures]
    columns = []
    for model in sys.argv[2:]:
        tessdata, _, lang = model.partition(":")
        readings, seconds = read_lines(pictures, tessdata, lang)
        errors, lengths, exact = defaultdict(int), defaultdict(int), defaultdict(int)
        for picture, truth, reading in zip(pictures, truths, readings):
            wrong = distance(truth, reading.replace(" ", ""))
            for group in styles[picture.stem]:
                errors[group] += wrong
                lengths[group] += len(truth)
                exact[group] += wrong == 0
        columns.append((model, errors, lengths, exact, seconds / len(pictures)))
    groups = sorted(columns[0][2], key=lambda g: (g != "all", g))
    print("CER (lines read exactly) on", len(pictures), "held-out lines")
    print(f"{'class':<16}" + "".join(f"{Path(m.split(':')[0]).name + ':' + m.split(':')[1]:>28}"
                                      for m, *_ in columns))
    counts = defaultdict(int)
    for groups_of in styles.values():
        for group in groups_of:
            counts[group] += 1
    for group in groups:
        cells = "".join(f"{errors[group] / max(1, lengths[group]):>20.3f} ({exact[group]:>4})"
                        for _, errors, lengths, exact, _ in columns)
        print(f"{group + ' ' + str(counts[group]):<16}{cells}")
    print(f"{'ms/line':<16}" + "".join(f"{1000 * s:>28.0f}" for *_, s in columns))


if __name__ == "__main__":
    main()
