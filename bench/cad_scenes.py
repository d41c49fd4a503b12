"""Scenes of the cad_screen kind, laid out in the pixels of the snip: floor
plans, piping with equipment and pipe labels, dense schedules and sections,
with walls, grids, circles, dimension strips and their ticks, and labels at
0, 30, 45, 90 and 270 degrees in white, yellow, cyan, green and red.

A scene lists its texts, its plain geometry, and its marks: lone circles,
dimension ticks, valve and level symbols, the geometry a reader must not
take for text. Nothing here knows LibreCAD's window; cad_screen.py turns a
scene into drawings and the drawings into a snip and its truth.
"""

import math

import cad_words as words
from stroke_fonts import stroke_font

WHITE, RED, YELLOW, GREEN, CYAN, BLUE, MAGENTA, GREY = 7, 1, 2, 3, 4, 5, 6, 8
TEXT_COLOURS = [WHITE, WHITE, YELLOW, CYAN, GREEN, RED]
LATIN_FONTS = ["romand", "romanc", "romant", "romanp", "OpenGostTypeA-Regular",
               "OpenGostTypeB-Regular"]
GOST_FONTS = ["OpenGostTypeA-Regular", "OpenGostTypeB-Regular"]
JAPANESE_FONT = "unicode"


def text_frame(angle):
    """Reading direction and the glyphs' up direction in pixels (y down)."""
    a = math.radians(angle)
    return (math.cos(a), -math.sin(a)), (-math.sin(a), -math.cos(a))


def text_corners(text, font, height, angle, x, y):
    """Corners of a text's layout box, from its baseline start (x, y)."""
    width, top, depth = stroke_font(font).extent(text, height)
    (ux, uy), (vx, vy) = text_frame(angle)
    return [(x + vx * top, y + vy * top), (x + ux * width + vx * top, y + uy * width + vy * top),
            (x + ux * width - vx * depth, y + uy * width - vy * depth),
            (x - vx * depth, y - vy * depth)]


class Scene:
    def __init__(self, rng, width, height):
        self.rng = rng
        self.width, self.height = width, height
        self.texts, self.lines, self.circles, self.arcs, self.marks = [], [], [], [], []
        self.taken = []
        # Lines no text may cross: pipes, walls, grid and level lines.
        self.clear_of = []
        self.latin_font = rng.choice(LATIN_FONTS + [JAPANESE_FONT] * 2)
        self.used = set()

    def pick(self, choices):
        """A choice not yet drawn in this scene, while there is one."""
        fresh = [choice for choice in choices if choice not in self.used]
        choice = self.rng.choice(fresh or choices)
        self.used.add(choice)
        return choice

    def font_for(self, text):
        """The scene's Latin font for ASCII; the Roman fonts draw other
        characters as placeholders, so marks go to GOST or unicode."""
        if text.isascii() or (self.latin_font in GOST_FONTS and
                              stroke_font(self.latin_font).covers(text)):
            return self.latin_font
        if "φ" in text:
            return self.rng.choice(GOST_FONTS)
        return JAPANESE_FONT

    def free(self, box, spacing, inside=None, lines=True):
        x0, y0, x1, y1 = box
        bx0, by0, bx1, by1 = inside or (4, 4, self.width - 4, self.height - 4)
        if x0 < bx0 or y0 < by0 or x1 > bx1 or y1 > by1:
            return False
        if lines and any(crosses(segment, box) for segment in self.clear_of):
            return False
        return all(x1 + spacing <= b[0] or x0 - spacing >= b[2] or y1 + spacing <= b[1]
                   or y0 - spacing >= b[3] for b in self.taken)

    def text(self, text, height, x, y, colour, angle=0, anchor="baseline", spacing=4,
             font=None, inside=None):
        """Adds a text if it fits, anchored at its baseline start, or by its
        box's centre ("centre"); returns its bounds or None."""
        font = font or self.font_for(text)
        if not stroke_font(font).covers(text):
            return None
        corners = text_corners(text, font, height, angle, 0, 0)
        if anchor == "centre":
            cx = sum(p[0] for p in corners) / 4
            cy = sum(p[1] for p in corners) / 4
            x, y = x - cx, y - cy
        corners = [(px + x, py + y) for px, py in corners]
        # Strokes run a little past the layout box; keep room for them.
        box = (min(p[0] for p in corners) - 2, min(p[1] for p in corners) - 2,
               max(p[0] for p in corners) + 2, max(p[1] for p in corners) + 2)
        if not self.free(box, spacing, inside):
            return None
        self.taken.append(box)
        self.texts.append({"text": text, "font": font, "height": height, "angle": angle,
                           "x": x, "y": y, "colour": colour})
        return box

    def line(self, x0, y0, x1, y1, colour, linetype="CONTINUOUS", keep_clear=False):
        self.lines.append((x0, y0, x1, y1, colour, linetype))
        if keep_clear:
            self.clear_of.append((x0, y0, x1, y1))

    def mark(self, kind, colour, lines=(), circles=(), clear=False):
        """Geometry a reader must not take for text, kept out of the texts' way
        (and off the lines, when clear)."""
        points = [(x, y) for x0, y0, x1, y1 in lines for x, y in ((x0, y0), (x1, y1))]
        points += [(cx + dx * r, cy + dy * r) for cx, cy, r in circles
                   for dx, dy in ((-1, -1), (1, 1))]
        box = (min(p[0] for p in points) - 1, min(p[1] for p in points) - 1,
               max(p[0] for p in points) + 1, max(p[1] for p in points) + 1)
        if not self.free(box, 3, lines=clear):
            return False
        self.taken.append(box)
        self.marks.append({"kind": kind, "colour": colour, "lines": list(lines),
                           "circles": list(circles)})
        return True

    def lone_circles(self, count, colour, radii=(3, 9)):
        for _ in range(count):
            r = self.rng.randrange(*radii)
            for _ in range(30):
                cx = self.rng.randrange(10, self.width - 10)
                cy = self.rng.randrange(10, self.height - 10)
                if self.mark("circle", colour, circles=[(cx, cy, r)], clear=True):
                    break


