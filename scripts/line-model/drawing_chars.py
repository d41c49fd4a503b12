"""The characters drawings use that a line model must be able to write."""


def _span(first, last):
    return [chr(c) for c in range(ord(first), ord(last) + 1)]


# name: characters. The names head the character set report.
GROUPS = {
    "half-width katakana": _span("\uff61", "\uff9f"),
    "circled numbers": _span("①", "⑳"),
    "symbols": list("φ∅±²³°㎜㎡㎥×≦≧←→↑↓▲△●○◇◆□■※ΔΩμ"),
    "full-width digits": _span("０", "９"),
    "full-width letters": _span("Ａ", "Ｚ") + _span("ａ", "ｚ"),
    # Not in the list the line model was first checked for, but drawn with
    # full-width numbers and tags (ＧＬ＋５００, ３．５ｋＷ, （２）), and in
    # temperatures.
    "full-width signs": list("＋－．，：／（）％＝＃＆＊～"),
    "units": list("℃"),
}

# Kanji of the building words (vocabulary.BUILDING) that Tesseract's Japanese
# model lacks: framing, fittings and finishes (矩, 桝, 躯, 框, 竪 ...). They
# are added when the clean lines are trained, after the groups above.
BUILDING_KANJI = list("嵩庇斫框桝桟楔樫欅沓珪矩竪葺襖躯鋲鎹頬")
