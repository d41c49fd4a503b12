#!/usr/bin/python3
"""Renders the engine tests' pictures and their true lines.

For each picture NAME.png it writes NAME.quads: one true line a line as
"x1 y1 x2 y2 x3 y3 x4 y4<TAB>text", the corners in reading order (a line
reading upwards starts at its bottom left; a vertical column's corners are
those of its upright box, top edge first). Run it again only to
change the pictures:

    make_fixtures.py [OUTDIR]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def dash_dot(draw, y, x0, x1, colour):
    """A level centre line: long dash, gap, dot, gap."""
    x = x0
    while x < x1:
        draw.line([(x, y), (min(x + 13, x1), y)], fill=colour)
        draw.line([(x + 17, y), (min(x + 18, x1), y)], fill=colour)
        x += 22


def render(path, size, ground, lines, grid=None, centre_lines=()):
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
    for y, colour in centre_lines:
        dash_dot(draw, y, 0, size[0], colour)
    image.save(path + ".png")
    write_quads(path, [([l, t, r, t, r, b, l, b], text) for (l, t, r, b), text in truth])


def write_quads(path, quads):
    with open(path + ".quads", "w", encoding="utf-8") as out:
        for corners, text in quads:
            out.write(" ".join(f"{value:.1f}" for value in corners) + f"\t{text}\n")


def turned(image, xy, text, font_size, colour, angle):
    """Draws text turned by angle degrees counterclockwise with its turned
    picture's top left at xy; returns its ink corners in reading order."""
    font = ImageFont.truetype(FONT, font_size, index=0)
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    left, top, right, bottom = probe.textbbox((0, 0), text, font=font)
    pad = 4
    w, h = right - left + 2 * pad, bottom - top + 2 * pad
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((pad - left, pad - top), text, font=font, fill=255)
    rotated = mask.rotate(angle, resample=Image.BICUBIC, expand=True)
    image.paste(Image.new("RGB", rotated.size, colour), xy, rotated)
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    corners = []
    for x, y in [(pad, pad), (w - pad, pad), (w - pad, h - pad), (pad, h - pad)]:
        corners += [xy[0] + rotated.width / 2 + (x - w / 2) * c + (y - h / 2) * s,
                    xy[1] + rotated.height / 2 - (x - w / 2) * s + (y - h / 2) * c]
    return corners, text


def render_turned(path, size, ground, lines):
    image = Image.new("RGB", size, ground)
    quads = [turned(image, *line) for line in lines]
    image.save(path + ".png")
    write_quads(path, quads)


def render_columns(path, size, ground, columns, font_size, colour, font=FONT, smooth=True,
                   gap=1):
    """Upright Japanese columns read top to bottom; columns = [(x, top, text)],
    the characters gap pixels apart, without anti-aliasing unless smooth."""
    image = Image.new("RGB", size, ground)
    draw = ImageDraw.Draw(image)
    if not smooth:
        draw.fontmode = "1"
    font = ImageFont.truetype(font, font_size, index=0)
    quads = []
    for x, top, text in columns:
        boxes = []
        for index, char in enumerate(text):
            xy = (x, top + index * (font_size + gap))
            draw.text(xy, char, font=font, fill=colour)
            boxes.append(draw.textbbox(xy, char, font=font))
        l, t = min(b[0] for b in boxes), min(b[1] for b in boxes)
        r, b = max(b[2] for b in boxes), max(b[3] for b in boxes)
        quads.append(([l, t, r, t, r, b, l, b], text))
    image.save(path + ".png")
    write_quads(path, quads)