def crosses(segment, box):
    """Whether a segment runs through a box."""
    x0, y0, x1, y1 = segment
    bx0, by0, bx1, by1 = box
    return clip((x0 - bx0, y0 - by0), (x1 - bx0, y1 - by0), bx1 - bx0, by1 - by0) is not None


def dimension_text(rng, pixels, scale):
    value = int(round(pixels * scale / 50.0)) * 50
    return f"{value:,}" if value >= 1000 and rng.random() < 0.8 else str(value)


def dimension_strip(scene, points, fixed, colour, text_colour, height, vertical=False,
                    scale=None):
    """A chain of dimensions along x (or y when vertical) at fixed, with an
    extension tick at every point and the distance above each span."""
    rng = scene.rng
    scale = scale or rng.choice([10, 15, 20, 25])
    style = rng.choice(["slash", "slash", "dot", "arrow"])
    first, last = points[0], points[-1]
    if vertical:
        scene.line(fixed, first, fixed, last, colour, keep_clear=True)
    else:
        scene.line(first, fixed, last, fixed, colour, keep_clear=True)
    for at in points:
        tick = [(0, -6, 0, 6)]
        circles = []
        if style == "slash":
            tick.append((-4, 4, 4, -4))
        elif style == "dot":
            circles.append((0, 0, 1.5))
        lines = [(fixed + b, at + a, fixed + d, at + c) if vertical else
                 (at + a, fixed + b, at + c, fixed + d) for a, b, c, d in tick]
        circles = [(fixed, at, r) if vertical else (at, fixed, r) for _, _, r in circles]
        scene.mark("tick", colour, lines=lines, circles=circles)
    for a, b in zip(points, points[1:]):
        text = dimension_text(rng, b - a, scale)
        if vertical:
            # Read upwards, standing left of the line.
            scene.text(text, height, fixed - 4 - height * 0.6, (a + b) / 2, text_colour, 90,
                       anchor="centre", spacing=2)
        else:
            scene.text(text, height, (a + b) / 2, fixed - 4 - height * 0.6, text_colour,
                       anchor="centre", spacing=2)
    # The strip's band stays clear of later texts and pipes.
    reach = height * 1.6 + 8
    scene.taken.append((fixed - reach, first - 8, fixed + 8, last + 8) if vertical else
                       (first - 8, fixed - reach, last + 8, fixed + 8))


def grid_lines(scene, xs, ys, colour, bubble_colour, height):
    """Dash-dot grid lines with their labelled bubbles at the top and left."""
    rng = scene.rng
    labels = list(words.GRID_LABELS)
    rng.shuffle(labels)
    radius = max(10, int(height * 1.2))
    for x in xs:
        if scene.text(labels.pop(), height, x, radius + 6, bubble_colour, anchor="centre"):
            scene.circles.append((x, radius + 6, radius, bubble_colour))
            scene.taken.append((x - radius - 1, 5, x + radius + 1, 2 * radius + 7))
    for y in ys:
        if scene.text(labels.pop(), height, radius + 6, y, bubble_colour, anchor="centre"):
            scene.circles.append((radius + 6, y, radius, bubble_colour))
            scene.taken.append((5, y - radius - 1, 2 * radius + 7, y + radius + 1))
    for x in xs:
        scene.line(x, 2 * radius + 6, x, scene.height, colour, "CENTER", keep_clear=True)
    for y in ys:
        scene.line(2 * radius + 6, y, scene.width, y, colour, "CENTER", keep_clear=True)


