#!/usr/bin/python3
"""Which characters a line model misreads, and as what, on drawn lines.

    confusions.py SCENESDIR TESSDATA:LANG OUT.tsv [--jobs N]

SCENESDIR is render_scenes.py's output with its cuts made (lines/NNNNN.png
beside lines/NNNNN.gt.txt). The model reads every cut as one line, N
processes at a time. Each true line is aligned with its reading, spaces left
out, and every true character counted as seen, and as misread where the
alignment does not keep it. Writes one character a row, the most often
misread first: "char<TAB>seen<TAB>misread<TAB>read as", the last the
characters put in its place with their counts ("間:17 門:2"). make_lines.py
--hard draws more lines of the characters misread most, and of those they
were read as, so that the model learns to tell them apart.
"""

import argparse
import difflib
from collections import Counter, defaultdict
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from compare_models import read_lines


def count(truths, readings):
    """Characters seen, misread, and what each was read as."""
    seen, misread, read_as = Counter(), Counter(), defaultdict(Counter)
    for truth, reading in zip(truths, readings):
        truth, reading = truth.replace(" ", ""), reading.replace(" ", "")
        seen.update(truth)
        matcher = difflib.SequenceMatcher(None, truth, reading, autojunk=False)
        for op, t0, t1, r0, r1 in matcher.get_opcodes():
            if op == "equal":
                continue
            for offset, char in enumerate(truth[t0:t1]):
                misread[char] += 1
                if op == "replace" and r0 + offset < r1:
                    read_as[char][reading[r0 + offset]] += 1
    return seen, misread, read_as


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenes")
    parser.add_argument("model", help="TESSDATA:LANG")
    parser.add_argument("out")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    tessdata, _, lang = args.model.partition(":")
    pictures = sorted(Path(args.scenes, "lines").glob("*.png"))
    truths = [p.with_suffix(".gt.txt").read_text(encoding="utf-8").strip() for p in pictures]
    # Each process reads every Nth line; their readings are put back in order.
    shares = [pictures[i::args.jobs] for i in range(min(args.jobs, len(pictures)))]
    with ThreadPoolExecutor(args.jobs) as pool:
        read = list(pool.map(lambda share: read_lines(share, tessdata, lang)[0], shares))
    readings = [""] * len(pictures)
    for start, texts in enumerate(read):
        readings[start::len(shares)] = texts
    seen, misread, read_as = count(truths, readings)
    rows = sorted(misread, key=lambda char: (-misread[char], char))
    with open(args.out, "w", encoding="utf-8") as out:
        for char in rows:
            others = " ".join(f"{other}:{n}" for other, n in read_as[char].most_common())
            out.write(f"{char}\t{seen[char]}\t{misread[char]}\t{others}\n")
    exact = sum(t.replace(" ", "") == r.replace(" ", "") for t, r in zip(truths, readings))
    print(f"{exact} of {len(pictures)} lines read exactly (spaces aside); "
          f"{len(rows)} characters misread at least once, written to {args.out}")


if __name__ == "__main__":
    main()
