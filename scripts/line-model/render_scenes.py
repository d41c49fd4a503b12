#!/usr/bin/python3
"""Draws training lines the way they appear on a screen of a drawing: small
(10 to 17 pixels, some larger), thin, anti-aliased or bitmap-like, coloured,
on light and dark grounds, with rules and cell borders crossing or bounding
them.

    render_scenes.py LINES.tsv OUTDIR [--seed S] [--fonts all|base] [--turned SHARE]
                     [--cad SHARE] [--clean SHARE]

LINES.tsv is make_lines.py's "class<TAB>text". Writes OUTDIR/scenes/NNNNN.png
(the line with some ground round it), OUTDIR/lines/NNNNN.gt.txt (its text),
OUTDIR/cuts.list (for pelorix-line-cuts: the scene, the line's ink box, the
degrees it is turned by, and OUTDIR/lines/NNNNN.png, where the cut goes) and OUTDIR/styles.tsv
("NNNNN<TAB>class<TAB>look"), for the error rate by class and look.

Only characters every chosen font draws are drawn in it: a line a font lacks
a character of is drawn in another. With --turned, that share of the scenes
is turned 15 to 45 degrees either way, as labels along a slanting wall are,
so that the model learns the softer strokes of a turned line's cut. With
--cad, that share of the scenes is a dark CAD screen: a faint grid behind the
line, small and mostly thin text in a pen colour, centre lines through it and
leaders under it, the screens the first models read worst. With --clean, that
share of the others is black on white at 14 to 24 pixels with nothing near
it, as a printed drawing's text is, which those screens do not teach.
"""

import argparse
import math
import random
from pathlib import Path

from fontTools.ttLib import TTCollection, TTFont
from PIL import Image, ImageDraw, ImageFont

OPEN = "/usr/share/fonts/opentype/"
TRUE = "/usr/share/fonts/truetype/"
# (file, collection index: 0 is Japanese in Noto's collections). The base
# fonts come with the engine's test set-up; the others with the recipe's.
BASE_FONTS = [
    (OPEN + "noto/NotoSansCJK-Regular.ttc", 0),
    (OPEN + "noto/NotoSerifCJK-Regular.ttc", 0),
    (OPEN + "ipafont-gothic/ipag.ttf", 0),
    (OPEN + "ipafont-mincho/ipam.ttf", 0),
]
MORE_FONTS = [
    (OPEN + "noto/NotoSansCJK-Light.ttc", 0),
    (OPEN + "noto/NotoSansCJK-DemiLight.ttc", 0),
    (OPEN + "noto/NotoSansCJK-Medium.ttc", 0),
    (OPEN + "noto/NotoSansCJK-Bold.ttc", 0),
    (OPEN + "noto/NotoSerifCJK-Light.ttc", 0),
    (OPEN + "noto/NotoSerifCJK-ExtraLight.ttc", 0),
    (OPEN + "ipafont-gothic/ipagp.ttf", 0),
    (OPEN + "ipafont-mincho/ipamp.ttf", 0),
    (OPEN + "mplus/Mplus1-Regular.otf", 0),
    (OPEN + "mplus/Mplus1-Light.otf", 0),
    (OPEN + "mplus/Mplus2-Regular.otf", 0),
    (TRUE + "vlgothic/VL-Gothic-Regular.ttf", 0),
    (TRUE + "vlgothic/VL-PGothic-Regular.ttf", 0),
    (TRUE + "sawarabi-gothic/sawarabi-gothic-medium.ttf", 0),
    (TRUE + "sawarabi-mincho/sawarabi-mincho-medium.ttf", 0),
    (TRUE + "motoya-l-cedar/MTLc3m.ttf", 0),
]
# Fonts thin at screen sizes: Mincho and serif faces, light weights.
THIN = ("Serif", "ipam", "Light", "mincho", "Thin", "MTLc3m")

LIGHT_GROUNDS = [(255, 255, 255), (240, 240, 240), (250, 248, 236), (236, 242, 250),
                 (255, 255, 225), (212, 208, 200)]
