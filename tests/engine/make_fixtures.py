#!/usr/bin/python3
"""Renders the engine tests' pictures and their true lines.

For each picture NAME.png it writes NAME.lines: one true line a line, in
reading order, as "left top right bottom<TAB>text" (ink box, right and bottom
one past the last pixel). Run it again only to change the pictures:

    make_fixtures.py [OUTDIR]
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def render(path, size, ground, lines, grid=None):
    image = Image.new("RGB", size, ground)
    draw = ImageDraw.Draw(image)
    if grid:
        step, colour = grid
        for x in range(step // 2, size[0], step):
            draw.line([(x, 0), (x, size[1])], fill=colour)
        for y in range(step // 2, size[1], step):
            draw.line([(0, y), (size[0], y)], fill=colour)
    truth = []
    for xy, text, font_size, colour in lines:
        font = ImageFont.truetype(FONT, font_size, index=0)
        draw.text(xy, text, font=font, fill=colour)
        truth.append((draw.textbbox(xy, text, font=font), text))
    image.save(path + ".png")
    with open(path + ".lines", "w", encoding="utf-8") as out:
        for (left, top, right, bottom), text in truth:
            out.write(f"{left} {top} {right} {bottom}\t{text}\n")


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "fixtures")
    os.makedirs(outdir, exist_ok=True)
    # A dialog: black text on light grey, two lines sharing a row.
    render(os.path.join(outdir, "light"), (360, 112), (240, 240, 240), [
        ((12, 12), "図面番号 A-102", 15, (0, 0, 0)),
        ((12, 46), "縮尺 1:50", 15, (0, 0, 0)),
        ((200, 46), "Layer Properties", 14, (0, 0, 0)),
        ((12, 80), "給水管 SGP 20A", 15, (0, 0, 0)),
    ])
    # A drawing: coloured text on the dark ground of a CAD program, on a grid.
    render(os.path.join(outdir, "dark"), (360, 100), (33, 40, 48), [
        ((20, 18), "排水ポンプ P-3", 15, (0, 255, 255)),
        ((200, 18), "断面図", 15, (255, 255, 0)),
        ((40, 60), "Section 1:100", 14, (255, 80, 80)),
    ], grid=(20, (60, 68, 80)))


if __name__ == "__main__":
    main()
