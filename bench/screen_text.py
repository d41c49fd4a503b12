"""One line of text drawn through FreeType as screens draw it, in three looks:

  smooth     grey anti-aliasing;
  mono       no smoothing at all, hinted to whole pixels (bitmap strikes
             used where the font has them), as CAD programs and old UI fonts;
  cleartype  subpixel rendering in horizontal RGB stripes through FreeType's
             LCD filter: coloured fringes on the stems, as Windows draws its
             screens; blended with a gamma, which keeps the fringes as
             strong as Windows shows them.

The fonts are the free Japanese fonts of Debian named in FONTS; the ones kept
for outside checks are never listed here.
"""

import functools
import os

import freetype
import numpy
from fontTools.ttLib import TTCollection, TTFont
from PIL import Image

NOTO = "/usr/share/fonts/opentype/noto/"
OPEN = "/usr/share/fonts/opentype/"
TRUE = "/usr/share/fonts/truetype/"
# name: (file, collection index)
FONTS = {
    "noto_sans": (NOTO + "NotoSansCJK-Regular.ttc", 0),
    "noto_serif": (NOTO + "NotoSerifCJK-Regular.ttc", 0),
    "ipa_gothic": (OPEN + "ipafont-gothic/ipag.ttf", 0),
    "ipa_mincho": (OPEN + "ipafont-mincho/ipam.ttf", 0),
    "ipa_pgothic": (OPEN + "ipafont-gothic/ipagp.ttf", 0),
    "ipamj_mincho": (TRUE + "ipamj/ipamjm.ttf", 0),
    "hanazono_mincho": (TRUE + "hanazono/HanaMinA.ttf", 0),
    "maruberi": (TRUE + "motoya-l-maruberi/MTLmr3m.ttf", 0),
    "klee_one": (TRUE + "klee/KleeOne-Regular.ttf", 0),
    "dotgothic16": (TRUE + "dotgothic16/DotGothic16-Regular.ttf", 0),
    "vl_pgothic": (TRUE + "vlgothic/VL-PGothic-Regular.ttf", 0),
    "sawarabi_gothic": (TRUE + "sawarabi-gothic/sawarabi-gothic-medium.ttf", 0),
    "sawarabi_mincho": (TRUE + "sawarabi-mincho/sawarabi-mincho-medium.ttf", 0),
    "mplus1": (OPEN + "mplus/Mplus1-Regular.otf", 0),
    "takao_pgothic": (TRUE + "takao-gothic/TakaoPGothic.ttf", 0),
}
LOOKS = ["smooth", "mono", "cleartype"]
# Blending gamma of the cleartype look; the others blend as most programs do.
CLEARTYPE_GAMMA = 1.4


def font_file(name):
    return os.path.basename(FONTS[name][0])


@functools.lru_cache(maxsize=None)
def covered(name):
    path, index = FONTS[name]
    font = TTCollection(path).fonts[index] if path.endswith(".ttc") else TTFont(path, lazy=True)
    return frozenset(chr(code) for code in font.getBestCmap())


@functools.lru_cache(maxsize=None)
def draws(name, char):
    """Whether the font has a glyph for char that draws something: some map
    characters to empty glyphs."""
    if char == " ":
        return True
    if char not in covered(name):
        return False
    font = face(name)
    font.load_char(char, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_BITMAP)
    return font.glyph.outline.n_points > 0


def covers(name, text):
    return all(draws(name, char) for char in text)


@functools.lru_cache(maxsize=None)
def face(name):
    path, index = FONTS[name]
    return freetype.Face(path, index)


@functools.lru_cache(maxsize=256)
def render(text, name, size, look):
    """Coverage of the line, rows by columns by subpixels (three for
    cleartype, one otherwise, 0 to 1), and the baseline's row."""
    font = face(name)
    font.set_pixel_sizes(0, size)
    if look == "cleartype":
        freetype.FT_Library_SetLcdFilter(freetype.get_handle(), freetype.FT_LCD_FILTER_DEFAULT)
        flags = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_LCD | freetype.FT_LOAD_NO_BITMAP
        sub = 3
    elif look == "mono":
        flags = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_MONOCHROME
        sub = 1
    else:
        flags = (freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_NORMAL |
                 freetype.FT_LOAD_NO_BITMAP)
        sub = 1
    ascender = font.size.ascender >> 6
    descender = -(font.size.descender >> 6)
    glyphs = []
    pen = 0
    for char in text:
        font.load_char(char, flags)
        slot = font.glyph
        bitmap = slot.bitmap
        rows, width, pitch = bitmap.rows, bitmap.width, bitmap.pitch
        if rows and width:
            buffer = numpy.array(bitmap.buffer, dtype=numpy.uint8).reshape(rows, pitch)
            if look == "mono":
                bits = numpy.unpackbits(buffer, axis=1)[:, :width]
                cover = bits.astype(numpy.float32)
            else:
                cover = buffer[:, :width].astype(numpy.float32) / 255.0
            glyphs.append((pen // 64 + slot.bitmap_left, slot.bitmap_top, cover))
        pen += slot.advance.x
    top = max([ascender] + [t for _, t, _ in glyphs])
    bottom = max([descender] + [c.shape[0] - t for _, t, c in glyphs])
    right = max([pen // 64 + 1] + [x + c.shape[1] // sub for x, _, c in glyphs])
    left = min([0] + [x for x, _, _ in glyphs])
    canvas = numpy.zeros((top + bottom, (right - left + 1) * sub), numpy.float32)
    for x, t, cover in glyphs:
        y0, x0 = top - t, (x - left) * sub
        area = canvas[y0:y0 + cover.shape[0], x0:x0 + cover.shape[1]]
        numpy.maximum(area, cover[:area.shape[0], :area.shape[1]], out=area)
    return canvas.reshape(canvas.shape[0], -1, sub), top


def draw(image, text, name, size, look, xy, ink):
    """Draws the line onto the RGB image with its coverage's top left at xy;
    returns the ink's box (left, top, right, bottom) on the image, or None
    when nothing was drawn."""
    cover, _ = render(text, name, size, look)
    height, width, sub = cover.shape
    x, y = xy
    pixels = numpy.asarray(image, dtype=numpy.float32).copy()
    region = pixels[y:y + height, x:x + width]
    cover = cover[:region.shape[0], :region.shape[1]]
    alpha = cover if sub == 3 else numpy.repeat(cover, 3, axis=2)
    gamma = CLEARTYPE_GAMMA if look == "cleartype" else 1.0
    ground = (region / 255.0) ** gamma
    colour = (numpy.array(ink, numpy.float32) / 255.0) ** gamma
    region[:] = ((ground * (1 - alpha) + colour * alpha) ** (1 / gamma)) * 255.0
    image.paste(Image.fromarray(numpy.clip(pixels + 0.5, 0, 255).astype(numpy.uint8)))
    rows = numpy.nonzero(cover.max(axis=(1, 2)) > 0)[0]
    columns = numpy.nonzero(cover.max(axis=(0, 2)) > 0)[0]
    if len(rows) == 0:
        return None
    return (x + int(columns[0]), y + int(rows[0]), x + int(columns[-1]) + 1,
            y + int(rows[-1]) + 1)


def extent(text, name, size, look="smooth"):
    """Width and height of the line's coverage."""
    cover, _ = render(text, name, size, look)
    return cover.shape[1], cover.shape[0]