def floor_plan(scene):
    rng = scene.rng
    w, h = scene.width, scene.height
    wall = rng.choice([WHITE, YELLOW, WHITE])
    xs = list(range(rng.randrange(90, 130), w - 40, rng.randrange(170, 260)))
    ys = list(range(rng.randrange(110, 150), h - 30, rng.randrange(150, 220)))
    bubble_height = rng.randrange(10, 15)
    grid_lines(scene, xs, ys, rng.choice([RED, GREY, MAGENTA]), rng.choice([WHITE, CYAN]),
               bubble_height)
    if len(xs) > 1:
        dimension_strip(scene, xs, ys[0] - rng.randrange(36, 50), GREEN,
                        rng.choice([GREEN, WHITE, CYAN]), rng.randrange(10, 15))
    half = rng.randrange(3, 6)
    for x in xs:
        for offset in (-half, half):
            scene.line(x + offset, ys[0] - half, x + offset, h, wall, keep_clear=True)
    for y in ys:
        for offset in (-half, half):
            scene.line(xs[0] - half, y + offset, w, y + offset, wall, keep_clear=True)
    # Doors: a leaf and its swing in a few rooms.
    for x0, x1 in zip(xs, xs[1:]):
        for y in ys[1:]:
            if rng.random() < 0.5:
                at = rng.randrange(x0 + 20, max(x0 + 21, x1 - 60))
                leaf = rng.randrange(24, 40)
                scene.line(at, y - half, at, y - half - leaf, wall)
                scene.arcs.append((at, y - half, leaf, 0, 90, wall))
    names = words.ROOM_NAMES + words.ROOM_LATIN
    room_colour = rng.choice([WHITE, YELLOW, CYAN])
    for x0, x1 in zip(xs, xs[1:] + [w]):
        for y0, y1 in zip(ys, ys[1:] + [h]):
            if x1 - x0 < 80 or y1 - y0 < 50:
                continue
            height = rng.randrange(12, 25)
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            room = (x0 + half + 3, y0 + half + 3, x1 - half - 3, y1 - half - 3)
            box = scene.text(scene.pick(names), height, cx, cy, room_colour, anchor="centre",
                             inside=room)
            if box and rng.random() < 0.6:
                extra = rng.choice([f"{rng.randrange(80, 480) / 10:.1f}m²"] +
                                   words.LEVEL_LABELS)
                scene.text(extra, max(10, height - rng.randrange(3, 8)), cx,
                           box[3] + height * 0.6, rng.choice([WHITE, GREEN, CYAN]),
                           anchor="centre", inside=room)
    # Labels along the walls, turned to read up or down.
    for _ in range(rng.randrange(1, 3)):
        x = rng.choice(xs)
        angle = rng.choice([90, 270])
        text = scene.pick(words.NOTE_LINES + words.LATIN_NOTES)
        height = rng.randrange(10, 16)
        side = -1 if angle == 90 else 1
        scene.text(text, height, x + side * (half + 4 + height * 0.7),
                   rng.randrange(ys[0] + 40, h - 40), rng.choice(TEXT_COLOURS), angle,
                   anchor="centre")
    scene.lone_circles(rng.randrange(2, 6), rng.choice([CYAN, RED, WHITE, GREEN]))


def valve(scene, x, y, colour, angle):
    """A gate valve's bow tie on a pipe."""
    (ux, uy), (vx, vy) = text_frame(angle)
    s = 6
    a = (x - ux * s + vx * s * 0.7, y - uy * s + vy * s * 0.7)
    b = (x - ux * s - vx * s * 0.7, y - uy * s - vy * s * 0.7)
    c = (x + ux * s + vx * s * 0.7, y + uy * s + vy * s * 0.7)
    d = (x + ux * s - vx * s * 0.7, y + uy * s - vy * s * 0.7)
    scene.mark("valve", colour, lines=[(*a, *b), (*b, *c), (*c, *d), (*d, *a)])


