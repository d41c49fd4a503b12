#!/usr/bin/python3
"""Turns drawn lines into Tesseract's line training files.

    make_lstmf.py LINESDIR LIST

For each NNNN.png with its NNNN.gt.txt in LINESDIR, writes NNNN.box (every
character boxed by the whole line, then the end-of-line mark, as Tesseract's
line training reads it) and NNNN.lstmf, and lists the .lstmf files in LIST
for lstmtraining.
"""

import subprocess
import sys
from pathlib import Path

from PIL import Image


def box_file(text, width, height):
    rows = [f"{char} 0 0 {width} {height} 0" for char in text]
    return "\n".join(rows + [f"\t 0 0 {width} {height} 0"]) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} LINESDIR LIST")
    pictures = sorted(Path(sys.argv[1]).glob("*.png"))
    made = []
    for picture in pictures:
        text = picture.with_suffix(".gt.txt").read_text(encoding="utf-8").strip()
        with Image.open(picture) as image:
            width, height = image.size
        picture.with_suffix(".box").write_text(box_file(text, width, height), encoding="utf-8")
        stem = picture.with_suffix("")
        subprocess.run(["tesseract", str(picture), str(stem), "--psm", "13", "lstm.train"],
                       check=True, capture_output=True)
        made.append(f"{stem}.lstmf")
    Path(sys.argv[2]).write_text("".join(f"{path}\n" for path in made), encoding="utf-8")
    print(f"{len(made)} line training files listed in {sys.argv[2]}")


if __name__ == "__main__":
    main()
