#!/usr/bin/python3
"""Renders screen-like snips with their true lines and boxes.

Every snip is a PNG with the anti-aliased 11 to 16 pixel text of a screen
capture; truth.json lists, per snip, each line's text and its box as four
corners in reading order (top-left, top-right, bottom-right, bottom-left).

    make_snips.py OUTDIR [--count-per-kind N] [--seed S]
"""

import argparse
import json
import os
import random

from PIL import Image, ImageDraw, ImageFont

FONT_FILES = [
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
]
FONT_JP = 0  # index of "Noto Sans CJK JP" in the collections
FONT_MONO_JP = 5  # "Noto Sans Mono CJK JP"

JP_TERMS = [
    "平面図", "立面図", "断面図", "詳細図", "配置図", "配管図", "給水管", "排水管",
    "換気扇", "天井高", "床仕上げ", "外壁", "開口部", "鉄筋", "鉄骨梁", "基礎",
    "階段", "手摺", "防火戸", "空調ダクト", "消火栓", "分電盤", "照明器具", "非常口",
    "電動弁", "点検口", "排水ポンプ", "給湯器", "コンクリート", "モルタル", "タイル",
    "ステンレス", "フランジ", "バルブ", "レイヤー", "機械室", "屋上", "倉庫",
]
ASCII_TERMS = [
    "A-102", "B-215", "C-301", "φ25", "φ100", "1:50", "1:100", "25m³/h", "3.5kW",
    "200V", "FL+1200", "GL-300", "SUS304", "SGP 20A", "W1200×D600", "±0.5", "DN50",
    "100×100×6", "t=9", "@200", "R15", "Rev.3", "No.12", "2024/05/12", "H=2400",
    "Model", "Layout1", "Section A", "Detail B", "TYP.", "Steel beam",
]
DIALOG_LINES = [
    "図面を開く", "名前を付けて保存", "上書き保存しますか？", "寸法を表示する",
    "印刷範囲を選択してください", "レイヤーの設定", "ファイル名(N):", "ファイルの種類(T):",
    "用紙サイズ", "印刷の向き", "線の太さを表示", "既定値に戻す", "文字の高さ(mm)",
    "図面の縮尺", "プロパティ", "すべて選択", "Layer Properties Manager",
    "Plot style table", "Drawing units", "Insert Block",
]
BUTTONS = ["OK", "キャンセル", "適用(A)", "ヘルプ", "開く(O)", "保存(S)", "閉じる", "Cancel",
           "Apply", "Help"]
TITLE_FIELDS = [
    ("工事名称", ["第一工場 増築工事", "本社ビル 改修工事", "倉庫棟 新築工事"]),
    ("図面名称", ["1階平面図", "配管系統図", "屋上設備配置図", "A-A断面図"]),
    ("縮尺", ["1:50", "1:100", "1:200", "1:20"]),
    ("図番", ["A-102", "M-215", "E-301", "S-010"]),
    ("日付", ["2024/05/12", "2023/11/30", "2025/01/08"]),
    ("設計", ["山田", "佐藤", "鈴木", "高橋"]),
    ("検図", ["田中", "伊藤", "渡辺"]),
    ("改訂", ["Rev.3", "B", "第2版"]),
]
CAD_COLOURS = [
    (255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (255, 255, 255),
    (255, 0, 255), (255, 127, 0), (128, 192, 255),
]


def font(size, bold=False, mono=False):
    return ImageFont.truetype(FONT_FILES[1 if bold else 0], size,
                              index=FONT_MONO_JP if mono else FONT_JP)


def draw_line(draw, lines, xy, text, fnt, fill):
    """Draws one line of text and records its ink box as the truth."""
    draw.text(xy, text, font=fnt, fill=fill)
    left, top, right, bottom = draw.textbbox(xy, text, font=fnt)
    lines.append({"text": text,
                  "box": [left, top, right, top, right, bottom, left, bottom]})
    return right, bottom


def text_size(draw, text, fnt):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=fnt)
    return right - left, bottom - top, top