def piping(scene):
    rng = scene.rng
    w, h = scene.width, scene.height
    if rng.random() < 0.5:
        y = h - rng.randrange(20, 40)
        points = [rng.randrange(20, 60)]
        while points[-1] < w - 160:
            points.append(points[-1] + rng.randrange(80, 200))
        dimension_strip(scene, points, y, GREEN, rng.choice([GREEN, WHITE]),
                        rng.randrange(10, 14))
    for _ in range(rng.randrange(4, 9)):
        colour = rng.choice([CYAN, GREEN, YELLOW, RED, MAGENTA, WHITE])
        angle = rng.choice([0, 0, 0, 90, 30, 45, 270])
        text = scene.pick(words.PIPE_LABELS + words.LATIN_NOTES + words.GOST_NOTES)
        height = rng.randrange(11, 21)
        (ux, uy), (vx, vy) = text_frame(angle)
        for _ in range(40):
            x, y = rng.randrange(20, w - 20), rng.randrange(20, h - 20)
            # The label stands on the pipe's upper side, a little above it.
            length = max(w, h) * 2
            pipe = clip((x - ux * length, y - uy * length), (x + ux * length, y + uy * length),
                        w, h)
            if any(crosses(pipe, box) for box in scene.taken):
                continue
            if scene.text(text, height, x + vx * 5, y + vy * 5, colour, angle % 360):
                scene.line(*pipe, colour, keep_clear=True)
                if rng.random() < 0.6:
                    width, _, _ = stroke_font(scene.font_for(text)).extent(text, height)
                    along = width + rng.randrange(25, 60)
                    valve(scene, x + ux * along, y + uy * along, colour, angle)
                break
    for _ in range(rng.randrange(2, 5)):
        text = scene.pick(words.EQUIPMENT_LABELS)
        height = rng.randrange(12, 23)
        colour = rng.choice(TEXT_COLOURS)
        x, y = rng.randrange(20, w - 150), rng.randrange(40, h - 20)
        pad = rng.randrange(5, 12)
        corners = text_corners(text, scene.font_for(text), height, 0, x, y)
        outline = (corners[0][0] - pad - 2, corners[0][1] - pad - 2, corners[2][0] + pad + 2,
                   corners[2][1] + pad + 2)
        # The label's box must not run through other labels or pipes.
        if not scene.free(outline, 2):
            continue
        box = scene.text(text, height, x, y, colour)
        if box:
            x0, y0, x1, y1 = box[0] - pad, box[1] - pad, box[2] + pad, box[3] + pad
            outline = rng.choice([WHITE, YELLOW, GREY])
            for a, b, c, d in ((x0, y0, x1, y0), (x1, y0, x1, y1), (x1, y1, x0, y1),
                               (x0, y1, x0, y0)):
                scene.line(a, b, c, d, outline)
            scene.taken.append((x0, y0, x1, y1))
    scene.lone_circles(rng.randrange(2, 5), rng.choice([CYAN, YELLOW, WHITE]), (4, 12))


def clip(start, end, w, h):
    """The part of a segment inside (0, 0)-(w, h), or None (Liang-Barsky)."""
    (x0, y0), (x1, y1) = start, end
    dx, dy = x1 - x0, y1 - y0
    low, high = 0.0, 1.0
    for p, q in ((-dx, x0), (dx, w - x0), (-dy, y0), (dy, h - y0)):
        if p == 0:
            if q < 0:
                return None
            continue
        t = q / p
        if p < 0:
            low = max(low, t)
        else:
            high = min(high, t)
    if low > high:
        return None
    return (x0 + dx * low, y0 + dy * low, x0 + dx * high, y0 + dy * high)


