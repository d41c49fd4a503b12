#!/usr/bin/python3
"""Reads drawn lines with two models and reports where their texts differ.

    compare_models.py LINESDIR TESSDATA_A TESSDATA_B [--lang Japanese]
                      [--identical | --tolerance SHARE]

Both folders hold a model of the same name (by default Japanese.traineddata);
each reads every NNNN.png of LINESDIR as one line (--psm 7) in one tesseract
process. Prints how many lines both read alike, each model's exact lines
against the NNNN.gt.txt beside the pictures and its reading time per line, and
every line the two read differently.

Exits with 1 when B misreads more than --tolerance (a share, 0.05 by default)
of the lines A reads right: the float arithmetic of one model and the integer
arithmetic of the other part on a few lines (on 408 drawn lines, each misread
7 that the other read right), but a conversion that is wrong loses many. With
--identical, exits with 1 when any line differs.
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def read_lines(pictures, tessdata, lang):
    """Each picture's text as the model reads it, and the seconds taken."""
    with tempfile.TemporaryDirectory() as folder:
        listing = Path(folder) / "pictures.txt"
        listing.write_text("".join(f"{picture}\n" for picture in pictures), encoding="utf-8")
        started = time.monotonic()
        result = subprocess.run(
            ["tesseract", str(listing), "stdout", "--tessdata-dir", str(tessdata), "-l", lang,
             "--oem", "1", "--psm", "7"],
            check=True, capture_output=True, text=True, encoding="utf-8",
            env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
        seconds = time.monotonic() - started
    # The text of each page ends with a form feed.
    pages = result.stdout.split("\f")[:len(pictures)]
    if len(pages) != len(pictures):
        sys.exit(f"tesseract gave {len(pages)} texts for {len(pictures)} pictures")
    return [page.strip() for page in pages], seconds


def same(text, other):
    """Whether two readings hold the same characters; Tesseract spaces CJK
    text by its own guesses."""
    return text.replace(" ", "") == other.replace(" ", "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lines")
    parser.add_argument("tessdata_a")
    parser.add_argument("tessdata_b")
    parser.add_argument("--lang", default="Japanese")
    parser.add_argument("--identical", action="store_true")
    parser.add_argument("--tolerance", type=float, default=0.05)
    args = parser.parse_args()
    pictures = sorted(Path(args.lines).glob("*.png"))
    if not pictures:
        sys.exit(f"no pictures in {args.lines}")
    truth = [picture.with_suffix(".gt.txt").read_text(encoding="utf-8").strip()
             for picture in pictures]
    texts_a, seconds_a = read_lines(pictures, args.tessdata_a, args.lang)
    texts_b, seconds_b = read_lines(pictures, args.tessdata_b, args.lang)
    right_a = [same(text, true) for text, true in zip(texts_a, truth)]
    right_b = [same(text, true) for text, true in zip(texts_b, truth)]
    for name, right, seconds in (("A", right_a, seconds_a), ("B", right_b, seconds_b)):
        exact = sum(right)
        print(f"model {name}: {exact} of {len(pictures)} lines exact, "
              f"{1000 * seconds / len(pictures):.0f} ms a line (model load included)")
    differ = [(picture.name, a, b) for picture, a, b in zip(pictures, texts_a, texts_b) if a != b]
    for name, a, b in differ:
        print(f"differs: {name}: A {a!r}, B {b!r}")
    lost = sum(a and not b for a, b in zip(right_a, right_b))
    alike = sum(same(a, b) for a, b in zip(texts_a, texts_b))
    print(f"A and B read {len(pictures) - len(differ)} of {len(pictures)} lines alike, "
          f"{alike} but for spaces; B misreads {lost} of the lines A reads right")
    failed = differ if args.identical else lost > args.tolerance * sum(right_a)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