LIGHT_INKS = [(0, 0, 0), (0, 0, 0), (40, 40, 40), (90, 90, 90), (0, 0, 160), (180, 0, 0),
              (0, 110, 0), (0, 90, 200)]
DARK_GROUNDS = [(0, 0, 0), (33, 40, 48), (25, 25, 25), (0, 20, 40), (48, 48, 48), (40, 44, 52)]
DARK_INKS = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0), (255, 0, 0),
             (255, 0, 255), (192, 192, 192), (255, 160, 0), (128, 160, 255)]
# A selected row or a title bar: light text on a coloured ground.
COLOURED = [((0, 120, 215), (255, 255, 255)), ((51, 153, 255), (255, 255, 255)),
            ((0, 84, 147), (255, 255, 0))]


def is_thin(path):
    return any(mark in path for mark in THIN)


def covered(path, index):
    """The characters a font draws."""
    if path.endswith(".ttc"):
        font = TTCollection(path).fonts[index]
    else:
        font = TTFont(path)
    return set(chr(code) for code in font.getBestCmap())


class Fonts:
    def __init__(self, choice):
        listed = BASE_FONTS + (MORE_FONTS if choice == "all" else [])
        self.fonts = [(path, index) for path, index in listed if Path(path).exists()]
        self.chars = [covered(path, index) for path, index in self.fonts]
        self.cache = {}

    def pick(self, rng, text, thin=False):
        drawable = [i for i, chars in enumerate(self.chars) if set(text) - {" "} <= chars]
        if thin:
            drawable = [i for i in drawable if is_thin(self.fonts[i][0])] or drawable
        if not drawable:
            return None
        return rng.choice(drawable)

    def font(self, number, size):
        key = (number, size)
        if key not in self.cache:
            path, index = self.fonts[number]
            self.cache[key] = ImageFont.truetype(path, size, index=index)
        return self.cache[key]


def look(rng):
    """The ground, the ink and the name of the look."""
    roll = rng.random()
    if roll < 0.45:
        ground, ink, name = rng.choice(DARK_GROUNDS), rng.choice(DARK_INKS), "dark"
    elif roll < 0.53:
        (ground, ink), name = rng.choice(COLOURED), "coloured"
    else:
        ground, ink, name = rng.choice(LIGHT_GROUNDS), rng.choice(LIGHT_INKS), "light"
    return ground, ink, name


def rule_colour(rng, ground, ink):
    dark = sum(ground) < 384
    return rng.choice([ink, rng.choice(DARK_INKS if dark else LIGHT_INKS)])


def dash_dot(draw, y, x0, x1, fill):
    x = x0
    while x < x1:
        draw.line([(x, y), (min(x + 12, x1), y)], fill=fill)
        x += 15
        draw.point((x, y), fill=fill)
        x += 3