def schedule(scene):
    rng = scene.rng
    height = rng.randrange(10, 14)
    columns = rng.randrange(4, len(words.SCHEDULE_HEADS) + 1)
    rows = rng.randrange(4, 9)
    text_colour = rng.choice([WHITE, WHITE, YELLOW, CYAN])
    rule = rng.choice([YELLOW, GREEN, WHITE, GREY])
    cells = [words.SCHEDULE_HEADS[:columns]]
    for row in range(1, rows):
        code = rng.choice(["P", "F", "AC", "EF", "T", "H"]) + f"-{row}"
        full = [code, scene.pick(words.SCHEDULE_NAMES), scene.pick(words.SCHEDULE_RATINGS),
                scene.pick(words.SCHEDULE_SUPPLY), scene.pick(words.SCHEDULE_PLACES),
                scene.pick(words.SCHEDULE_REMARKS)]
        cells.append(full[:columns])
    pad = rng.randrange(5, 9)
    widths = [max(stroke_font(scene.font_for(row[c])).extent(row[c], height)[0]
                  for row in cells) + 2 * pad + 4 for c in range(columns)]
    row_height = int(height * 1.6) + rng.randrange(2, 7)
    left = rng.randrange(10, 30)
    top = rng.randrange(44, 60)
    total = sum(widths)
    if left + total > scene.width - 10:
        widths = widths[:-1]
        cells = [row[:-1] for row in cells]
        total = sum(widths)
    bottom = top + row_height * len(cells)
    title = rng.choice(["機器表", "EQUIPMENT SCHEDULE", "ポンプ類 一覧", "FAN SCHEDULE",
                        "換気設備 一覧"])
    scene.text(title, height + rng.randrange(2, 8), left, top - 12, text_colour)
    for index in range(len(cells) + 1):
        y = top + index * row_height
        scene.line(left, y, left + total, y, rule)
    x = left
    for wdt in widths + [0]:
        scene.line(x, top, x, bottom, rule)
        x += wdt
    for r, row in enumerate(cells):
        x = left
        for c, text in enumerate(row):
            y = top + r * row_height + (row_height + height) / 2
            if text == "○":
                scene.text(text, height, x + widths[c] / 2, y - height / 2, text_colour,
                           anchor="centre", spacing=0)
            else:
                scene.text(text, height, x + pad, y, text_colour, spacing=0)
            x += widths[c]
    scene.taken.append((left, top, left + total, bottom))
    # The snip holds the table and a little of the ground around it.
    scene.width = min(scene.width, int(left + total + rng.randrange(20, 90)))
    scene.height = min(scene.height, int(bottom + rng.randrange(20, 70)))
    scene.lone_circles(rng.randrange(0, 3), rng.choice([CYAN, RED]))


def section(scene):
    rng = scene.rng
    w, h = scene.width, scene.height
    level_colour = rng.choice([WHITE, YELLOW])
    levels = sorted(rng.sample(range(50, h - 60, 10), rng.randrange(2, 5)))
    left = rng.randrange(90, 140)
    height = rng.randrange(10, 16)
    for y in levels:
        scene.line(left, y, w - 10, y, level_colour, keep_clear=True)
        # The level mark, a small triangle standing on the line, and its level.
        tx = left + rng.randrange(20, 60)
        s = rng.randrange(5, 8)
        scene.mark("level", level_colour, lines=[(tx - s, y - s, tx + s, y - s),
                                                  (tx + s, y - s, tx, y), (tx, y, tx - s, y - s)])
        scene.text(scene.pick(words.LEVEL_LABELS), height, tx + s + 6, y - 4 - height * 0.3,
                   rng.choice([WHITE, CYAN, GREEN]), spacing=0)
    # Storey heights along the left, read upwards.
    x = left - rng.randrange(30, 45)
    dimension_strip(scene, levels, x, GREEN, rng.choice([GREEN, WHITE]),
                    rng.randrange(10, 15), vertical=True)
    for y0, y1 in zip(levels, levels[1:]):
        if y1 - y0 > 40:
            scene.text(scene.pick(words.ROOM_NAMES + words.ROOM_LATIN), rng.randrange(12, 22),
                       (left + w) / 2 + rng.randrange(-80, 80), (y0 + y1) / 2,
                       rng.choice(TEXT_COLOURS), anchor="centre")
    title = scene.pick(words.SHEET_TITLES)
    title_height = rng.randrange(16, 31)
    box = scene.text(title, title_height, rng.randrange(left, max(left + 1, w - 300)),
                     h - rng.randrange(30, 45), WHITE)
    if box:
        scene.line(box[0], box[3] + 3, box[2], box[3] + 3, WHITE)
        scene.line(box[0], box[3] + 6, box[2], box[3] + 6, WHITE)
        sub = rng.choice(["SCALE 1:30", "SCALE 1:250", "N.T.S.", "S=1:60"])
        if sub != title:
            scene.text(sub, max(10, title_height // 2), box[2] + 16, box[3] - 2, WHITE)
    for _ in range(rng.randrange(2, 5)):
        angle = rng.choice([0, 30, 45, 90, 270])
        scene.text(scene.pick(words.NOTE_LINES + words.LATIN_NOTES), rng.randrange(11, 18),
                   rng.randrange(left + 40, w - 60), rng.randrange(60, h - 60),
                   rng.choice(TEXT_COLOURS), angle, anchor="centre")
    scene.lone_circles(rng.randrange(1, 4), rng.choice([WHITE, CYAN, RED]))


SCENES = [floor_plan, piping, schedule, section]


def make_scene(rng, number):
    """The number-th scene: floor plans, piping, schedules and sections in turn."""
    width, height = rng.randrange(480, 820), rng.randrange(300, 560)
    scene = Scene(rng, width, height)
    SCENES[number % len(SCENES)](scene)
    return scene
