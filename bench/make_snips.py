#!/usr/bin/python3
"""Renders screen-like snips with their true lines and boxes.

Every snip is a PNG with the anti-aliased 11 to 16 pixel text of a screen
capture; truth.json lists, per snip, each line's text and its box as four
corners in reading order: corner 1 where reading starts at the top of the
glyphs, then clockwise in the text's own frame. A line reading upwards thus has
corner 1 at its bottom left; a vertical Japanese column has corner 1 at its top
left and corner 4 at its bottom left, like an upright box.

    make_snips.py OUTDIR [--count-per-kind N] [--seed S] [--kinds K,...]
"""

import argparse
import json
import math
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


def rotated_text(image, lines, xy, text, fnt, fill, angle):
    """Draws text turned by angle degrees counterclockwise, its ink box's
    top-left corner of the turned picture at xy, and records its corners in
    reading order."""
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    left, top, right, bottom = probe.textbbox((0, 0), text, font=fnt)
    pad = 4
    w, h = right - left + 2 * pad, bottom - top + 2 * pad
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((pad - left, pad - top), text, font=fnt, fill=255)
    turned = mask.rotate(angle, resample=Image.BICUBIC, expand=True)
    cx, cy = w / 2, h / 2
    ncx, ncy = turned.width / 2, turned.height / 2
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def turn(x, y):
        return (ncx + (x - cx) * c + (y - cy) * s, ncy - (x - cx) * s + (y - cy) * c)

    ink = [(pad, pad), (w - pad, pad), (w - pad, h - pad), (pad, h - pad)]
    corners = [turn(x, y) for x, y in ink]
    min_x = min(x for x, _ in corners)
    min_y = min(y for _, y in corners)
    ox, oy = xy[0] - round(min_x), xy[1] - round(min_y)
    image.paste(Image.new("RGB", turned.size, fill), (ox, oy), turned)
    box = []
    for x, y in corners:
        box += [round(x + ox, 1), round(y + oy, 1)]
    lines.append({"text": text, "box": box})
    xs, ys = box[0::2], box[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def turned_extent(text, fnt, angle):
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    left, top, right, bottom = probe.textbbox((0, 0), text, font=fnt)
    w, h = right - left, bottom - top
    c, s = abs(math.cos(math.radians(angle))), abs(math.sin(math.radians(angle)))
    return math.ceil(w * c + h * s) + 2, math.ceil(w * s + h * c) + 2


def place(rng, taken, width, height, w, h, margin=8, spacing=10):
    """A free spot of w x h, or None."""
    for _ in range(60):
        x = rng.randrange(margin, max(margin + 1, width - w - margin))
        y = rng.randrange(margin, max(margin + 1, height - h - margin))
        box = (x - spacing, y - spacing, x + w + spacing, y + h + spacing)
        if all(box[2] < b[0] or box[0] > b[2] or box[3] < b[1] or box[1] > b[3] for b in taken):
            taken.append(box)
            return x, y
    return None


DIMENSIONS = ["1200", "3600", "2400", "900", "15000", "W=800", "H=2100", "CH=2500", "@450",
              "FL+1200", "600", "1820", "4500"]
WALL_LABELS = ["外壁 ALC t=100", "間仕切壁 LGS", "防火区画", "隣地境界線", "道路境界線",
               "給水管 SGP 20A", "排水管 VP 100", "空調ダクト 300×200", "PS", "EPS 点検口",
               "通り芯 X1", "通り芯 Y3", "Section A"]


def cad_ground(rng, width, height):
    dark = rng.random() < 0.6
    background = rng.choice([(33, 40, 48), (0, 0, 0), (25, 25, 25)]) if dark else (255, 255, 255)
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    if dark and rng.random() < 0.5:
        step = rng.choice([20, 25, 30])
        for x in range(step // 2, width, step):
            draw.line([(x, 0), (x, height)], fill=(45, 52, 62))
        for y in range(step // 2, height, step):
            draw.line([(0, y), (width, y)], fill=(45, 52, 62))
    colours = CAD_COLOURS if dark else [(0, 0, 0), (200, 0, 0), (0, 0, 200), (0, 120, 0)]
    return image, draw, colours


def make_rotated(rng, angle):
    """Dimension texts and labels along walls at angle (90: reading upwards,
    270: downwards), beside a few horizontal labels."""
    width, height = rng.randrange(380, 560), rng.randrange(260, 380)
    image, draw, colours = cad_ground(rng, width, height)
    lines, taken = [], []
    for _ in range(rng.randrange(2, 4)):
        text = rng.choice(DIMENSIONS + WALL_LABELS)
        fnt = font(rng.randrange(11, 17))
        w, h = turned_extent(text, fnt, angle)
        spot = place(rng, taken, width, height, w, h)
        if spot:
            # The wall or dimension line the text runs along.
            x = spot[0] - 4 if angle == 90 else spot[0] + w + 3
            draw.line([(x, spot[1] - 10), (x, spot[1] + h + 10)], fill=rng.choice(colours))
            rotated_text(image, lines, spot, text, fnt, rng.choice(colours), angle)
    for _ in range(rng.randrange(1, 3)):
        text = cad_line(rng)
        fnt = font(rng.randrange(11, 17))
        w, h = turned_extent(text, fnt, 0)
        spot = place(rng, taken, width, height, w, h)
        if spot:
            rotated_text(image, lines, spot, text, fnt, rng.choice(colours), 0)
    return image, lines


def make_rotated_90(rng):
    return make_rotated(rng, 90)


def make_rotated_270(rng):
    return make_rotated(rng, 270)


def make_angled(rng):
    """Labels along pipes and leaders at 15 to 45 degrees either way."""
    width, height = rng.randrange(400, 560), rng.randrange(280, 380)
    image, draw, colours = cad_ground(rng, width, height)
    lines, taken = [], []
    for _ in range(rng.randrange(2, 4)):
        text = rng.choice(WALL_LABELS + JP_TERMS)
        fnt = font(rng.randrange(12, 17))
        angle = rng.choice([-1, 1]) * rng.randrange(15, 46)
        w, h = turned_extent(text, fnt, angle)
        spot = place(rng, taken, width, height, w, h, spacing=12)
        if spot:
            rotated_text(image, lines, spot, text, fnt, rng.choice(colours), angle)
    for _ in range(rng.randrange(0, 2)):
        text = cad_line(rng)
        fnt = font(rng.randrange(11, 17))
        w, h = turned_extent(text, fnt, 0)
        spot = place(rng, taken, width, height, w, h)
        if spot:
            rotated_text(image, lines, spot, text, fnt, rng.choice(colours), 0)
    return image, lines


# Written without long-vowel marks and brackets, whose vertical forms differ.
VERTICAL_TERMS = ["工事名称", "図面名称", "設計担当", "承認", "検図", "平面図", "配置図",
                  "給水設備", "排水設備", "電気設備", "第一工場", "本社ビル", "改修工事",
                  "新築工事", "株式会社山田設計", "一級建築士", "特記事項", "備考", "縮尺",
                  "図番", "年月日", "変更内容", "施工図", "構造図", "意匠図"]


def make_vertical_jp(rng):
    """Columns of upright Japanese read top to bottom, right to left: title-block
    labels and margin notes."""
    size = rng.randrange(12, 17)
    fnt = font(size, bold=rng.random() < 0.2)
    count = rng.randrange(2, 5)
    texts = [rng.choice(VERTICAL_TERMS) for _ in range(count)]
    pitch = size + rng.randrange(0, 3)
    column_gap = size + rng.randrange(6, 16)
    longest = max(len(text) for text in texts)
    width = count * column_gap + 80 + rng.randrange(0, 120)
    height = longest * pitch + 50
    dark = rng.random() < 0.3
    background = (30, 30, 30) if dark else (255, 255, 255)
    ink = (230, 230, 230) if dark else (20, 20, 20)
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    lines = []
    x = width - 30 - size
    top = 20
    if rng.random() < 0.5:
        draw.rectangle([8, 8, width - 9, height - 9], outline=ink)
    for text in texts:
        boxes = []
        for index, char in enumerate(text):
            left, t, right, bottom = draw.textbbox((0, 0), char, font=font(size))
            cx = x + (size - (right - left)) // 2 - left
            cy = top + index * pitch
            draw.text((cx, cy), char, font=fnt, fill=ink)
            boxes.append(draw.textbbox((cx, cy), char, font=fnt))
        x0 = min(b[0] for b in boxes)
        y0 = min(b[1] for b in boxes)
        x1 = max(b[2] for b in boxes)
        y1 = max(b[3] for b in boxes)
        lines.append({"text": text, "box": [x0, y0, x1, y0, x1, y1, x0, y1]})
        x -= column_gap
    return image, lines


PARTS = ["フランジ", "バルブ", "エルボ", "チーズ", "レデューサ", "ボルト", "ナット", "ガスケット",
         "ソケット", "ユニオン", "ブラケット", "アンカー"]
MATERIALS = ["SUS304", "SS400", "FC200", "SGP", "SCS13", "C3604", "PVC", "SUS316L"]
NOTES = ["既設", "新設", "支給品", "予備", "JIS 10K", "現場調整", "-", "別途"]


def make_table(rng):
    """A parts list or spreadsheet: ruled cells, one record per cell."""
    size = rng.randrange(12, 16)
    fnt = font(size)
    header = ["番号", "品名", "材質", "数量", "備考"]
    widths = [50, rng.randrange(100, 130), rng.randrange(80, 100), 50, rng.randrange(80, 110)]
    rows = rng.randrange(3, 7)
    row_height = size + rng.randrange(8, 14)
    width = sum(widths) + 21
    height = (rows + 1) * row_height + 21
    dark = rng.random() < 0.3
    background = (30, 30, 30) if dark else (255, 255, 255)
    ink = (225, 225, 225) if dark else (0, 0, 0)
    rule = (120, 120, 120) if dark or rng.random() < 0.5 else (0, 0, 0)
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    left, top = 10, 10
    if not dark and rng.random() < 0.5:
        draw.rectangle([left, top, left + sum(widths), top + row_height], fill=(220, 230, 240))
    for row in range(rows + 2):
        y = top + row * row_height
        draw.line([(left, y), (left + sum(widths), y)], fill=rule)
    x = left
    for w in widths + [0]:
        draw.line([(x, top), (x, top + (rows + 1) * row_height)], fill=rule)
        x += w
    lines = []
    for row in range(rows + 1):
        if row == 0:
            cells = header
        else:
            cells = [f"{row:02d}", rng.choice(PARTS), rng.choice(MATERIALS),
                     str(rng.choice([2, 4, 8, 12, 16, 24])), rng.choice(NOTES)]
        x = left
        for w, text in zip(widths, cells):
            tw, th, t = text_size(draw, text, fnt)
            y = top + row * row_height + (row_height - th) // 2 - t
            if text != "-":
                draw_line(draw, lines, (x + 6, y), text, fnt, ink)
            x += w
    return image, lines


KINDS = {
    "dialog": make_dialog,
    "cad_dark": make_cad_dark,
    "title_block": make_title_block,
    "mixed_ascii": make_mixed_ascii,
    "rotated_90": make_rotated_90,
    "rotated_270": make_rotated_270,
    "angled": make_angled,
    "vertical_jp": make_vertical_jp,
    "table": make_table,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count-per-kind", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--kinds", help="comma-separated kinds (default: all)")
    args = parser.parse_args()
    kinds = args.kinds.split(",") if args.kinds else list(KINDS)
    os.makedirs(args.outdir, exist_ok=True)
    snips = []
    for kind in kinds:
        make = KINDS[kind]
        # Each kind has its own generator, so adding a kind leaves the others alone.
        rng = random.Random(f"{args.seed}-{kind}")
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
