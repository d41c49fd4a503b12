#!/usr/bin/python3
"""Draws text lines as single-line pictures, black on white, with their text.

    render_lines.py LINES.txt OUTDIR [--sizes 16,22,28]

Each line of LINES.txt is drawn in every font, at the next size in turn, as
OUTDIR/NNNN.png beside OUTDIR/NNNN.gt.txt holding its text (the naming
Tesseract's line training reads).
"""

import argparse
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

NOTO = "/usr/share/fonts/opentype/noto/"
IPA = "/usr/share/fonts/opentype/"
# name: (file, collection index); index 0 of Noto's collections is Japanese.
FONTS = {
    "noto_sans": (NOTO + "NotoSansCJK-Regular.ttc", 0),
    "noto_serif": (NOTO + "NotoSerifCJK-Regular.ttc", 0),
    "ipa_gothic": (IPA + "ipafont-gothic/ipag.ttf", 0),
    "ipa_mincho": (IPA + "ipafont-mincho/ipam.ttf", 0),
}


def render(text, font, margin):
    """The line drawn with a margin around its ink box."""
    left, top, right, bottom = font.getbbox(text)
    picture = Image.new("L", (right - left + 2 * margin, bottom - top + 2 * margin), 255)
    ImageDraw.Draw(picture).text((margin - left, margin - top), text, font=font, fill=0)
    return picture


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lines")
    parser.add_argument("outdir")
    parser.add_argument("--sizes", default="16,22,28")
    args = parser.parse_args()
    sizes = [int(size) for size in args.sizes.split(",")]
    texts = [line.strip() for line in Path(args.lines).read_text(encoding="utf-8").splitlines()]
    texts = [text for text in texts if text]
    out = Path(args.outdir)
    out.mkdir(parents=True, exist_ok=True)
    number = 0
    for text in texts:
        for path, index in FONTS.values():
            size = sizes[number % len(sizes)]
            font = ImageFont.truetype(path, size, index=index)
            render(text, font, margin=size // 2).save(out / f"{number:04d}.png")
            (out / f"{number:04d}.gt.txt").write_text(text + "\n", encoding="utf-8")
            number += 1
    print(f"{number} pictures of {len(texts)} lines drawn into {out}")


if __name__ == "__main__":
    main()
