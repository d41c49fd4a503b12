#!/usr/bin/python3
"""Renders screen-like snips with their true lines and boxes.

Six kinds, each drawn in several font families (Noto Sans and Serif CJK, IPA
Gothic and Mincho, and IPA Gothic without anti-aliasing, like a bitmap UI
font), with the half-width katakana, full-width letters and digits and the
symbols (φ ± ³ ① °) of CAD notes:

  ui           light dialogs: labels, edit boxes, buttons;
  cad_dark     thin coloured text on dark CAD grounds, dash-dot grid lines and
               leaders crossing it;
  mixed_notes  notes mixing Japanese, Latin, full-width forms and symbols;
  rotated      dimension texts turned either way along walls, and labels at
               15 to 45 degrees along pipes and leaders;
  vertical_jp  columns of upright Japanese read top to bottom, right to left;
  tables       title blocks and parts lists, one true line per cell, cells of
               one character among them;
  clean        common drawing phrases black on white at 14 to 24 pixels, in
               thirteen free Japanese fonts, each smoothed, unsmoothed or
               ClearType-like (screen_text.py): what a user tries first;
  cad_screen   drawings opened in LibreCAD's own window and snipped from its
               screen: stroke fonts, no smoothing, coloured on black
               (cad_screen.py), with the places of lone circles, dimension
               ticks and symbols as the snip's "geometry";
  windows_ui   menus, dialogs, property panels and the command line of a CAD
               program on Windows, ClearType-like, light and dark
               (windows_ui.py).

truth.json lists, per snip, each line's text and its box as four corners in
reading order (and, where known, the font file and look it was drawn in):
corner 1 where reading starts at the top of the glyphs, then
clockwise in the text's own frame. A line reading upwards thus has corner 1 at
its bottom left; a vertical column has corner 1 at its top left and corner 4 at
its bottom left, like an upright box.

    make_snips.py OUTDIR [--count-per-kind N] [--seed S] [--kinds K,...] [--update]

Kinds not drawn keep their snips in OUTDIR's truth.json; with --update only
the kinds missing there, or drawn by an older version of their generator
(KIND_VERSIONS), are drawn. The benchmark tunes on seed 1 and holds out seed 2.
"""

import argparse
import contextlib
import json
import math
import os
import random
import signal
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont

NOTO = "/usr/share/fonts/opentype/noto/"
IPA = "/usr/share/fonts/opentype/"
# name: (file, collection index, anti-aliased)
FONTS = {
    "noto_sans": (NOTO + "NotoSansCJK-Regular.ttc", 0, True),
    "noto_serif": (NOTO + "NotoSerifCJK-Regular.ttc", 0, True),
    "ipa_gothic": (IPA + "ipafont-gothic/ipag.ttf", 0, True),
    "ipa_mincho": (IPA + "ipafont-mincho/ipam.ttf", 0, True),
    "ui_bitmap": (IPA + "ipafont-gothic/ipag.ttf", 0, False),
}
FONT_NAMES = list(FONTS)

JP_TERMS = [
    "平面図", "立面図", "断面図", "詳細図", "配置図", "配管図", "給水管", "排水管",
    "換気扇", "天井高", "床仕上げ", "外壁", "開口部", "鉄筋", "鉄骨梁", "基礎",
    "階段", "手摺", "防火戸", "空調ダクト", "消火栓", "分電盤", "照明器具", "非常口",
    "電動弁", "点検口", "排水ポンプ", "給湯器", "コンクリート", "モルタル", "タイル",
    "ステンレス", "フランジ", "バルブ", "レイヤー", "機械室", "屋上", "倉庫", "仕上表",
]
ASCII_TERMS = [
    "A-102", "B-215", "C-301", "1:50", "1:100", "3.5kW", "200V", "FL+1200", "GL-300",
    "SUS304", "SGP 20A", "W1200×D600", "DN50", "100×100×6", "t=9", "@200", "R15", "Rev.3",
    "No.12", "2024/05/12", "H=2400", "Model", "Layout1", "Section A", "Detail B", "TYP.",
    "Steel beam",
]
HALF_KANA = ["ﾊﾞﾙﾌﾞ", "ﾎﾟﾝﾌﾟ", "ﾀﾞｸﾄ", "ｹｰﾌﾞﾙ", "ﾌﾗﾝｼﾞ", "ﾚｲﾔｰ", "ｻｲｽﾞ", "ﾎﾞﾙﾄ", "ﾊﾟｲﾌﾟ"]
FULL_WIDTH = ["１２０Ｌ／ｍｉｎ", "ＧＬ＋５００", "Ａ－１０２", "３．５ｋＷ", "ＳＵＳ３０４", "Ｎｏ．１２",
              "ＦＬ＋１２００", "２００Ｖ"]
