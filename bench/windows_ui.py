"""The windows_ui kind: menus, dialogs, property panels and the command line
of a CAD program on Windows, 12 to 16 pixels, drawn ClearType-like (subpixel
RGB with coloured fringes) in light and dark mode, in free fonts.

The phrases (ui_words.py) lean on voiced and small kana, which subpixel
fringes make hard to tell apart.
"""

from PIL import Image, ImageDraw

import screen_text
from ui_words import (BUTTON_LABELS, COMMAND_LINES, DIALOG_LABELS, DIALOG_TITLES, DIALOG_VALUES,
                      MENU_BAR, MENU_ITEMS, PROPERTY_GROUPS, PROPERTY_NAMES, PROPERTY_VALUES,
                      SHORTCUTS, STATUS_ITEMS)

LIGHT = [((255, 255, 255), (0, 0, 0)), ((240, 240, 240), (0, 0, 0)),
         ((243, 243, 243), (30, 30, 30))]
DARK = [((43, 43, 43), (230, 230, 230)), ((32, 32, 32), (255, 255, 255)),
        ((59, 68, 83), (240, 240, 240))]
UI_FONTS = ["noto_sans", "ipa_pgothic", "vl_pgothic", "takao_pgothic", "mplus1",
            "sawarabi_gothic", "maruberi", "ipa_gothic"]


class Canvas:
    def __init__(self, rng, width, height, ground, ink, name, size):
        self.rng, self.name, self.size, self.ink, self.ground = rng, name, size, ink, ground
        self.image = Image.new("RGB", (width, height), ground)
        self.draw = ImageDraw.Draw(self.image)
        self.lines = []

    def shade(self, amount):
        """The ground lightened (dark mode) or darkened (light mode)."""
        sign = 1 if sum(self.ground) < 384 else -1
        return tuple(max(0, min(255, c + sign * amount)) for c in self.ground)

    def text(self, text, x, y, ink=None):
        """Draws a line with its coverage's top left at (x, y) when it fits;
        returns its ink box."""
        if not screen_text.covers(self.name, text):
            return None
        width, height = screen_text.extent(text, self.name, self.size, "cleartype")
        if x + width > self.image.width - 2 or y + height > self.image.height - 2:
            return None
        box = screen_text.draw(self.image, text, self.name, self.size, "cleartype", (x, y),
                               ink or self.ink)
        if box:
            x0, y0, x1, y1 = box
            self.lines.append({"text": text, "box": [x0, y0, x1, y0, x1, y1, x0, y1],
                               "font": screen_text.font_file(self.name), "look": "cleartype"})
        return box

    def extent(self, text):
        return screen_text.extent(text, self.name, self.size, "cleartype")


def menus(c):
    rng = c.rng
    bar = c.size + 12
    c.draw.rectangle([0, 0, c.image.width, bar], fill=c.shade(8))
    x = 8
    items = rng.sample(MENU_BAR, rng.randrange(4, 8))
    opened = rng.randrange(min(3, len(items)))
    spots = []
    for item in items:
        box = c.text(item, x, 6)
        if not box:
            break
        spots.append(x)
        x += c.extent(item)[0] + rng.randrange(14, 22)
    left = spots[opened] - 4 if opened < len(spots) else 8
    entries = rng.sample(MENU_ITEMS, rng.randrange(5, 9))
    row = c.size + rng.randrange(9, 13)
    width = max(c.extent(e)[0] for e in entries) + 150
    top = bar + 1
    c.draw.rectangle([left, top, left + width, top + row * len(entries) + 8], fill=c.shade(14),
                     outline=c.shade(60))
    for index, entry in enumerate(entries):
        y = top + 5 + index * row
        if index == 0 and rng.random() < 0.5:
            c.draw.rectangle([left + 2, y - 2, left + width - 2, y + row - 4], fill=c.shade(30))
        c.text(entry, left + 30, y + 2)
        if rng.random() < 0.45:
            shortcut = rng.choice(SHORTCUTS)
            c.text(shortcut, left + width - 12 - c.extent(shortcut)[0], y + 2)
        if rng.random() < 0.2 and index < len(entries) - 1:
            c.draw.line([left + 28, y + row - 3, left + width - 6, y + row - 3],
                        fill=c.shade(50))


