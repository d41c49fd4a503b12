#!/usr/bin/python3
"""Makes the text of synthetic training lines, by class, from the drawing
vocabulary (vocabulary.py) and from the whole character set.

    make_lines.py MODEL.traineddata OUT.tsv [--count N] [--seed S] [--corpus DIR]
                  [--focus] [--clean] [--common] [--hard CONFUSIONS.tsv]

Writes one line a row, "class<TAB>text". The classes:
  plain       rooms, equipment, pipes and notes, with tags and numbers;
  dimension   sizes, levels, scales, angles and units;
  half_kana   half-width katakana words;
  full_width  tags, numbers and signs written full-width;
  symbols     marks and circled numbers before or after words and numbers;
  date        dates in the Western and the Japanese calendar;
  random      random characters of the model's set and the added ones, so
              that rare kanji keep their place;
and with --corpus (corpus.py's folder):
  prose       fragments of running text from Japanese manual pages;
  ui          menu, button and dialog words.
With --focus (and --corpus), lines for what the first model still confused:
  latin       half-width codes, revisions and numbers beside Japanese;
  widths      one line holding a code both half-width and full-width;
  marks       a table cell's marks alone (○, ◎, ×, △ ...);
  corpus_kana the corpus's katakana words written half-width.
With --clean (and --corpus), the focus classes and lines for the clean
drawing text still misread:
  building    structure, finish and fitting words with rarer kanji, with a
              size or a tag after some; a tenth are an area alone (3.5m²);
  kana_start  half-width katakana words that begin with kana read as signs,
              first in the line;
  rare_kanji  the building words whose kanji were added to the model for them
              (drawing_chars.BUILDING_KANJI), often, so that it learns them.
With --common (and --corpus), everyday text: mostly the corpus's running
text and messages, whose characters come as often as Japanese uses them, some
drawing words, dimensions and codes; lines that keep what the model knows of
common characters, and that show which characters it misreads
(confusions.py).
With --hard (and --corpus), the clean set's classes and
  hard        a piece of the corpus's text or a vocabulary entry holding a
              character confusions.py found misread, chosen by how often it
              was misread, or a character it was read as, so that the model
              learns to tell the two apart.
"""

import argparse
import random
import re
import string
import unicodedata
from collections import defaultdict
from pathlib import Path

import vocabulary as v
from charset_check import model_characters
from drawing_chars import BUILDING_KANJI, GROUPS

WORDS = v.ROOMS + v.EQUIPMENT + v.PIPES_DUCTS + v.NOTES + v.TITLE_BLOCK
# The building words that hold a kanji added to the model for them.
RARE = [word for word in v.BUILDING if set(word) & set(BUILDING_KANJI)]


def number(rng):
    return str(rng.choice([rng.randint(1, 99), rng.randint(100, 9999), rng.randint(10, 50) * 50]))


def decimal(rng):
    return f"{rng.randint(0, 99)}.{rng.randint(0, 9)}"


def tag(rng):
    return f"{rng.choice(v.TAGS)}-{rng.randint(1, 30)}{rng.choice(['', '', 'A', 'B'])}"


def dimension(rng):
    def n():
        return number(rng)

    return rng.choice([
        lambda: f"W{n()}×D{n()}×H{n()}", lambda: f"φ{n()}", lambda: f"∅{n()}",
        lambda: f"{n()}{rng.choice(v.UNITS)}", lambda: f"{decimal(rng)}{rng.choice(v.UNITS)}",
        lambda: f"±{decimal(rng)}", lambda: f"{rng.randint(1, 90)}°",
        lambda: f"S=1:{rng.choice([10, 20, 30, 60, 200, 300, 500])}",
        lambda: f"{rng.choice(['FL', 'GL', 'SL', 'CH', 'EL'])}{rng.choice('+-±')}{n()}",
        lambda: f"@{n()}", lambda: f"R{rng.randint(2, 60)}", lambda: f"t={rng.randint(1, 40)}",
        lambda: f"{n()}~{n()}", lambda: f"{rng.randint(1, 9)}/{rng.choice([100, 200, 50])}",
    ])()


def plain(rng):
    words = rng.sample(WORDS, rng.randint(1, 3))
    line = rng.choice([" ", "", "・", " "]).join(words)
    extra = rng.random()
    if extra < 0.3:
        line = f"{line} {tag(rng)}"
    elif extra < 0.5:
        line = f"{line} {dimension(rng)}"
    elif extra < 0.6:
        line = f"{tag(rng)} {line}"
    return line


