#!/usr/bin/python3
"""Scores Pelorix's recognition against plain Tesseract on rendered snips.

For every snip of make_snips.py it runs, each as a whole process,
  - Pelorix: `pelorix-cli -o TMP IMAGE` when the build has it, else the engine
    library through `oneocr-driver LIBRARY IMAGE` (the same line records);
  - plain Tesseract: `tesseract IMAGE OUT -l jpn+eng txt tsv`,
and prints, per engine and per kind of snip:
  CER      character error rate: edit distance of each true line to the text
           of the lines found over it, plus every character found where no
           text is, over the number of true characters (runs of white space
           count as one space);
  recall   share of true lines with a found box overlapping them by an
           intersection over union of at least 0.25;
  dir      share of those whose found reading direction lies within 10
           degrees of the true one, both read from the corners as the drawing
           export reads them (left-edge middle to right-edge middle, or, for a
           tall box of more than one character, top-edge middle to bottom-edge
           middle);
  s/snip   median wall time of one process;
and checks the targets: CER at most 0.30 and at most 0.35 times plain
Tesseract's, recall at least 0.90, direction at least 0.97, median time no
higher than plain Tesseract's.

    run_bench.py [--build DIR] [--snips DIR] [--engine cli|driver]
                 [--kinds K,...] [--per-kind N]
"""

import argparse
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = re.compile(r"^(\d+): (.*): \((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\),"
                    r"\((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\)$")
MIN_IOU = 0.25
MAX_ANGLE = 10.0


def normalise(text):
    return " ".join(text.split())


def edit_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def bounds(quad):
    xs, ys = quad[0::2], quad[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def iou(a, b):
    ax0, ay0, ax1, ay1 = bounds(a)
    bx0, by0, bx1, by1 = bounds(b)
    w = min(ax1, bx1) - max(ax0, bx0)
    h = min(ay1, by1) - max(ay0, by0)
    if w <= 0 or h <= 0:
        return 0.0
    inter = w * h
    union = (ax1 - ax0) * (ay1 - ay0) + (bx1 - bx0) * (by1 - by0) - inter
    return inter / union if union > 0 else 0.0


def direction(quad, text):
    """Degrees counterclockwise with y up, as the drawing export turns the text."""
    x1, y1, x2, y2, x3, y3, x4, y4 = quad
    top = math.hypot(x2 - x1, y2 - y1)
    left = math.hypot(x4 - x1, y4 - y1)
    if len(text.encode("utf-16-le")) // 2 > 1 and left >= 1.4 * top:
        start, end = ((x1 + x2) / 2, (y1 + y2) / 2), ((x4 + x3) / 2, (y4 + y3) / 2)
    else:
        start, end = ((x1 + x4) / 2, (y1 + y4) / 2), ((x2 + x3) / 2, (y2 + y3) / 2)
    return math.degrees(math.atan2(-(end[1] - start[1]), end[0] - start[0]))


def reading_axis(quad, text):
    angle = math.radians(direction(quad, text))
    return math.cos(angle), -math.sin(angle)


def parse_records(stdout):
    lines = []
    for raw in stdout.splitlines():
        match = RECORD.match(raw.rstrip("\r"))
        if match:
            lines.append({"text": match.group(2),
                          "box": [int(match.group(i)) for i in range(3, 11)]})
    return lines


def run_timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, encoding="utf-8",
                          errors="replace")
    return done, time.perf_counter() - start


def run_pelorix(command, image):
    done, seconds = run_timed(command + [image])
    if done.returncode != 0:
        print(f"  {os.path.basename(image)}: exit {done.returncode}: {done.stderr.strip()[:200]}",
              file=sys.stderr)
    return parse_records(done.stdout), seconds


def run_tesseract(image, workdir):
    base = os.path.join(workdir, "out")
    done, seconds = run_timed(["tesseract", image, base, "-l", "jpn+eng", "txt", "tsv"])
    if done.returncode != 0:
        return [], seconds
    # The text output keeps Tesseract's own spacing; the TSV gives the boxes.
    with open(base + ".txt", encoding="utf-8") as text_file:
        texts = [line for line in text_file.read().splitlines() if line.strip()]
    boxes = []
    with open(base + ".tsv", encoding="utf-8") as tsv_file:
        rows = [row.split("\t") for row in tsv_file.read().splitlines()[1:]]
    words = {}
    for row in rows:
        if len(row) < 12:
            continue
        key = tuple(row[1:5])
        if row[0] == "4":
            left, top, width, height = map(int, row[6:10])
            boxes.append((key, [left, top, left + width, top, left + width, top + height,
                                left, top + height]))
        elif row[0] == "5" and row[11].strip():
            words.setdefault(key, []).append(row[11])
    boxes = [(key, box) for key, box in boxes if key in words]
    lines = []
    for index, (key, box) in enumerate(boxes):
        text = texts[index] if len(texts) == len(boxes) else " ".join(words[key])
        lines.append({"text": text, "box": box})
    return lines, seconds