def dialog(c):
    rng = c.rng
    w, h = c.image.size
    c.draw.rectangle([0, 0, w, c.size + 14], fill=c.shade(20))
    c.text(rng.choice(DIALOG_TITLES), 10, 7)
    y = c.size + 26
    for label in rng.sample(DIALOG_LABELS, rng.randrange(3, 6)):
        kind = rng.random()
        if kind < 0.3:
            c.draw.rectangle([14, y + 2, 14 + c.size - 3, y + c.size - 1], outline=c.shade(120),
                             fill=c.shade(-10) if sum(c.ground) < 384 else (255, 255, 255))
            c.text(label, 20 + c.size, y)
        else:
            box = c.text(label, 14, y)
            if box and label.endswith(":"):
                x0 = box[2] + 12
                c.draw.rectangle([x0, y - 3, w - 20, y + c.size + 4], outline=c.shade(90),
                                 fill=c.shade(-12) if sum(c.ground) < 384 else (255, 255, 255))
                c.text(rng.choice(DIALOG_VALUES), x0 + 5, y)
        y += c.size + rng.randrange(12, 18)
    x = w - 14
    for label in rng.sample(BUTTON_LABELS, 2):
        tw, th = c.extent(label)
        bw = max(tw + 24, 80)
        bottom = h - 12
        c.draw.rectangle([x - bw, bottom - th - 12, x, bottom], fill=c.shade(25),
                         outline=c.shade(80))
        c.text(label, x - bw + (bw - tw) // 2, bottom - th - 6)
        x -= bw + 10


def properties(c):
    rng = c.rng
    w, h = c.image.size
    c.draw.rectangle([0, 0, w, c.size + 12], fill=c.shade(15))
    c.text(rng.choice(["プロパティ パレット", "クイック プロパティ", "オブジェクト情報"]), 8, 5)
    row = c.size + rng.randrange(8, 12)
    split = rng.randrange(110, 150)
    y = c.size + 18
    names = rng.sample(PROPERTY_NAMES, len(PROPERTY_NAMES))
    for group in rng.sample(PROPERTY_GROUPS, 2):
        if y + row > h - 4:
            break
        c.draw.rectangle([0, y - 3, w, y + row - 4], fill=c.shade(28))
        c.text(group, 8, y)
        y += row
        for _ in range(rng.randrange(3, 6)):
            if y + row > h - 4 or not names:
                break
            c.text(names.pop(), 18, y)
            c.draw.line([split, y - 3, split, y + row - 4], fill=c.shade(40))
            c.text(rng.choice(PROPERTY_VALUES), split + 8, y)
            c.draw.line([0, y + row - 4, w, y + row - 4], fill=c.shade(20))
            y += row


def command_line(c):
    rng = c.rng
    w, h = c.image.size
    row = c.size + rng.randrange(6, 10)
    y = 8
    for text in rng.sample(COMMAND_LINES, rng.randrange(3, 5)):
        if y + row > h - row - 16:
            break
        c.text(text, 8, y, ink=c.ink if rng.random() < 0.6 else c.shade(110))
        y += row
    bar = h - c.size - 14
    c.draw.rectangle([0, bar, w, h], fill=c.shade(18))
    x = 8
    for item in rng.sample(STATUS_ITEMS, rng.randrange(3, 6)):
        box = c.text(item, x, bar + 6)
        if not box:
            break
        x = box[2] + rng.randrange(16, 28)


LAYOUTS = [menus, dialog, properties, command_line]


def make_windows_ui(rng):
    dark = rng.random() < 0.4
    ground, ink = rng.choice(DARK if dark else LIGHT)
    name = rng.choice(UI_FONTS)
    size = rng.randrange(12, 17)
    layout = rng.choice(LAYOUTS)
    width, height = rng.randrange(380, 620), rng.randrange(200, 320)
    canvas = Canvas(rng, width, height, ground, ink, name, size)
    layout(canvas)
    return canvas.image, canvas.lines