def half_kana(rng):
    words = rng.sample(v.HALF_KANA, rng.randint(1, 2))
    line = rng.choice(["", " ", "･"]).join(words)
    extra = rng.random()
    if extra < 0.3:
        line = f"{line}{rng.randint(1, 12)}"
    elif extra < 0.5:
        line = f"{line} {tag(rng)}"
    elif extra < 0.7:
        line = f"{rng.choice(WORDS)} {line}"
    return line


def full_width(rng):
    part = rng.choice([tag, dimension, lambda r: f"({r.randint(1, 9)})", lambda r: number(r)])(rng)
    if rng.random() < 0.5:
        return f"{rng.choice(WORDS)} {v.full_width(part)}"
    return v.full_width(f"{part} {rng.choice([tag, dimension])(rng)}")


def symbols(rng):
    mark = rng.choice(v.SYMBOLS)
    body = rng.choice([rng.choice(WORDS), dimension(rng), tag(rng), number(rng)])
    return f"{mark}{rng.choice(['', ' '])}{body}" if rng.random() < 0.7 else f"{body}{mark}"


def date(rng):
    year, month, day = rng.randint(2000, 2035), rng.randint(1, 12), rng.randint(1, 28)
    era, era_year = ("令和", year - 2018) if year >= 2019 else ("平成", year - 1988)
    return rng.choice([
        f"{year}.{month:02d}.{day:02d}", f"{year}/{month}/{day}", f"{year}年{month}月{day}日",
        f"{era}{era_year}年{month}月{day}日", f"{'R' if era == '令和' else 'H'}{era_year}.{month}.{day}",
        f"{rng.choice(v.TITLE_BLOCK)} {year}.{month:02d}.{day:02d}",
    ])


def code(rng):
    """A made-up part, material or drawing code: letters and digits, half-width."""
    letters = "".join(rng.choice(string.ascii_uppercase) for _ in range(rng.randint(1, 4)))
    digits = str(rng.randint(1, 9999))
    return rng.choice([
        lambda: letters + digits, lambda: f"{letters}-{digits}", lambda: f"{letters} {digits}",
        lambda: f"{letters}{digits}{rng.choice(string.ascii_uppercase)}",
        lambda: f"{rng.choice(['No.', 'Ver.', 'Rev.', 'Fig.', 'Sht.', 'Type-', 'DWG-'])}"
                f"{rng.choice([digits, letters[0], f'{rng.randint(0, 9)}.{rng.randint(0, 9)}'])}",
        lambda: letters.capitalize() + rng.choice(string.ascii_lowercase) * rng.randint(0, 1),
    ])()


def latin(rng):
    parts = [code(rng) for _ in range(rng.randint(1, 2))]
    if rng.random() < 0.6:
        parts.insert(rng.randint(0, len(parts)), rng.choice(WORDS))
    if rng.random() < 0.3:
        parts.append(dimension(rng))
    return " ".join(parts)


def widths(rng):
    """The same kind of text drawn both ways, so that the width tells them apart."""
    first, second = code(rng), rng.choice([code, tag, number])(rng)
    if rng.random() < 0.5:
        first = v.full_width(first)
    else:
        second = v.full_width(second)
    return f"{first}{rng.choice([' ', ' ', '・', ''])}{second}"


def marks(rng):
    return rng.choice([" ", "  "]).join(rng.choice(v.TABLE_MARKS)
                                              for _ in range(rng.choices([1, 2, 3], [5, 2, 1])[0]))


HALF_KANA = {unicodedata.normalize("NFKC", chr(c)): chr(c) for c in range(0xFF61, 0xFFA0)}
VOICING = {"\u3099": "ﾞ", "\u309a": "ﾟ"}


def half_width_kana(word):
    """The katakana word written half-width (ガ as ｶﾞ), or None."""
    out = []
    for char in word:
        base, *rest = unicodedata.normalize("NFD", char)
        if base not in HALF_KANA or any(mark not in VOICING for mark in rest):
            return None
        out.append(HALF_KANA[base] + "".join(VOICING[mark] for mark in rest))
    return "".join(out)


