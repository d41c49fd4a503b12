#!/usr/bin/python3
"""Gathers real Japanese text for training lines from Debian's own packages:
the Japanese manual pages (manpages-ja) for running text, and GTK's Japanese
messages (libgtk-3-common) for the words of menus, buttons and dialogs.

    corpus.py WORKDIR

Downloads the two packages into WORKDIR (apt-get download, so the same text
on every Debian 12 machine) and writes WORKDIR/prose.txt and WORKDIR/ui.txt,
one fragment a line. Fragments holding any Japanese word of the benchmark's
text (bench/make_snips.py) are left out, so that the benchmark keeps
measuring text the model was not taught.
"""

import gettext
import gzip
import re
import subprocess
import sys
from pathlib import Path

from overlap import bench_strings, japanese

PACKAGES = ["manpages-ja", "libgtk-3-common"]
# Running text is cut into fragments of this many characters at most, at
# punctuation where it can be: a screen line of a drawing's notes.
LONGEST = 22


def unpack(work):
    debs = work / "debs"
    debs.mkdir(parents=True, exist_ok=True)
    subprocess.run(["apt-get", "download", *PACKAGES], cwd=debs, check=True, capture_output=True)
    tree = work / "tree"
    for deb in sorted(debs.glob("*.deb")):
        subprocess.run(["dpkg-deb", "-x", str(deb), str(tree)], check=True)
    return tree


def mostly_japanese(text):
    """At least two characters in five Japanese: the manual pages' options and
    paths alone are Latin text, which other lines teach."""
    return 5 * sum(ord(c) > 0x2FFF for c in text) >= 2 * len(text)


def plain_roff(line):
    """A manual page's text line without its font escapes; None for requests."""
    if line.startswith((".", "'")):
        return None
    line = re.sub(r"\\f(\[[^\]]*\]|\(..|.)", "", line)
    line = re.sub(r"\\[-&|^e]", lambda m: {"\\-": "-", "\\e": "\\"}.get(m.group(0), ""), line)
    line = re.sub(r"\\\(..|\\\*.|\\.", "", line)
    return " ".join(line.split())


def fragments(text):
    """Running text cut at punctuation into pieces of at most LONGEST characters."""
    pieces = re.split(r"(?<=[。、．，：；])", text)
    for piece in pieces:
        piece = piece.strip()
        while len(piece) > LONGEST:
            yield piece[:LONGEST]
            piece = piece[LONGEST:].lstrip()
        if len(piece) >= 2:
            yield piece


def prose(tree):
    found = []
    for page in sorted((tree / "usr/share/man/ja").rglob("*.gz")):
        with gzip.open(page, "rt", encoding="utf-8", errors="replace") as roff:
            for line in roff:
                text = plain_roff(line.rstrip("\n"))
                if text and japanese(text):
                    found.extend(piece for piece in fragments(text) if mostly_japanese(piece))
    return found


def ui(tree):
    found = []
    for catalogue in sorted(tree.rglob("ja/LC_MESSAGES/*.mo")):
        with open(catalogue, "rb") as mo:
            messages = gettext.GNUTranslations(mo)._catalog.values()
        for message in messages:
            if not isinstance(message, str) or "\n" in message or not japanese(message):
                continue
            # Mnemonics as a window shows them: "開く(_O)" reads "開く(O)".
            message = message.replace("_", "").replace("%%", "%")
            message = re.sub(r"%(\d\$)?[-+ 0#]*\d*(\.\d+)?[lhz]*[sdufgicx]", "", message)
            message = " ".join(message.split())
            if 2 <= len(message) <= LONGEST:
                found.append(message)
    return found


def kept(texts, taught):
    """Each text once, in order, without those holding a benchmark word."""
    seen = set()
    for text in texts:
        if text not in seen and not any(word in text for word in taught):
            seen.add(text)
            yield text


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} WORKDIR")
    work = Path(sys.argv[1])
    tree = unpack(work)
    taught = {word for text in bench_strings() for word in [text, *text.split()]
              if len(word) >= 2 and japanese(word)}
    for name, texts in (("prose", prose(tree)), ("ui", ui(tree))):
        lines = list(kept(texts, taught))
        (work / f"{name}.txt").write_text("".join(f"{line}\n" for line in lines), encoding="utf-8")
        print(f"{len(lines)} {name} fragments in {work / (name + '.txt')}")


if __name__ == "__main__":
    main()