def render_table(path, cells, widths, row_height, font_size):
    """A ruled table, one text a cell; cells = rows of texts."""
    width, height = sum(widths) + 21, len(cells) * row_height + 21
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, font_size, index=0)
    for row in range(len(cells) + 1):
        draw.line([(10, 10 + row * row_height), (10 + sum(widths), 10 + row * row_height)],
                  fill=(0, 0, 0))
    x = 10
    for w in widths + [0]:
        draw.line([(x, 10), (x, 10 + len(cells) * row_height)], fill=(0, 0, 0))
        x += w
    quads = []
    for row, texts in enumerate(cells):
        x = 10
        for w, text in zip(widths, texts):
            xy = (x + 6, 10 + row * row_height + 5)
            draw.text(xy, text, font=font, fill=(0, 0, 0))
            l, t, r, b = draw.textbbox(xy, text, font=font)
            quads.append(([l, t, r, t, r, b, l, b], text))
            x += w
    image.save(path + ".png")
    write_quads(path, quads)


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
    # A drawing: coloured text on the dark ground of a CAD program, on a grid,
    # a dash-dot centre line running through a label.
    render(os.path.join(outdir, "dark"), (360, 100), (33, 40, 48), [
        ((20, 18), "排水ポンプ P-3", 15, (0, 255, 255)),
        ((200, 18), "断面図", 15, (255, 255, 0)),
        ((40, 60), "Section 1:100", 14, (255, 80, 80)),
    ], grid=(20, (60, 68, 80)), centre_lines=[(72, (255, 0, 0))])
    # Notes with the marks of CAD text: diameters, tolerances, cubic metres,
    # full-width letters and digits.
    render(os.path.join(outdir, "notes"), (300, 112), (255, 255, 255), [
        ((12, 10), "給水管 φ100", 15, (0, 0, 0)),
        ((12, 36), "公差 ±0.5", 15, (0, 0, 0)),
        ((12, 62), "風量 25m³/h", 15, (0, 0, 0)),
        ((12, 88), "ＳＵＳ３０４", 15, (0, 0, 0)),
    ])
    # Dimension texts and labels along walls: reading upwards, then downwards.
    render_turned(os.path.join(outdir, "rotated_90"), (220, 200), (255, 255, 255), [
        ((30, 20), "給水管 SGP 20A", 15, (0, 0, 0), 90),
        ((100, 60), "FL+1200", 14, (0, 0, 200), 90),
        ((140, 150), "配管図", 15, (0, 0, 0), 0),
    ])
    render_turned(os.path.join(outdir, "rotated_270"), (220, 200), (0, 0, 0), [
        ((40, 20), "通り芯 X1", 15, (255, 255, 0), 270),
        ((120, 30), "3600", 14, (0, 255, 0), 270),
    ])
    # Labels along pipes and leaders, tilted either way.
    render_turned(os.path.join(outdir, "angled"), (260, 200), (255, 255, 255), [
        ((20, 20), "排水管 VP 100", 15, (0, 0, 0), 30),
        ((110, 110), "給水管 20A", 15, (0, 0, 200), -25),
    ])
    # Title-block labels in columns, read right to left.
    render_columns(os.path.join(outdir, "vertical"), (160, 120), (255, 255, 255), [
        (110, 15, "工事名称"), (80, 15, "設計担当"), (50, 15, "検図"),
    ], 15, (0, 0, 0))
    # Short columns of a title block in a bitmap-like font, the characters
    # touching: the vertical model reads many such columns as nothing.
    render_columns(os.path.join(outdir, "short_columns"), (170, 80), (255, 255, 255), [
        (120, 12, "設計"), (80, 12, "尺度"), (40, 12, "日付"),
    ], 15, (0, 0, 0), font="/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", smooth=False,
        gap=0)
    # What Tesseract's own Japanese model lacks and drawings use: half-width
    # katakana, full-width letters, digits and signs.
    render(os.path.join(outdir, "drawing_chars"), (240, 90), (255, 255, 255), [
        ((12, 10), "ﾊﾞﾙﾌﾞ ｹｰｽ", 16, (0, 0, 0)),
        ((12, 36), "ＦＬ＋１２００", 16, (0, 0, 0)),
        ((12, 62), "ｴﾙﾎﾞ 90°", 16, (0, 0, 0)),
    ])
    # Mostly Latin lines with the signs of drawings, which the Latin model
    # cannot write.
    render(os.path.join(outdir, "latin_signs"), (200, 90), (255, 255, 255), [
        ((12, 8), "3.5m²", 18, (0, 0, 0)),
        ((12, 34), "±0.000", 18, (0, 0, 0)),
        ((12, 60), "φ100", 18, (0, 0, 0)),
    ])
    render_table(os.path.join(outdir, "table"), [
        ["番号", "品名", "材質"],
        ["P-01", "フランジ", "SUS304"],
        ["P-02", "バルブ", "FC200"],
    ], [60, 100, 90], 26, 14)


if __name__ == "__main__":
    main()
