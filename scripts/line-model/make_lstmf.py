#!/usr/bin/python3
"""Turns drawn lines into Tesseract's line training files.

    make_lstmf.py LINESDIR LIST [--jobs N]

For each NNNN.png with its NNNN.gt.txt in LINESDIR, writes NNNN.box (every
character boxed by the whole line, then the end-of-line mark, as Tesseract's
line training reads it) and NNNN.lstmf, and lists the .lstmf files in LIST
for lstmtraining.
"""

import argparse
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from PIL import Image


def box_file(text, width, height):
    rows = [f"{char} 0 0 {width} {height} 0" for char in text]
    return "\n".join(rows + [f"\t 0 0 {width} {height} 0"]) + "\n"


def make(picture):
    text = picture.with_suffix(".gt.txt").read_text(encoding="utf-8").strip()
    with Image.open(picture) as image:
        width, height = image.size
    picture.with_suffix(".box").write_text(box_file(text, width, height), encoding="utf-8")
    stem = picture.with_suffix("")
    subprocess.run(["tesseract", str(picture), str(stem), "--psm", "13", "lstm.train"],
                   check=True, capture_output=True)
    return f"{stem}.lstmf"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linesdir")
    parser.add_argument("list")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    pictures = sorted(Path(args.linesdir).glob("*.png"))
    with ThreadPoolExecutor(args.jobs) as pool:
        made = list(pool.map(make, pictures))
    Path(args.list).write_text("".join(f"{path}\n" for path in made), encoding="utf-8")
    print(f"{len(made)} line training files listed in {args.list}")


if __name__ == "__main__":
    main()