def score(truth, found):
    """Edits, true characters, true lines, lines found, directions right."""
    owner = []
    for line in found:
        best, best_iou = None, 0.0
        for index, true_line in enumerate(truth):
            value = iou(line["box"], true_line["box"])
            if value > best_iou:
                best, best_iou = index, value
        owner.append(best)
    edits = sum(len(normalise(line["text"])) for line, who in zip(found, owner) if who is None)
    chars = recalled = right_direction = 0
    for index, true_line in enumerate(truth):
        mine = [line for line, who in zip(found, owner) if who == index]
        # Pieces of one line in its own reading order.
        ax, ay = reading_axis(true_line["box"], true_line["text"])
        mine.sort(key=lambda line: sum(line["box"][0::2]) * ax + sum(line["box"][1::2]) * ay)
        text = normalise(" ".join(line["text"] for line in mine))
        want = normalise(true_line["text"])
        edits += edit_distance(want, text)
        chars += len(want)
        overlapping = [line for line in found if iou(line["box"], true_line["box"]) >= MIN_IOU]
        if overlapping:
            recalled += 1
            best = max(overlapping, key=lambda line: iou(line["box"], true_line["box"]))
            angle = abs(direction(best["box"], best["text"]) -
                        direction(true_line["box"], true_line["text"])) % 360
            if min(angle, 360 - angle) <= MAX_ANGLE:
                right_direction += 1
    return edits, chars, len(truth), recalled, right_direction


def figures(rows):
    """CER, recall, direction, median seconds."""
    chars = sum(row[1] for row in rows)
    recalled = sum(row[3] for row in rows)
    return (sum(row[0] for row in rows) / max(chars, 1),
            recalled / max(sum(row[2] for row in rows), 1),
            sum(row[4] for row in rows) / max(recalled, 1),
            statistics.median(row[5] for row in rows))


def target_table(results):
    """Ours beside plain Tesseract, per kind and over all, with the targets met."""
    ours, theirs = results["Pelorix"], results.get("tesseract")
    out = ["| kind | CER ours / tess | recall ours / tess | direction ours / tess "
           "| s/snip ours / tess | targets |",
           "|---|---|---|---|---|---|"]
    groups = [(kind, ours[kind], theirs[kind] if theirs else None) for kind in ours]
    groups.append(("all", [row for rows in ours.values() for row in rows],
                   [row for rows in theirs.values() for row in rows] if theirs else None))
    for kind, mine, other in groups:
        cer, recall, right, seconds = figures(mine)
        failed = []
        if cer > 0.30:
            failed.append("CER")
        if recall < 0.90:
            failed.append("recall")
        if right < 0.97:
            failed.append("direction")
        if other:
            t_cer, t_recall, t_right, t_seconds = figures(other)
            if cer > 0.35 * t_cer:
                failed.append("CER/tess")
            if seconds > t_seconds:
                failed.append("time")
            out.append(f"| {kind} | {cer:.3f} / {t_cer:.3f} | {recall:.3f} / {t_recall:.3f} | "
                       f"{right:.3f} / {t_right:.3f} | {seconds:.2f} / {t_seconds:.2f} | "
                       f"{'met' if not failed else 'missed: ' + ', '.join(failed)} |")
        else:
            out.append(f"| {kind} | {cer:.3f} | {recall:.3f} | {right:.3f} | {seconds:.2f} | "
                       f"{'met' if not failed else 'missed: ' + ', '.join(failed)} |")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding bin/ (default: ../build)")
    parser.add_argument("--snips", help="folder of make_snips.py output (default: BUILD/bench-snips)")
    parser.add_argument("--engine", choices=["cli", "driver"],
                        help="how to run Pelorix (default: cli when built, else driver)")
    parser.add_argument("--show", action="store_true", help="print every snip's lines")
    parser.add_argument("--skip-tesseract", action="store_true", help="score Pelorix alone")
    parser.add_argument("--kinds", help="comma-separated kinds of snip to run (default: all)")
    parser.add_argument("--per-kind", type=int, help="run only the first N snips of each kind")
    args = parser.parse_args()

    bin_dir = os.path.join(os.path.abspath(args.build), "bin")
    cli = os.path.join(bin_dir, "pelorix-cli")
    engine = args.engine or ("cli" if os.path.exists(cli) else "driver")

    snips_dir = args.snips or os.path.join(os.path.abspath(args.build), "bench-snips")
    truth_file = os.path.join(snips_dir, "truth.json")
    if not os.path.exists(truth_file):
        subprocess.run([sys.executable, os.path.join(HERE, "make_snips.py"), snips_dir], check=True)
    with open(truth_file, encoding="utf-8") as source:
        snips = json.load(source)
    if args.kinds:
        wanted = args.kinds.split(",")
        snips = [snip for snip in snips if snip["kind"] in wanted]
    if args.per_kind:
        seen = {}
        kept = []
        for snip in snips:
            seen[snip["kind"]] = seen.get(snip["kind"], 0) + 1
            if seen[snip["kind"]] <= args.per_kind:
                kept.append(snip)
        snips = kept

    results = {"Pelorix": {}} if args.skip_tesseract else {"Pelorix": {}, "tesseract": {}}
    with tempfile.TemporaryDirectory() as workdir:
        if engine == "cli":
            # result.txt and result.dxf go to the scratch folder.
            pelorix = [cli, "-o", workdir]
        else:
            pelorix = [os.path.join(bin_dir, "oneocr-driver"),
                       os.path.join(bin_dir, "liboneocr.so")]
        for snip in snips:
            image = os.path.join(snips_dir, snip["image"])
            runners = {"Pelorix": lambda: run_pelorix(pelorix, image),
                       "tesseract": lambda: run_tesseract(image, workdir)}
            for name in results:
                found, seconds = runners[name]()
                row = score(snip["lines"], found) + (seconds,)
                results[name].setdefault(snip["kind"], []).append(row)
                if args.show:
                    print(f"{name} {snip['image']}: CER {row[0]}/{row[1]} recall {row[3]}/{row[2]}")
                    for line in found:
                        print(f"    {line['text']}  {line['box']}")

    shown = "pelorix-cli -o TMP" if engine == "cli" else "oneocr-driver liboneocr.so"
    print(f"Pelorix run as: {shown} IMAGE")
    print(f"{len(snips)} snips\n")
    print(target_table(results))


if __name__ == "__main__":
    main()