SYMBOLS = ["φ100", "φ25", "±0.5", "25m³/h", "①", "②", "③", "45°", "90°", "3.5m³", "±3mm",
           "φ12.7", "0.8m³"]
DIALOG_LINES = [
    "図面を開く", "名前を付けて保存", "上書き保存しますか？", "寸法を表示する",
    "印刷範囲を選択してください", "レイヤーの設定", "ファイル名(N):", "ファイルの種類(T):",
    "用紙サイズ", "印刷の向き", "線の太さを表示", "既定値に戻す", "文字の高さ(mm)",
    "図面の縮尺", "プロパティ", "すべて選択", "Layer Properties Manager",
    "Plot style table", "Drawing units", "Insert Block", "ﾌｧｲﾙの場所", "ﾍﾙﾌﾟ",
]
BUTTONS = ["OK", "キャンセル", "適用(A)", "ヘルプ", "開く(O)", "保存(S)", "閉じる", "Cancel",
           "Apply", "Help", "ｷｬﾝｾﾙ"]
CAD_COLOURS = [
    (255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (255, 255, 255),
    (255, 0, 255), (255, 127, 0), (128, 192, 255), (80, 80, 255), (0, 191, 127),
]
DARK_GROUNDS = [(33, 40, 48), (0, 0, 0), (25, 25, 25), (0, 20, 40)]


def font(name, size):
    path, index, _ = FONTS[name]
    return ImageFont.truetype(path, size, index=index)


def text_ink(text, name, size):
    """Left, top, right, bottom of the ink of text drawn at (0, 0)."""
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    return probe.textbbox((0, 0), text, font=font(name, size))


def draw_text(image, lines, xy, text, name, size, fill, angle=0, record=True):
    """Draws text turned by angle degrees counterclockwise, the top-left corner
    of its turned ink box at xy, and records its corners in reading order.
    Returns the turned ink box's bounds."""
    left, top, right, bottom = text_ink(text, name, size)
    pad = 4
    w, h = right - left + 2 * pad, bottom - top + 2 * pad
    mask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(mask)
    if not FONTS[name][2]:
        draw.fontmode = "1"
    draw.text((pad - left, pad - top), text, font=font(name, size), fill=255)
    turned = mask.rotate(angle, resample=Image.BICUBIC, expand=True) if angle else mask
    cx, cy = w / 2, h / 2
    ncx, ncy = turned.width / 2, turned.height / 2
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def turn(x, y):
        return (ncx + (x - cx) * c + (y - cy) * s, ncy - (x - cx) * s + (y - cy) * c)

    ink = [(pad, pad), (w - pad, pad), (w - pad, h - pad), (pad, h - pad)]
    corners = [turn(x, y) for x, y in ink]
    ox = xy[0] - round(min(x for x, _ in corners))
    oy = xy[1] - round(min(y for _, y in corners))
    image.paste(Image.new("RGB", turned.size, fill), (ox, oy), turned)
    box = []
    for x, y in corners:
        box += [round(x + ox, 1), round(y + oy, 1)]
    if record:
        lines.append({"text": text, "box": box})
    xs, ys = box[0::2], box[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def extent(text, name, size, angle=0):
    left, top, right, bottom = text_ink(text, name, size)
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


def dash_dot(draw, start, end, fill, dash=14, gap=3, dot=2):
    """A centre line: long dash, gap, dot, gap."""
    (x0, y0), (x1, y1) = start, end
    length = math.hypot(x1 - x0, y1 - y0)
    if length == 0:
        return
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    at = 0.0
    pattern = [(dash, True), (gap, False), (dot, True), (gap, False)]
    index = 0
    while at < length:
        step, ink = pattern[index % 4]
        stop = min(length, at + step)
        if ink:
            draw.line([(x0 + ux * at, y0 + uy * at), (x0 + ux * stop, y0 + uy * stop)], fill=fill)
        at = stop
        index += 1


def note_text(rng):
    """A CAD note: Japanese with Latin terms, full-width forms, half-width kana
    and symbols."""
    pattern = rng.randrange(8)
    if pattern == 0:
        return rng.choice(JP_TERMS) + " " + rng.choice(ASCII_TERMS)
    if pattern == 1:
        return rng.choice(JP_TERMS) + " " + rng.choice(SYMBOLS)
    if pattern == 2:
        return rng.choice(HALF_KANA) + " " + rng.choice(SYMBOLS[:4] + ASCII_TERMS[:6])
    if pattern == 3:
        return rng.choice(JP_TERMS) + rng.choice(FULL_WIDTH)
    if pattern == 4:
        return rng.choice(["①", "②", "③"]) + " " + rng.choice(JP_TERMS) + rng.choice(
            ["(既設)", "(新設)", "撤去", "移設"])
    if pattern == 5:
        return rng.choice(ASCII_TERMS) + " " + rng.choice(JP_TERMS)
    if pattern == 6:
        return rng.choice(JP_TERMS) + " " + rng.choice(HALF_KANA)
    return rng.choice(FULL_WIDTH) + " " + rng.choice(JP_TERMS)


def cad_ground(rng, width, height, dark=None):
    if dark is None:
        dark = rng.random() < 0.6
    background = rng.choice(DARK_GROUNDS) if dark else (255, 255, 255)
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    if dark and rng.random() < 0.6:
        step = rng.choice([20, 25, 30, 40])
        for index, x in enumerate(range(step // 2, width, step)):
            draw.line([(x, 0), (x, height)], fill=(70, 78, 90) if index % 5 == 0 else (45, 52, 62))
        for index, y in enumerate(range(step // 2, height, step)):
            draw.line([(0, y), (width, y)], fill=(70, 78, 90) if index % 5 == 0 else (45, 52, 62))
    colours = CAD_COLOURS if dark else [(0, 0, 0), (200, 0, 0), (0, 0, 200), (0, 120, 0)]
    return image, draw, colours


def make_ui(rng):
    width, height = rng.randrange(360, 520), rng.randrange(200, 300)
    image = Image.new("RGB", (width, height), rng.choice([(240, 240, 240), (255, 255, 255)]))
    draw = ImageDraw.Draw(image)
    lines = []
    name = rng.choice(["ui_bitmap", "ui_bitmap", "noto_sans", "ipa_gothic"])
    size = rng.randrange(12, 16)
    draw.rectangle([0, 0, width, 28], fill=(255, 255, 255))
    draw_text(image, lines, (10, 8), rng.choice(["印刷", "図面の設定", "名前を付けて保存",
                                                 "オプション", "ﾌﾟﾛﾊﾟﾃｨ"]), name, size, (0, 0, 0))
    y = 42
    for text in rng.sample(DIALOG_LINES, 4):
        box = draw_text(image, lines, (16, y), text, name, size, (0, 0, 0))
        if text.endswith(":"):
            value = rng.choice(ASCII_TERMS[:3] + FULL_WIDTH[:3]) + ".dxf"
            x0 = int(box[2]) + 16
            draw.rectangle([x0, y - 4, width - 20, y + size + 4], fill=(255, 255, 255),
                           outline=(122, 122, 122))
            draw_text(image, lines, (x0 + 5, y), value, name, size, (0, 0, 0))
        y += size + rng.randrange(14, 22)
    x = width - 16
    for label in rng.sample(BUTTONS, 2):
        w, h = extent(label, name, size)
        bw = max(w + 24, 76)
        x0 = x - bw
        y0 = height - 40
        draw.rectangle([x0, y0, x, y0 + 26], fill=(225, 225, 225), outline=(173, 173, 173))
        draw_text(image, lines, (x0 + (bw - w) // 2, y0 + 13 - h // 2), label, name, size,
                  (0, 0, 0))
        x = x0 - 10
    return image, lines


def make_cad_dark(rng):
    width, height = rng.randrange(420, 640), rng.randrange(240, 360)
    image, draw, colours = cad_ground(rng, width, height, dark=True)
    # Dash-dot centre lines across the whole ground, some through the text.
    for _ in range(rng.randrange(1, 4)):
        colour = rng.choice([(255, 0, 0), (0, 255, 255), (255, 255, 0), (128, 128, 128)])
        if rng.random() < 0.5:
            y = rng.randrange(10, height - 10)
            dash_dot(draw, (0, y), (width, y), colour)
        else:
            x = rng.randrange(10, width - 10)
            dash_dot(draw, (x, 0), (x, height), colour)
    lines, taken = [], []
    for _ in range(rng.randrange(4, 7)):
        text = note_text(rng) if rng.random() < 0.5 else rng.choice(JP_TERMS + ASCII_TERMS)
        name = rng.choice(FONT_NAMES)
        size = rng.randrange(11, 17)
        w, h = extent(text, name, size)
        spot = place(rng, taken, width, height, w, h, spacing=12)
        if not spot:
            continue
        colour = rng.choice(colours)
        box = draw_text(image, lines, spot, text, name, size, colour)
        roll = rng.random()
        if roll < 0.35:
            # A leader: from a point on the drawing to under the text, then along it.
            y = int(box[3]) + 2
            x0, x1 = int(box[0]) - 2, int(box[2]) + 2
            draw.line([(x0, y), (x1, y)], fill=colour)
            end = (x0 - rng.randrange(20, 60), y + rng.choice([-1, 1]) * rng.randrange(20, 50))
            draw.line([end, (x0, y)], fill=colour)
            draw.ellipse([end[0] - 2, end[1] - 2, end[0] + 2, end[1] + 2], fill=colour)
        elif roll < 0.6:
            # A dimension or drawing line crossing the text.
            y = int(box[1] + (box[3] - box[1]) * rng.uniform(0.3, 0.7))
            dash_dot(draw, (box[0] - 30, y), (box[2] + 30, y), rng.choice(colours))
    return image, lines


def make_mixed_notes(rng):
    dark = rng.random() < 0.4
    background = rng.choice(DARK_GROUNDS) if dark else (255, 255, 255)
    ink = rng.choice([(230, 230, 230), (255, 255, 0), (0, 255, 255)]) if dark else (20, 20, 20)
    name = rng.choice(FONT_NAMES)
    size = rng.randrange(11, 17)
    count = rng.randrange(3, 6)
    gap = size + rng.randrange(8, 16)
    texts = [note_text(rng) for _ in range(count)]
    if rng.random() < 0.5:
        texts[0] = "特記事項"
    width = max(extent(text, name, size)[0] for text in texts) + 40 + rng.randrange(0, 80)
    height = count * gap + 24
    image = Image.new("RGB", (width, height), background)
    lines = []
    for index, text in enumerate(texts):
        draw_text(image, lines, (12, 12 + index * gap), text, name, size, ink)
    return image, lines


DIMENSIONS = ["1200", "3600", "2400", "900", "15000", "W=800", "H=2100", "CH=2500", "@450",
              "FL+1200", "600", "1820", "4500", "φ100", "±0", "45°"]
WALL_LABELS = ["外壁 ALC t=100", "間仕切壁 LGS", "防火区画", "隣地境界線", "道路境界線",
               "給水管 SGP 20A", "排水管 VP 100", "空調ダクト 300×200", "PS", "EPS 点検口",
               "通り芯 X1", "通り芯 Y3", "Section A", "ﾀﾞｸﾄ 200φ", "ﾊﾞﾙﾌﾞ 25A"]


def make_rotated(rng):
    """Dimension texts and labels along walls turned to read upwards or
    downwards, labels at 15 to 45 degrees either way along pipes, and a few
    level labels."""
    width, height = rng.randrange(380, 560), rng.randrange(260, 380)
    image, draw, colours = cad_ground(rng, width, height)
    lines, taken = [], []
    for _ in range(rng.randrange(2, 5)):
        text = rng.choice(DIMENSIONS + WALL_LABELS)
        name = rng.choice(FONT_NAMES)
        size = rng.randrange(11, 17)
        roll = rng.random()
        angle = 90 if roll < 0.35 else 270 if roll < 0.7 else rng.choice([-1, 1]) * rng.randrange(15, 46)
        w, h = extent(text, name, size, angle)
        spot = place(rng, taken, width, height, w, h, spacing=12)
        if not spot:
            continue
        colour = rng.choice(colours)
        if angle in (90, 270):
            x = spot[0] - 4 if angle == 90 else spot[0] + w + 3
            draw.line([(x, spot[1] - 10), (x, spot[1] + h + 10)], fill=rng.choice(colours))
        draw_text(image, lines, spot, text, name, size, colour, angle)
    for _ in range(rng.randrange(1, 3)):
        text = note_text(rng)
        name = rng.choice(FONT_NAMES)
        size = rng.randrange(11, 17)
        w, h = extent(text, name, size)
        spot = place(rng, taken, width, height, w, h)
        if spot:
            draw_text(image, lines, spot, text, name, size, rng.choice(colours))
    return image, lines


# Written without long-vowel marks and brackets, whose vertical forms differ.
VERTICAL_TERMS = ["工事名称", "図面名称", "設計担当", "承認", "検図", "平面図", "配置図",
                  "給水設備", "排水設備", "電気設備", "第一工場", "本社ビル", "改修工事",
                  "新築工事", "株式会社山田設計", "一級建築士", "特記事項", "備考", "縮尺",
                  "図番", "年月日", "変更内容", "施工図", "構造図", "意匠図"]


def make_vertical_jp(rng):
    """Columns of upright Japanese read top to bottom, right to left: title-block
    labels and margin notes, thin Mincho among the fonts."""
    name = rng.choice(["noto_sans", "noto_serif", "ipa_gothic", "ipa_mincho", "ipa_mincho"])
    size = rng.randrange(12, 17)
    fnt = font(name, size)
    count = rng.randrange(2, 5)
    texts = [rng.choice(VERTICAL_TERMS) for _ in range(count)]
    pitch = size + rng.randrange(0, 3)
    column_gap = size + rng.randrange(6, 16)
    longest = max(len(text) for text in texts)
    width = count * column_gap + 80 + rng.randrange(0, 120)
    height = longest * pitch + 50
    dark = rng.random() < 0.4
    background = rng.choice(DARK_GROUNDS) if dark else (255, 255, 255)
    ink = rng.choice([(230, 230, 230), (0, 255, 255), (255, 255, 0)]) if dark else (20, 20, 20)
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
            left, _, right, _ = draw.textbbox((0, 0), char, font=fnt)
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


TITLE_FIELDS = [
    ("工事名称", ["第一工場 増築工事", "本社ビル 改修工事", "倉庫棟 新築工事"]),
    ("図面名称", ["1階平面図", "配管系統図", "屋上設備配置図", "A-A断面図"]),
    ("縮尺", ["1:50", "1:100", "1:200", "1:20"]),
    ("図番", ["A-102", "M-215", "E-301", "Ａ－１０２"]),
    ("日付", ["2024/05/12", "2023/11/30", "2025/01/08"]),
    ("設計", ["山田", "佐藤", "鈴木", "高橋"]),
    ("検図", ["田中", "伊藤", "渡辺"]),
    ("改訂", ["Rev.3", "B", "第2版", "②"]),
]
PARTS = ["フランジ", "バルブ", "エルボ", "チーズ", "レデューサ", "ボルト", "ナット", "ガスケット",
         "ソケット", "ﾊﾞﾙﾌﾞ", "ﾎﾞﾙﾄ", "ブラケット"]
MATERIALS = ["SUS304", "SS400", "FC200", "SGP", "SCS13", "C3604", "PVC", "SUS316L"]
NOTES = ["既設", "新設", "支給品", "予備", "JIS 10K", "現場調整", "別途", "φ25", "±0.5"]
MARKS = ["A", "B", "C", "○", "1", "2", "3", "済", "有", "無"]


def make_title_block(rng, name, size, ink, rule, background):
    fields = rng.sample(TITLE_FIELDS, rng.randrange(5, 8))
    rows = (len(fields) + 1) // 2
    row_height = size + rng.randrange(12, 18)
    label_width = 80
    value_width = rng.randrange(150, 190)
    width = 2 * (label_width + value_width) + 21
    height = rows * row_height + 21
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    lines = []
    left, top = 10, 10
    draw.rectangle([left, top, width - 11, top + rows * row_height], outline=rule)
    for row in range(1, rows):
        draw.line([(left, top + row * row_height), (width - 11, top + row * row_height)], fill=rule)
    for column_x in (left + label_width, left + label_width + value_width,
                     left + 2 * label_width + value_width):
        draw.line([(column_x, top), (column_x, top + rows * row_height)], fill=rule)
    for index, (label, values) in enumerate(fields):
        row, column = index // 2, index % 2
        x = left + column * (label_width + value_width)
        y = top + row * row_height
        for text, tx in ((label, x + 6), (rng.choice(values), x + label_width + 8)):
            _, h = extent(text, name, size)
            draw_text(image, lines, (tx, y + (row_height - h) // 2), text, name, size, ink)
    return image, lines


def make_parts_list(rng, name, size, ink, rule, background):
    header = ["番号", "品名", "材質", "数量", "記号", "備考"]
    widths = [50, rng.randrange(100, 130), rng.randrange(80, 100), 50, 40, rng.randrange(80, 110)]
    rows = rng.randrange(3, 7)
    row_height = size + rng.randrange(8, 14)
    width = sum(widths) + 21
    height = (rows + 1) * row_height + 21
    image = Image.new("RGB", (width, height), background)
    draw = ImageDraw.Draw(image)
    left, top = 10, 10
    if background == (255, 255, 255) and rng.random() < 0.5:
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
                     str(rng.choice([1, 2, 4, 8, 12, 16, 24])), rng.choice(MARKS),
                     rng.choice(NOTES)]
        x = left
        for w, text in zip(widths, cells):
            _, h = extent(text, name, size)
            draw_text(image, lines, (x + 6, top + row * row_height + (row_height - h) // 2), text,
                      name, size, ink)
            x += w
    return image, lines


def make_tables(rng):
    name = rng.choice(FONT_NAMES)
    size = rng.randrange(12, 16)
    dark = rng.random() < 0.3
    background = rng.choice(DARK_GROUNDS) if dark else (255, 255, 255)
    ink = (225, 225, 225) if dark else (0, 0, 0)
    rule = (120, 120, 120) if dark or rng.random() < 0.5 else (0, 0, 0)
    make = make_title_block if rng.random() < 0.4 else make_parts_list
    image, lines = make(rng, name, size, ink, rule, background)
    lines.sort(key=lambda line: (line["box"][1] // 8, line["box"][0]))
    return image, lines


CLEAN_PHRASES = [
    "配管平面図 A-102", "空調設備図", "衛生設備図", "電気設備図", "雨水槽", "散水栓", "自家発電機",
    "分電盤", "床下点検口", "点検口 450角", "結露水", "吊ボルト", "協議事項", "天井伏図", "立面図", "断面図",
    "矩計図", "平面詳細図", "展開図", "建具表", "仕上表", "配置図 S=1:200", "設計変更",
    "施工図", "竣工図", "消火栓", "連結送水管", "給湯器", "排水桝", "換気扇", "照明器具",
    "非常用照明", "誘導標識", "手摺", "階段", "屋上", "機械室", "管理人室", "倉庫", "ﾀｰﾐﾅﾙ",
    "ﾌﾗﾝｼﾞ接続", "φ50", "±0.000", "2,400", "3.5m²", "図番 M-201", "縮尺 1/100", "承認印",
]


# Free fonts of Debian, none of them kept apart; some the line model never saw.
CLEAN_FONTS = ["noto_sans", "noto_serif", "ipa_gothic", "ipa_mincho", "ipamj_mincho",
               "hanazono_mincho", "maruberi", "klee_one", "dotgothic16", "vl_pgothic",
               "sawarabi_gothic", "sawarabi_mincho", "mplus1"]


def make_clean(rng):
    import screen_text  # pylint: disable=import-outside-toplevel
    name = rng.choice(CLEAN_FONTS)
    look = rng.choice(screen_text.LOOKS)
    size = rng.randrange(14, 25)
    drawable = [text for text in CLEAN_PHRASES if screen_text.covers(name, text)]
    texts = rng.sample(drawable, rng.randrange(3, 6))
    gap = size + rng.randrange(10, 20)
    width = max(screen_text.extent(text, name, size, look)[0] for text in texts) + 40 + \
        rng.randrange(0, 60)
    image = Image.new("RGB", (width, len(texts) * gap + 24), (255, 255, 255))
    lines = []
    for index, text in enumerate(texts):
        box = screen_text.draw(image, text, name, size, look, (16, 10 + index * gap), (0, 0, 0))
        x0, y0, x1, y1 = box
        lines.append({"text": text, "box": [x0, y0, x1, y0, x1, y1, x0, y1],
                      "font": screen_text.font_file(name), "look": look})
    return image, lines


def make_windows_ui(rng):
    import windows_ui  # pylint: disable=import-outside-toplevel
    return windows_ui.make_windows_ui(rng)


KINDS = {
    "ui": make_ui,
    "cad_dark": make_cad_dark,
    "mixed_notes": make_mixed_notes,
    "rotated": make_rotated,
    "vertical_jp": make_vertical_jp,
    "tables": make_tables,
    "clean": make_clean,
    "cad_screen": None,  # drawn by LibreCAD: see draw_kind
    "windows_ui": make_windows_ui,
}
# Raised when a kind's generator draws different snips, so that cached snips
# of the old generator are drawn anew; kinds not listed are at version 1.
KIND_VERSIONS = {"clean": 2}
# Kinds that need the packages of install-bench-packages.sh.
NEEDS_PACKAGES = {"clean", "cad_screen", "windows_ui"}


def draw_kind(kind, seed, count, outdir, screen=None):
    """The truth entries of one kind's snips, their pictures written to outdir."""
    # Each kind has its own generator, so adding a kind leaves the others alone.
    rng = random.Random(f"{seed}-{kind}")
    snips = []
    for number in range(count):
        geometry = None
        if kind == "cad_screen":
            import cad_screen  # pylint: disable=import-outside-toplevel
            image, lines, geometry = cad_screen.make_cad_screen(rng, number, screen)
        else:
            image, lines = KINDS[kind](rng)
        name = f"{kind}_{number:02d}.png"
        image.save(os.path.join(outdir, name))
        snip = {"image": name, "kind": kind, "version": KIND_VERSIONS.get(kind, 1),
                "width": image.width, "height": image.height, "lines": lines}
        if geometry is not None:
            snip["geometry"] = geometry
        snips.append(snip)
    return snips


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count-per-kind", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--kinds", help="comma-separated kinds (default: all)")
    parser.add_argument("--update", action="store_true",
                        help="draw only the kinds missing or out of date in OUTDIR")
    args = parser.parse_args()
    kinds = args.kinds.split(",") if args.kinds else list(KINDS)
    for kind in kinds:
        if kind not in KINDS:
            parser.error(f"no kind {kind}: the kinds are {', '.join(KINDS)}")
    os.makedirs(args.outdir, exist_ok=True)
    truth_file = os.path.join(args.outdir, "truth.json")
    kept = []
    if os.path.exists(truth_file):
        with open(truth_file, encoding="utf-8") as source:
            kept = json.load(source)
    if args.update:
        current = {snip["kind"] for snip in kept
                   if snip.get("version", 1) == KIND_VERSIONS.get(snip["kind"], 1)}
        kinds = [kind for kind in kinds if kind not in current]
    if not kinds:
        return
    if NEEDS_PACKAGES & set(kinds):
        subprocess.run(["bash", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                             "install-bench-packages.sh")], check=True)
    snips = [snip for snip in kept if snip["kind"] not in kinds]
    # Stopped from outside, it still closes LibreCAD and its X server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    with contextlib.ExitStack() as stack:
        screen = None
        if "cad_screen" in kinds:
            from librecad_screen import LibreCadScreen  # pylint: disable=import-outside-toplevel
            start = time.perf_counter()
            screen = stack.enter_context(LibreCadScreen())
            print(f"LibreCAD's screen ready in {time.perf_counter() - start:.0f} s")
        for kind in kinds:
            start = time.perf_counter()
            snips += draw_kind(kind, args.seed, args.count_per_kind, args.outdir, screen)
            print(f"{kind}: {args.count_per_kind} snips in {time.perf_counter() - start:.0f} s")
    order = list(KINDS)
    snips.sort(key=lambda snip: (order.index(snip["kind"]) if snip["kind"] in order else 99,
                                 snip["image"]))
    with open(truth_file, "w", encoding="utf-8") as out:
        json.dump(snips, out, ensure_ascii=False, indent=1)
    print(f"{len(snips)} snips in {args.outdir}")


if __name__ == "__main__":
    main()
