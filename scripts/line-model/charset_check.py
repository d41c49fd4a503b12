#!/usr/bin/python3
"""Reports which of the characters drawings use a model's character set lacks.

    charset_check.py MODEL.traineddata

The model's unicharset is taken out with combine_tessdata. Prints one line
per group: how many of its characters the model has, and those it lacks.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

from drawing_chars import GROUPS


def model_characters(model):
    """The characters of the model's LSTM unicharset."""
    with tempfile.TemporaryDirectory() as folder:
        prefix = Path(folder) / "model."
        subprocess.run(["combine_tessdata", "-u", model, str(prefix)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        unicharset = Path(str(prefix) + "lstm-unicharset")
        if not unicharset.exists():
            sys.exit(f"{model} has no LSTM unicharset")
        lines = unicharset.read_text(encoding="utf-8").splitlines()
    # The first line counts the entries; each entry starts with its text.
    return {line.split(" ", 1)[0] for line in lines[1:] if line}


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} MODEL.traineddata")
    have = model_characters(sys.argv[1])
    missing_total = 0
    for name, chars in GROUPS.items():
        missing = [c for c in chars if c not in have]
        missing_total += len(missing)
        print(f"{name}: has {len(chars) - len(missing)} of {len(chars)}"
              + (f", lacks {''.join(missing)}" if missing else ""))
    print(f"lacks {missing_total} in all")


if __name__ == "__main__":
    main()