def cad_line(rng):
    pattern = rng.randrange(5)
    if pattern == 0:
        return rng.choice(JP_TERMS) + " " + rng.choice(ASCII_TERMS)
    if pattern == 1:
        return rng.choice(ASCII_TERMS)
    if pattern == 2:
        return rng.choice(JP_TERMS)
    if pattern == 3:
        return rng.choice(JP_TERMS) + rng.choice(["(既設)", "(新設)", "撤去", "移設"])
    return rng.choice(ASCII_TERMS) + " " + rng.choice(JP_TERMS)


def make_dialog(rng):
    width, height = rng.randrange(360, 520), rng.randrange(200, 300)
    image = Image.new("RGB", (width, height), (240, 240, 240))
    draw = ImageDraw.Draw(image)
    lines = []
    size = rng.randrange(12, 16)
    fnt = font(size)
    # Title bar.
    draw.rectangle([0, 0, width, 28], fill=(255, 255, 255))
    draw_line(draw, lines, (10, 6), rng.choice(["印刷", "図面の設定", "名前を付けて保存", "オプション"]),
              fnt, (0, 0, 0))
    y = 42
    for text in rng.sample(DIALOG_LINES, 4):
        draw_line(draw, lines, (16, y), text, fnt, (0, 0, 0))
        if text.endswith(":"):
            # An edit box with a value beside the label.
            value = rng.choice(ASCII_TERMS[:3]) + ".dxf"
            tw, th, _ = text_size(draw, text, fnt)
            x0 = 16 + tw + 16
            draw.rectangle([x0, y - 3, width - 20, y + size + 5], fill=(255, 255, 255),
                           outline=(122, 122, 122))
            draw_line(draw, lines, (x0 + 5, y), value, fnt, (0, 0, 0))
        y += size + rng.randrange(14, 22)
    # Buttons along the bottom right.
    x = width - 16
    for label in rng.sample(BUTTONS, 2):
        tw, th, top = text_size(draw, label, fnt)
        bw = max(tw + 24, 76)
        x0 = x - bw
        y0 = height - 40
        draw.rectangle([x0, y0, x, y0 + 26], fill=(225, 225, 225), outline=(173, 173, 173))
        draw_line(draw, lines, (x0 + (bw - tw) // 2, y0 + 13 - th // 2 - top), label, fnt,
                  (0, 0, 0))
        x = x0 - 10
    return image, lines


def make_cad_dark(rng):
    width, height = rng.randrange(420, 640), rng.randrange(240, 360)
    background = rng.choice([(33, 40, 48), (0, 0, 0), (25, 25, 25)])
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    # Grid: faint minor lines and brighter major lines, under the text as in CAD.
    step = rng.choice([20, 25, 30])
    for index, x in enumerate(range(step // 2, width, step)):
        colour = (70, 78, 90) if index % 5 == 0 else (45, 52, 62)
        draw.line([(x, 0), (x, height)], fill=colour)
    for index, y in enumerate(range(step // 2, height, step)):
        colour = (70, 78, 90) if index % 5 == 0 else (45, 52, 62)
        draw.line([(0, y), (width, y)], fill=colour)
    # A few drawing lines in colour.
    for _ in range(3):
        colour = rng.choice(CAD_COLOURS)
        if rng.random() < 0.5:
            y = rng.randrange(10, height - 10)
            draw.line([(rng.randrange(0, width // 3), y), (rng.randrange(width // 2, width), y)],
                      fill=colour, width=1)
        else:
            x = rng.randrange(10, width - 10)
            draw.line([(x, rng.randrange(0, height // 3)), (x, rng.randrange(height // 2, height))],
                      fill=colour, width=1)
    lines = []
    taken = []
    for _ in range(rng.randrange(4, 7)):
        text = cad_line(rng)
        size = rng.randrange(11, 17)
        fnt = font(size, bold=rng.random() < 0.2)
        tw, th, top = text_size(draw, text, fnt)
        for _ in range(40):
            x = rng.randrange(8, max(9, width - tw - 8))
            y = rng.randrange(8, max(9, height - th - 12))
            box = (x - 12, y - 8, x + tw + 12, y + th + top + 8)
            if all(box[2] < b[0] or box[0] > b[2] or box[3] < b[1] or box[1] > b[3]
                   for b in taken):
                taken.append(box)
                draw_line(draw, lines, (x, y), text, fnt, rng.choice(CAD_COLOURS))
                break
    return image, lines


def make_title_block(rng):
    fields = rng.sample(TITLE_FIELDS, rng.randrange(5, 8))
    size = rng.randrange(12, 16)
    fnt = font(size)
    rows = (len(fields) + 1) // 2
    row_height = size + rng.randrange(12, 18)
    label_width = 80
    value_width = rng.randrange(150, 190)
    width = 2 * (label_width + value_width) + 21
    height = rows * row_height + 21
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    lines = []
    left, top = 10, 10
    line_colour = (0, 0, 0)
    draw.rectangle([left, top, width - 11, top + rows * row_height], outline=line_colour)
    for row in range(1, rows):
        draw.line([(left, top + row * row_height), (width - 11, top + row * row_height)],
                  fill=line_colour)
    for column_x in (left + label_width, left + label_width + value_width,
                     left + 2 * label_width + value_width):
        draw.line([(column_x, top), (column_x, top + rows * row_height)], fill=line_colour)
    for index, (label, values) in enumerate(fields):
        row, column = index // 2, index % 2
        x = left + column * (label_width + value_width)
        y = top + row * row_height
        th_label = text_size(draw, label, fnt)
        draw_line(draw, lines, (x + 6, y + (row_height - th_label[1]) // 2 - th_label[2]), label,
                  fnt, line_colour)
        value = rng.choice(values)
        th_value = text_size(draw, value, fnt)
        draw_line(draw, lines,
                  (x + label_width + 8, y + (row_height - th_value[1]) // 2 - th_value[2]), value,
                  fnt, line_colour)
    lines.sort(key=lambda line: (line["box"][1] // 8, line["box"][0]))
    return image, lines


def make_mixed_ascii(rng):
    dark = rng.random() < 0.4
    background = (30, 30, 30) if dark else (255, 255, 255)
    ink = (230, 230, 230) if dark else (20, 20, 20)
    width = rng.randrange(300, 480)
    count = rng.randrange(3, 6)
    size = rng.randrange(11, 17)
    fnt = font(size, mono=rng.random() < 0.3)
    gap = size + rng.randrange(8, 16)
    height = count * gap + 24
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    lines = []
    for index in range(count):
        parts = [rng.choice(ASCII_TERMS), rng.choice(JP_TERMS), rng.choice(ASCII_TERMS)]
        rng.shuffle(parts)
        text = " ".join(parts[: rng.randrange(2, 4)])
        draw_line(draw, lines, (12, 12 + index * gap), text, fnt, ink)
    return image, lines


KINDS = {
    "dialog": make_dialog,
    "cad_dark": make_cad_dark,
    "title_block": make_title_block,
    "mixed_ascii": make_mixed_ascii,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count-per-kind", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    rng = random.Random(args.seed)
    snips = []
    for kind, make in KINDS.items():
        for number in range(args.count_per_kind):
            image, lines = make(rng)
            name = f"{kind}_{number:02d}.png"
            image.save(os.path.join(args.outdir, name))
            snips.append({"image": name, "kind": kind, "width": image.width,
                          "height": image.height, "lines": lines})
    with open(os.path.join(args.outdir, "truth.json"), "w", encoding="utf-8") as out:
        json.dump(snips, out, ensure_ascii=False, indent=1)
    print(f"{len(snips)} snips in {args.outdir}")


if __name__ == "__main__":
    main()