def corpus_kana(rng, words):
    line = rng.choice(["", " ", "･"]).join(rng.sample(words, rng.randint(1, 2)))
    extra = rng.random()
    if extra < 0.25:
        line = f"{line}{rng.randint(1, 12)}"
    elif extra < 0.45:
        line = f"{rng.choice(WORDS)} {line}"
    elif extra < 0.6:
        line = f"{line} {rng.randint(1, 90)}°"
    return line


def building(rng):
    line = rng.choice(["", " ", "・"]).join(rng.sample(v.BUILDING, rng.randint(1, 2)))
    extra = rng.random()
    if extra < 0.25:
        line = f"{line} {dimension(rng)}"
    elif extra < 0.4:
        line = f"{line} {tag(rng)}"
    elif extra < 0.5:
        # An area or volume alone, as a room's label gives it under its name.
        line = f"{decimal(rng)}{rng.choice(['m²', 'm³', '㎡'])}"
    return line


def rare_kanji(rng):
    line = rng.choice(["", " ", "・"]).join(rng.sample(RARE, rng.randint(1, 2)))
    if rng.random() < 0.3:
        line = f"{rng.choice(WORDS)}{rng.choice(['', ' '])}{line}"
    return line


def kana_start(rng):
    line = rng.choice(v.HALF_KANA_START)
    roll = rng.random()
    if roll < 0.4:
        line = f"{line}{rng.choice(['', ' '])}{rng.choice(WORDS + v.BUILDING)}"
    elif roll < 0.6:
        line = f"{line}{rng.choice(['', '･', ' '])}{rng.choice(v.HALF_KANA + v.HALF_KANA_START)}"
    elif roll < 0.8:
        line = f"{line} {rng.choice([tag, dimension, number])(rng)}"
    return line


# A character counts as hard when at least this share of the times it was
# seen it was misread, and at least twice. ASCII marks that drawings do not
# write (the manual pages' quotes and underscores) are left to the other
# classes.
HARD_SHARE = 0.1
HARD_COUNT = 2
# The share is taken over a few more sightings than were made, so that a
# character seen twice and misread twice weighs less than one misread 20
# times in 20; a character others were read as weighs half of theirs.
SIGHTINGS_ADDED = 3
PARTNER_WEIGHT = 0.5
NOT_DRAWN = set("`'\"_^[]<>;\\|{}")
# A hard character held by fewer texts than this is also set in made-up
# ones: marks and units beside numbers and words.
FEW_TEXTS = 50


def hard_characters(path, charset):
    """The characters misread often (confusions.py's table) and those they
    were read as, each with its weight: about the share of the times it was
    misread, or read in another's place. Only characters of the set."""
    weights = {}
    for row in Path(path).read_text(encoding="utf-8").splitlines():
        char, seen, misread, read_as = (row.split("\t") + [""])[:4]
        if int(misread) < HARD_COUNT or int(misread) < HARD_SHARE * int(seen):
            continue
        share = min(int(misread) / (int(seen) + SIGHTINGS_ADDED), 1)
        weights[char] = max(weights.get(char, 0), share)
        for entry in read_as.split():
            other, _, times = entry.rpartition(":")
            partner = PARTNER_WEIGHT * share * int(times) / int(misread)
            if other and partner > weights.get(other, 0):
                weights[other] = partner
    return {char: weight for char, weight in weights.items()
            if char in charset and char not in NOT_DRAWN}


class HardText:
    """Pieces of text around a hard character: from the corpus, cut to the
    length of a drawing's label, or a vocabulary entry whole; a character
    few texts hold is also set beside numbers and words."""

    def __init__(self, weights, texts, words, charset):
        drawable = set(charset) | {" "}
        self.holding = defaultdict(list)
        for text in texts + words:
            if set(text) <= drawable:
                for char in set(text) & weights.keys():
                    self.holding[char].append(text)
        self.chars = sorted(weights)
        self.weights = [weights[char] for char in self.chars]
        self.words = set(words)

    def made_up(self, rng, char):
        units = [unit for unit in v.UNITS if char in unit]
        if units:
            return f"{rng.choice([number, decimal])(rng)}{rng.choice(units)}"
        return rng.choice([
            lambda: f"{char}{number(rng)}", lambda: f"{number(rng)}{char}",
            lambda: f"{char}{rng.choice(['', ' '])}{rng.choice(WORDS)}",
            lambda: f"{rng.choice(WORDS)}{rng.choice(['', ' '])}{char}",
            lambda: f"{dimension(rng)} {char}{rng.randint(1, 9)}",
        ])()

    def __call__(self, rng):
        char = rng.choices(self.chars, self.weights)[0]
        texts = self.holding[char]
        if len(texts) < FEW_TEXTS and rng.random() < 1 - len(texts) / FEW_TEXTS:
            return self.made_up(rng, char)
        text = rng.choice(texts)
        if text in self.words:
            return text
        at = rng.choice([i for i, c in enumerate(text) if c == char])
        length = rng.randint(2, 12)
        start = max(0, min(at - rng.randrange(length), len(text) - length))
        return text[start:start + length].strip() or char