def add_rules(rng, draw, box, width, height, ground, ink):
    """Cell borders, leaders and centre lines near or through the line."""
    left, top, right, bottom = box
    names = []
    for _ in range(rng.choice([1, 1, 2, 3])):
        fill = rule_colour(rng, ground, ink)
        kind = rng.random()
        if kind < 0.45:
            gap = rng.randint(1, 6)
            y = top - gap if rng.random() < 0.5 else bottom + gap
            draw.line([(0, y), (width, y)], fill=fill)
            names.append("border")
        elif kind < 0.65:
            gap = rng.randint(2, 8)
            x = left - gap if rng.random() < 0.5 else right + gap
            draw.line([(x, 0), (x, height)], fill=fill)
            names.append("side")
        elif kind < 0.85:
            y = rng.randint(top, bottom)
            if rng.random() < 0.5:
                dash_dot(draw, y, 0, width, fill)
            else:
                draw.line([(0, y), (width, y)], fill=fill)
            names.append("through")
        else:
            # A leader coming in at a slant to the line's end.
            x = right + rng.randint(2, 10)
            draw.line([(x, (top + bottom) // 2), (width, rng.randint(0, height))], fill=fill)
            names.append("leader")
    return names


def canvas(rng, font, text, ground, margin):
    """A ground of the text's size with margins between margin[0] and margin[1]
    round it, where to draw the text and where its ink goes; None when the
    text draws nothing."""
    left, top, right, bottom = font.getbbox(text)
    if right - left < 2 or bottom - top < 2:
        return None
    margins = [rng.randint(*margin) for _ in range(4)]
    width = right - left + margins[0] + margins[2]
    height = bottom - top + margins[1] + margins[3]
    picture = Image.new("RGB", (width, height), ground)
    box = (margins[0], margins[1], margins[0] + right - left, margins[1] + bottom - top)
    return picture, (margins[0] - left, margins[1] - top), box


def scene(rng, fonts, text):
    number = fonts.pick(rng, text)
    if number is None:
        return None
    path = fonts.fonts[number][0]
    size = rng.randint(10, 17) if rng.random() < 0.75 else rng.randint(18, 28)
    font = fonts.font(number, size)
    ground, ink, name = look(rng)
    bitmap = size <= 16 and rng.random() < 0.25
    made = canvas(rng, font, text, ground, (3, 24))
    if made is None:
        return None
    picture, origin, ink_box = made
    width, height = picture.size
    draw = ImageDraw.Draw(picture)
    if bitmap:
        draw.fontmode = "1"
    draw.text(origin, text, font=font, fill=ink)
    looks = [name, f"px{size}"]
    if bitmap:
        looks.append("bitmap")
    if is_thin(path):
        looks.append("thin")
    if rng.random() < 0.35:
        looks += add_rules(rng, draw, ink_box, width, height, ground, ink)
    return picture, ink_box, looks


def grid(rng, draw, width, height, ground):
    """A drawing grid a little lighter than the ground, every fifth line
    lighter still."""
    step = rng.randint(16, 44)
    lift = rng.randint(10, 30)
    shades = [tuple(min(255, c + lift) for c in ground), tuple(min(255, c + 2 * lift) for c in ground)]
    x0, y0 = rng.randrange(step), rng.randrange(step)
    for index, x in enumerate(range(x0, width, step)):
        draw.line([(x, 0), (x, height)], fill=shades[index % 5 == 0])
    for index, y in enumerate(range(y0, height, step)):
        draw.line([(0, y), (width, y)], fill=shades[index % 5 == 0])


def cad_scene(rng, fonts, text):
    """The line on a dark CAD screen: the grid behind it, then a centre line
    through it or a leader under it, in a pen colour."""
    number = fonts.pick(rng, text, thin=rng.random() < 0.6)
    if number is None:
        return None
    path = fonts.fonts[number][0]
    size = rng.randint(10, 16)
    font = fonts.font(number, size)
    ground, ink = rng.choice(DARK_GROUNDS), rng.choice(DARK_INKS)
    made = canvas(rng, font, text, ground, (4, 30))
    if made is None:
        return None
    picture, origin, box = made
    width, height = picture.size
    draw = ImageDraw.Draw(picture)
    looks = ["cad", f"px{size}"]
    if rng.random() < 0.7:
        grid(rng, draw, width, height, ground)
        looks.append("grid")
    if size <= 14 and rng.random() < 0.25:
        draw.fontmode = "1"
        looks.append("bitmap")
    draw.text(origin, text, font=font, fill=ink)
    if is_thin(path):
        looks.append("thin")
    roll = rng.random()
    if roll < 0.4:
        y = rng.randint(box[1] + (box[3] - box[1]) // 4, box[3] - (box[3] - box[1]) // 4)
        dash_dot(draw, y, 0, width, rule_colour(rng, ground, ink))
        looks.append("through")
    elif roll < 0.7:
        y = box[3] + rng.randint(1, 3)
        draw.line([(box[0] - 2, y), (box[2] + 2, y)], fill=ink)
        draw.line([(box[0] - 2, y), (0, rng.randint(0, height))], fill=ink)
        looks.append("leader")
    return picture, box, looks


def clean_scene(rng, fonts, text):
    """The line as a drawing printed or plotted: black or near-black text of
    14 to 24 px on white, smooth-edged, nothing else near it."""
    number = fonts.pick(rng, text)
    if number is None:
        return None
    path = fonts.fonts[number][0]
    size = rng.randint(14, 24)
    font = fonts.font(number, size)
    ground = (255, 255, 255) if rng.random() < 0.8 else rng.choice(LIGHT_GROUNDS)
    ink = (0, 0, 0) if rng.random() < 0.8 else (40, 40, 40)
    made = canvas(rng, font, text, ground, (4, 20))
    if made is None:
        return None
    picture, origin, box = made
    ImageDraw.Draw(picture).text(origin, text, font=font, fill=ink)
    looks = ["clean", f"px{size}"]
    if is_thin(path):
        looks.append("thin")
    return picture, box, looks


def turn(picture, box, degrees, ground):
    """The scene turned counterclockwise, and its line's box: the unturned
    box moved so that its middle is where the turned line's middle is."""
    turned = picture.rotate(degrees, resample=Image.BICUBIC, expand=True, fillcolor=ground)
    x0, y0, x1, y1 = box
    dx, dy = (x0 + x1 - picture.width) / 2, (y0 + y1 - picture.height) / 2
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    cx, cy = turned.width / 2 + c * dx + s * dy, turned.height / 2 - s * dx + c * dy
    half_w, half_h = (x1 - x0) / 2, (y1 - y0) / 2
    return turned, (cx - half_w, cy - half_h, cx + half_w, cy + half_h)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lines")
    parser.add_argument("outdir")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fonts", choices=["all", "base"], default="all")
    parser.add_argument("--turned", type=float, default=0)
    parser.add_argument("--cad", type=float, default=0)
    parser.add_argument("--clean", type=float, default=0)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    fonts = Fonts(args.fonts)
    out = Path(args.outdir).resolve()
    (out / "scenes").mkdir(parents=True, exist_ok=True)
    (out / "lines").mkdir(parents=True, exist_ok=True)
    cuts, styles = [], []
    number = 0
    for row in Path(args.lines).read_text(encoding="utf-8").splitlines():
        kind, _, text = row.partition("\t")
        text = text.strip()
        # Only a run with --cad or --clean draws the extra numbers, so that
        # the lines of a run without them stay as they were.
        drawing = scene
        if args.cad and rng.random() < args.cad:
            drawing = cad_scene
        elif args.clean and rng.random() < args.clean:
            drawing = clean_scene
        made = drawing(rng, fonts, text) if text else None
        if made is None:
            continue
        picture, box, looks = made
        degrees = 0
        if args.turned and rng.random() < args.turned:
            degrees = rng.choice([-1, 1]) * rng.randint(15, 45)
            picture, box = turn(picture, box, degrees, picture.getpixel((0, 0)))
            looks.append("turned")
        x0, y0, x1, y1 = box
        stem = f"{number:05d}"
        picture.save(out / "scenes" / f"{stem}.png")
        (out / "lines" / f"{stem}.gt.txt").write_text(text + "\n", encoding="utf-8")
        cuts.append(f"{out / 'scenes' / stem}.png\t{x0:g}\t{y0:g}\t{x1 - x0:g}\t{y1 - y0:g}\t"
                    f"{degrees}\t{out / 'lines' / stem}.png\n")
        styles.append(f"{stem}\t{kind}\t{' '.join(looks)}\n")
        number += 1
    (out / "cuts.list").write_text("".join(cuts), encoding="utf-8")
    (out / "styles.tsv").write_text("".join(styles), encoding="utf-8")
    print(f"{number} scenes of {len(fonts.fonts)} fonts drawn into {out}")


if __name__ == "__main__":
    main()
