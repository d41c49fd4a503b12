"""LibreCAD's stroke fonts (.lff): which characters each draws and how wide a
text comes out, so that scenes can be laid out before LibreCAD draws them.

A glyph is a list of strokes in units where the capital height is 9; LibreCAD
places each letter after the last one's right edge plus the font's letter
spacing, and advances the word spacing on a space.
"""

import functools
import re

FONT_DIR = "/usr/share/librecad/fonts/"
# The fonts kept for outside checks: never drawn by the benchmark.
KEPT_APART = {"kst32b", "kochigothic", "kochimincho", "standard", "romans", "iso", "iso3098",
              "iso3098_i", "simplex"}
CAP_HEIGHT = 9.0


class StrokeFont:
    def __init__(self, name):
        if name.lower() in KEPT_APART:
            raise ValueError(f"{name} is kept apart from the benchmark")
        self.name = name
        self.letter_spacing = 3.0
        self.word_spacing = 6.75
        strokes = {}
        current = None
        with open(FONT_DIR + name + ".lff", encoding="utf-8") as source:
            for raw in source:
                line = raw.strip()
                header = re.match(r"#\s*(LetterSpacing|WordSpacing):\s*([\d.]+)", line)
                if header:
                    value = float(header.group(2))
                    if header.group(1) == "LetterSpacing":
                        self.letter_spacing = value
                    else:
                        self.word_spacing = value
                    continue
                glyph = re.match(r"\[#?([0-9A-Fa-f]{4,6})\]", line)
                if glyph:
                    current = chr(int(glyph.group(1), 16))
                    strokes[current] = []
                elif current is not None and line and not line.startswith("#"):
                    strokes[current].append(line)
        self.chars = set(strokes)
        self._strokes = strokes

    @functools.lru_cache(maxsize=None)
    def glyph_bounds(self, char):
        """Left, bottom, right, top of a glyph in font units (arcs taken by
        their end points)."""
        xs, ys = [], []
        for stroke in self._strokes.get(char, []):
            if stroke.startswith("C"):
                referenced = chr(int(stroke[1:], 16))
                if referenced != char and referenced in self._strokes:
                    left, bottom, right, top = self.glyph_bounds(referenced)
                    xs += [left, right]
                    ys += [bottom, top]
                continue
            for point in stroke.split(";"):
                parts = point.split(",")
                if len(parts) >= 2:
                    try:
                        xs.append(float(parts[0]))
                        ys.append(float(parts[1]))
                    except ValueError:
                        pass
        if not xs:
            return 0.0, 0.0, 0.0, 0.0
        return min(xs), min(ys), max(xs), max(ys)

    def covers(self, text):
        return all(char == " " or char in self.chars for char in text)

    def extent(self, text, height):
        """Width, top above the baseline and depth below it of text of that
        height, in drawing units."""
        scale = height / CAP_HEIGHT
        x = 0.0
        top, bottom = CAP_HEIGHT, 0.0
        for char in text:
            if char == " ":
                x += self.word_spacing
                continue
            _, low, right, high = self.glyph_bounds(char)
            x += right + self.letter_spacing
            top, bottom = max(top, high), min(bottom, low)
        if text and text[-1] != " ":
            x -= self.letter_spacing
        return x * scale, top * scale, -bottom * scale


@functools.lru_cache(maxsize=None)
def stroke_font(name):
    return StrokeFont(name)
