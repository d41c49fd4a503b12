#!/usr/bin/python3
"""Reports what the training text shares with the benchmark's text.

    overlap.py [LINES.tsv]

Compares the drawing vocabulary (vocabulary.py), and the training lines of
make_lines.py when given, with every list of strings of the benchmark's
generators (bench/make_snips.py and the word lists of its cad_screen and
windows_ui kinds):
  - words: vocabulary entries of two or more characters equal to a benchmark
    entry or word, or holding one, or held by one (Japanese only: 配管 in
    配管図);
  - lines: training lines equal to a benchmark entry, and training lines that
    share a word of two or more characters with the benchmark.
Exits with 1 when a vocabulary entry equals a benchmark word, so that the
benchmark keeps measuring text the model was not taught.
"""

import csv
import importlib.util
import sys
from pathlib import Path

import vocabulary

BENCH = [Path(__file__).resolve().parents[2] / "bench" / name
         for name in ("make_snips.py", "cad_words.py", "ui_words.py")]


def string_lists(module):
    """Every string of the module's lists of strings."""
    strings = set()
    for value in vars(module).values():
        if isinstance(value, list) and value and all(isinstance(item, str) for item in value):
            strings.update(value)
    return strings


def bench_strings():
    strings = set()
    for path in BENCH:
        found = importlib.util.spec_from_file_location(path.stem, path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        strings |= string_lists(module)
    return strings


def words(strings):
    return {word for text in strings for word in text.split() if len(word) >= 2}


def japanese(word):
    return any(ord(c) > 0x2FFF for c in word)


def main():
    bench = bench_strings()
    bench_words = words(bench) | {text for text in bench if len(text) >= 2}
    ours = {text for text in string_lists(vocabulary) if len(text) >= 2}
    equal = sorted(ours & bench_words)
    jp_bench = {word for word in bench_words if japanese(word)}
    nested = sorted(f"{word}~{other}" for word in ours if japanese(word) for other in jp_bench
                    if word != other and (word in other or other in word))
    print(f"vocabulary: {len(ours)} entries, benchmark: {len(bench_words)} entries and words")
    print(f"equal: {len(equal)}" + (f": {' '.join(equal)}" if equal else ""))
    print(f"one inside the other: {len(nested)}" + (f": {' '.join(nested)}" if nested else ""))
    if len(sys.argv) > 1:
        with open(sys.argv[1], encoding="utf-8") as tsv:
            lines = [row[1] for row in csv.reader(tsv, delimiter="\t", quoting=csv.QUOTE_NONE)]
        same = sum(line in bench for line in lines)
        sharing = sum(bool(words([line]) & bench_words) for line in lines)
        print(f"training lines: {len(lines)}, equal to a benchmark entry: {same}, "
              f"sharing a word with the benchmark: {sharing} ({100 * sharing / len(lines):.1f}%)")
    sys.exit(1 if equal else 0)


if __name__ == "__main__":
    main()