def random_chars(rng, charset):
    return "".join(rng.choice(charset) for _ in range(rng.randint(3, 12)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("model")
    parser.add_argument("out")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--corpus")
    parser.add_argument("--focus", action="store_true")
    parser.add_argument("--clean", action="store_true")
    parser.add_argument("--common", action="store_true")
    parser.add_argument("--hard")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    added = [char for chars in GROUPS.values() for char in chars]
    # The set's own entries that are one printable character: not its special
    # entries (NULL, Joined, |Broken|), not a space.
    charset = sorted({c for c in model_characters(args.model) if len(c) == 1 and c.isprintable()
                      and not c.isspace()} | set(added))
    classes = {
        "plain": plain, "dimension": dimension, "half_kana": half_kana,
        "full_width": full_width, "symbols": symbols, "date": date,
        "random": lambda r: random_chars(r, charset),
    }
    # Plain lines most, as drawings hold most; each other class a fair share.
    weights = {"plain": 4, "dimension": 2, "half_kana": 2, "full_width": 2, "symbols": 2,
               "date": 1, "random": 2}
    if args.corpus:
        for name in ("prose", "ui"):
            texts = Path(args.corpus, f"{name}.txt").read_text(encoding="utf-8").split("\n")
            texts = [text for text in texts if text]
            classes[name] = lambda r, texts=texts: r.choice(texts)
        weights.update(prose=4, ui=3)
    if args.focus or args.clean or args.hard:
        found = set()
        for name in ("prose", "ui"):
            text = Path(args.corpus, f"{name}.txt").read_text(encoding="utf-8")
            found.update(re.findall("[ァ-ヺー]{2,8}", text))
        kana = sorted(filter(None, map(half_width_kana, found)))
        classes.update(latin=latin, widths=widths, marks=marks,
                       corpus_kana=lambda r: corpus_kana(r, kana))
        weights.update(plain=3, dimension=1, half_kana=1, full_width=2, symbols=1, date=1,
                       random=1, prose=2, ui=2, latin=4, widths=3, marks=2, corpus_kana=3)
    if args.clean or args.hard:
        classes.update(building=building, kana_start=kana_start, rare_kanji=rare_kanji)
        weights.update(plain=3, dimension=2, half_kana=2, full_width=1, symbols=1, date=1,
                       random=1, prose=2, ui=2, latin=1, widths=1, marks=1, corpus_kana=3,
                       building=5, kana_start=4, rare_kanji=10)
    if args.hard:
        texts = [text for name in ("prose", "ui")
                 for text in Path(args.corpus, f"{name}.txt").read_text(encoding="utf-8").split("\n")
                 if text]
        hard = HardText(hard_characters(args.hard, charset), texts, WORDS + v.BUILDING, charset)
        if hard.chars:
            classes["hard"] = hard
        else:
            print(f"no character of {args.hard} is misread often enough to draw more of it")
        weights.update(rare_kanji=4, hard=30)
    if args.common:
        classes["building"] = building
        weights = {"prose": 10, "ui": 3, "plain": 3, "building": 2, "dimension": 1,
                   "half_kana": 1, "symbols": 1, "full_width": 1}
    names = [name for name in classes if name in weights]
    with open(args.out, "w", encoding="utf-8") as out:
        for _ in range(args.count):
            name = rng.choices(names, [weights[n] for n in names])[0]
            out.write(f"{name}\t{classes[name](rng)}\n")
    print(f"{args.count} lines written to {args.out}")


if __name__ == "__main__":
    main()
