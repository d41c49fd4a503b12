#!/usr/bin/python3
"""Scores Pelorix's recognition beside plain Tesseract and the engine as it was.

On the snips of make_snips.py, a tuning half (seed 1) and a held-out half
(seed 2) that the engine was never tuned on, it runs in one run, snip by snip,
each as a whole process:
  - ours:      `pelorix-cli -o TMP --engine BUILD/bin/liboneocr.so IMAGE`;
  - before:    the same with the engine library as it was at commit 7a3730d,
               before stroke fonts and ClearType-like screens came into the
               benchmark (bench/build_old_engine.sh);
  - tesseract: `tesseract IMAGE OUT -l jpn+eng txt tsv`;
  - windows:   with --windows BUILD_WIN, the Windows build of the same engine:
               `wine BUILD_WIN/bin/pelorix-cli.exe -o TMP --engine
               BUILD_WIN/bin/pelorix-ocr.dll IMAGE` in the Japanese locale,
               its records read from the result.txt it writes;
and prints, per half, per engine and per kind of snip:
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
  s/snip   median wall time of one process (cold: the models loaded for
           every snip, as `tesseract` always does);
  warm     for ours and before, median time per snip inside one process that
           recognises every snip of the half in turn, as the window does
           (models loaded once): the spacing of the drawings it writes, one
           per snip, after a first snip that loads the models;
  exact    share of true lines read exactly;
then, per engine, the records lying on a drawing's geometry (lone circles,
dimension ticks, symbols: truth.json's "geometry") over no true line, and the
lines drawn in fonts the line model's training never used (font files named
nowhere in scripts/line-model/ or the recipe), read exactly and their CER;
and checks the targets on each half: CER at most 0.05 and at most 0.6 times
the old engine's, every kind's CER at most 0.18, recall at least 0.97,
direction at least 0.99, median time at most 0.35 times plain Tesseract's
(ours warm against tesseract's whole process, the cold ratio shown beside
it), warm time at most 1.1 times the old engine's, no kind with a higher CER
than the old engine's, at least 99% of the clean kind's lines and 98% of the
windows_ui kind's read exactly, cad_screen's CER at most 0.08, recall at
least 0.98 and direction at least 0.99, no record on geometry, and with
--windows the Windows build's records equal to ours for at least 95% of the
snips and its CER within 0.005 of ours on every kind (same code, same
models), its warm time beside ours for comparison. Last, each half's CER over
the true lines that share no word
with the line model's training vocabulary (scripts/line-model/vocabulary.py).

    run_bench.py [--build DIR] [--before LIBRARY] [--windows BUILD_WIN]
                 [--halves tune,heldout] [--kinds K,...] [--per-kind N]
                 [--skip ENGINE,...] [--show]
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
# The line model's training vocabulary and the overlap check's helpers.
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "line-model"))
import vocabulary  # noqa: E402  pylint: disable=wrong-import-position
from overlap import japanese, string_lists  # noqa: E402  pylint: disable=wrong-import-position
RECORD = re.compile(r"^(\d+): (.*): \((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\),"
                    r"\((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\)$")
MIN_IOU = 0.25
MAX_ANGLE = 10.0


def column_aspect():
    """The drawing export's column rule, read from where the program defines it."""
    header = os.path.join(HERE, "..", "run", "DrawingExport.h")
    with open(header, encoding="utf-8") as source:
        match = re.search(r"constexpr double ColumnAspect = ([0-9.]+);", source.read())
    if not match:
        sys.exit(f"No ColumnAspect in {header}")
    return float(match.group(1))


COLUMN_ASPECT = column_aspect()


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
    if len(text.encode("utf-16-le")) // 2 > 1 and left >= COLUMN_ASPECT * top:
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


def windows_path(path):
    """A Linux path as Wine's Windows programs see it, on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_environment(build_win):
    """Wine in the Japanese locale (ANSI code page 932), in a prefix of its own."""
    env = dict(os.environ, LC_ALL="ja_JP.UTF-8", WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEPREFIX=os.path.join(build_win, "bench-wineprefix"))
    env.pop("DISPLAY", None)
    return env


def run_windows(command, image, env, workdir):
    """The Windows program writes code page 932 to a pipe; its result.txt is
    read instead, in the same code page."""
    outdir = tempfile.mkdtemp(dir=workdir)
    start = time.perf_counter()
    done = subprocess.run(command(outdir, [image]), capture_output=True, env=env)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        print(f"  {os.path.basename(image)}: exit {done.returncode}: "
              f"{done.stderr.decode('cp932', 'replace').strip()[:200]}", file=sys.stderr)
        return [], seconds
    return read_result_file(outdir), seconds


def read_result_file(folder):
    """The records of the result.txt a run wrote into folder, in code page 932."""
    with open(os.path.join(folder, "result.txt"), encoding="cp932", errors="replace") as records:
        return parse_records(records.read())


def run_tesseract(image, workdir):
    base = os.path.join(workdir, "out")
    done, seconds = run_timed(["tesseract", image, base, "-l", "jpn+eng", "txt", "tsv"])
    if done.returncode != 0:
        return [], seconds
    return read_tesseract(base), seconds


def read_tesseract(base):
    """The lines of tesseract's BASE.txt and BASE.tsv."""
    if not os.path.exists(base + ".tsv"):
        return []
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
    return lines


def taught_words():
    """The words of the line model's training vocabulary (scripts/line-model)."""
    return {word for item in string_lists(vocabulary) for word in item.split() if len(word) >= 2}


def shares_taught_word(text, taught):
    """Whether a true line holds a word of the training vocabulary: a Japanese
    word of two or more characters inside one of its words or holding one,
    or a Latin word equal to one."""
    for word in text.split():
        if len(word) < 2:
            continue
        if japanese(word):
            if any(japanese(t) and (word in t or t in word) for t in taught):
                return True
        elif word in taught:
            return True
    return False


def score(truth, found, misread=None, unseen=None, per_line=None):
    """Edits, true characters, true lines, lines found, directions right,
    lines read exactly.

    Each true line read wrongly is added to misread, when given, as (true, read);
    unseen, when given, is a list of [edits, characters] that the true lines
    sharing no word with the training vocabulary add to (the set unseen[2]);
    per_line, when given, gets (true line, edits) for every true line."""
    owner = []
    for line in found:
        best, best_iou = None, 0.0
        for index, true_line in enumerate(truth):
            value = iou(line["box"], true_line["box"])
            if value > best_iou:
                best, best_iou = index, value
        owner.append(best)
    edits = sum(len(normalise(line["text"])) for line, who in zip(found, owner) if who is None)
    chars = recalled = right_direction = exact = 0
    for index, true_line in enumerate(truth):
        mine = [line for line, who in zip(found, owner) if who == index]
        # Pieces of one line in its own reading order.
        ax, ay = reading_axis(true_line["box"], true_line["text"])
        mine.sort(key=lambda line: sum(line["box"][0::2]) * ax + sum(line["box"][1::2]) * ay)
        text = normalise(" ".join(line["text"] for line in mine))
        want = normalise(true_line["text"])
        wrong = edit_distance(want, text)
        exact += wrong == 0
        edits += wrong
        chars += len(want)
        if per_line is not None:
            per_line.append((true_line, wrong))
        if unseen is not None and not shares_taught_word(want, unseen[2]):
            unseen[0] += wrong
            unseen[1] += len(want)
        if misread is not None and want != text:
            misread.append((want, text))
        overlapping = [line for line in found if iou(line["box"], true_line["box"]) >= MIN_IOU]
        if overlapping:
            recalled += 1
            best = max(overlapping, key=lambda line: iou(line["box"], true_line["box"]))
            angle = abs(direction(best["box"], best["text"]) -
                        direction(true_line["box"], true_line["text"])) % 360
            if min(angle, 360 - angle) <= MAX_ANGLE:
                right_direction += 1
    return edits, chars, len(truth), recalled, right_direction, exact


def figures(rows):
    """CER, recall, direction, median seconds, share of lines exact."""
    chars = sum(row[1] for row in rows)
    recalled = sum(row[3] for row in rows)
    lines = max(sum(row[2] for row in rows), 1)
    return (sum(row[0] for row in rows) / max(chars, 1),
            recalled / lines,
            sum(row[4] for row in rows) / max(recalled, 1),
            statistics.median(row[6] for row in rows),
            sum(row[5] for row in rows) / lines)


def bounds_area(quad):
    x0, y0, x1, y1 = bounds(quad)
    return max(x1 - x0, 0) * max(y1 - y0, 0)


def on_geometry(truth, geometry, found):
    """The records over no true line that lie on a mark of the drawing's
    geometry: half of the smaller of the two boxes inside the other."""
    hits = []
    for line in found:
        if any(iou(line["box"], true_line["box"]) > 0 for true_line in truth):
            continue
        lx0, ly0, lx1, ly1 = bounds(line["box"])
        for mark in geometry:
            mx0, my0, mx1, my1 = bounds(mark["box"])
            inter = max(0, min(lx1, mx1) - max(lx0, mx0)) * max(0, min(ly1, my1) - max(ly0, my0))
            smaller = min(bounds_area(line["box"]), bounds_area(mark["box"]))
            if smaller > 0 and inter >= 0.5 * smaller:
                hits.append((line["text"], mark["kind"]))
                break
    return hits


def trained_fonts():
    """Base names of the font files that the line model's recipe names."""
    scripts = os.path.join(HERE, "..", "scripts")
    folder = os.path.join(scripts, "line-model")
    paths = [os.path.join(scripts, "train-line-model.sh")] + [
        os.path.join(folder, name) for name in sorted(os.listdir(folder))
        if name.endswith((".py", ".sh"))]
    names = set()
    for path in paths:
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as text:
                names |= {os.path.basename(found) for found in re.findall(
                    r"[\w./-]+\.(?:ttf|ttc|otf|lff|jhf)\b", text.read())}
    return names


ENGINES = ["ours", "before", "windows", "tesseract"]


def kind_table(results, warm):
    """Every engine per kind and over all: CER, recall, direction, s/snip."""
    engines = [name for name in ENGINES if name in results]
    head = " / ".join(engines)
    warm_head = " / ".join(name for name in engines if name in warm)
    out = [f"| kind | CER {head} | recall {head} | direction {head} | s/snip {head} "
           f"| warm s/snip {warm_head} | exact {head} |",
           "|---|---|---|---|---|---|---|"]
    kinds = list(results[engines[0]])
    groups = [(kind, {name: results[name][kind] for name in engines}) for kind in kinds]
    groups.append(("all", {name: [row for rows in results[name].values() for row in rows]
                           for name in engines}))
    for kind, rows in groups:
        cells = [[], [], [], [], [], []]
        for name in engines:
            cer, recall, right, seconds, exact = figures(rows[name])
            cells[0].append(f"{cer:.3f}")
            cells[1].append(f"{recall:.3f}")
            cells[2].append(f"{right:.3f}")
            cells[3].append(f"{seconds:.2f}")
            cells[5].append(f"{exact:.3f}")
            if name in warm:
                times = [t for k, ts in warm[name].items() if kind in ("all", k) for t in ts]
                cells[4].append(f"{statistics.median(times):.2f}" if times else "-")
        out.append(f"| {kind} | " + " | ".join(" / ".join(cell) for cell in cells) + " |")
    return "\n".join(out)


def targets(results, warm, geometry_hits=None, same_records=None, as_file=None):
    """The targets of ours against the others, each with its figures.
    same_records: with the Windows build, how many snips it read as ours did,
    and of how many; as_file: ours scored as our result.txt holds them, by
    kind, as the Windows build's records are read."""
    ours = [row for rows in results["ours"].values() for row in rows]
    cer, recall, right, seconds, _ = figures(ours)
    warm_seconds = statistics.median(t for ts in warm.get("ours", {}).values() for t in ts) \
        if warm.get("ours") else seconds
    checks = [("CER <= 0.05", f"{cer:.3f}", cer <= 0.05),
              ("every kind CER <= 0.18", ", ".join(
                  f"{kind} {figures(rows)[0]:.3f}" for kind, rows in results["ours"].items()
                  if figures(rows)[0] > 0.18) or "all",
               all(figures(rows)[0] <= 0.18 for rows in results["ours"].values())),
              ("recall >= 0.97", f"{recall:.3f}", recall >= 0.97),
              ("direction >= 0.99", f"{right:.3f}", right >= 0.99)]
    if "before" in results:
        before = figures([row for rows in results["before"].values() for row in rows])[0]
        checks.append(("CER <= 0.6 x before", f"{cer:.3f} / {before:.3f} = {cer / max(before, 1e-9):.2f} x",
                       cer <= 0.6 * before))
        worse = [kind for kind in results["ours"]
                 if figures(results["ours"][kind])[0] > figures(results["before"][kind])[0]]
        checks.append(("no kind worse than before", ", ".join(worse) or "none worse", not worse))
    for kind, least in (("clean", 0.99), ("windows_ui", 0.98)):
        if kind in results["ours"]:
            share = figures(results["ours"][kind])[4]
            checks.append((f"{kind} lines read exactly >= {100 * least:.0f}%",
                           f"{100 * share:.1f}%", share >= least))
    if "cad_screen" in results["ours"]:
        kind_cer, kind_recall, kind_right, _, _ = figures(results["ours"]["cad_screen"])
        checks.append(("cad_screen CER <= 0.08", f"{kind_cer:.3f}", kind_cer <= 0.08))
        checks.append(("cad_screen recall >= 0.98", f"{kind_recall:.3f}", kind_recall >= 0.98))
        checks.append(("cad_screen direction >= 0.99", f"{kind_right:.3f}", kind_right >= 0.99))
    if geometry_hits is not None and geometry_hits[1]:
        checks.append(("no record on a circle, tick or dimension mark",
                       f"{len(geometry_hits[0])} records ({geometry_hits[1]} marks)",
                       not geometry_hits[0]))
    if "before" in results:
        before_warm = warm.get("before", {})
        if before_warm and warm.get("ours"):
            theirs = statistics.median(t for ts in before_warm.values() for t in ts)
            checks.append(("warm time <= 1.1 x before",
                           f"{warm_seconds:.2f} / {theirs:.2f} = {warm_seconds / max(theirs, 1e-9):.2f} x",
                           warm_seconds <= 1.1 * theirs))
    if "windows" in results:
        same, snips = same_records
        checks.append(("Windows records as ours for >= 95% of snips", f"{same} of {snips}",
                       same >= 0.95 * snips))
        apart = {kind: figures(results["windows"][kind])[0] - figures(rows)[0]
                 for kind, rows in (as_file or results["ours"]).items()}
        checks.append(("Windows CER within 0.005 of ours on every kind",
                       ", ".join(f"{kind} {difference:+.3f}" for kind, difference in apart.items()),
                       all(abs(difference) <= 0.005 for difference in apart.values())))
        if warm.get("windows") and warm.get("ours"):
            theirs = statistics.median(t for ts in warm["windows"].values() for t in ts)
            checks.append(("(Windows warm time, for comparison)",
                           f"{theirs:.2f} / {warm_seconds:.2f} = "
                           f"{theirs / max(warm_seconds, 1e-9):.2f} x", True))
    if "tesseract" in results:
        theirs = figures([row for rows in results["tesseract"].values() for row in rows])[3]
        checks.append(("time <= 0.35 x tesseract (ours warm)",
                       f"{warm_seconds:.2f} / {theirs:.2f} = {warm_seconds / max(theirs, 1e-9):.2f} x",
                       warm_seconds <= 0.35 * theirs))
        checks.append(("(cold, for comparison)",
                       f"{seconds:.2f} / {theirs:.2f} = {seconds / max(theirs, 1e-9):.2f} x",
                       seconds <= 0.35 * theirs))
    out = ["| target | ours | met |", "|---|---|---|"]
    for name, value, met in checks:
        out.append(f"| {name} | {value} | {'yes' if met else 'no'} |")
    return "\n".join(out)


def load_snips(snips_dir, seed, args):
    truth_file = os.path.join(snips_dir, "truth.json")
    # Draws the kinds missing or out of date; the others stay as they were.
    command = [sys.executable, os.path.join(HERE, "make_snips.py"), snips_dir,
               "--seed", str(seed), "--update"]
    subprocess.run(command + (["--kinds", args.kinds] if args.kinds else []), check=True)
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
    return snips


HALVES = {"tune": 1, "heldout": 2}


def warm_times(command, snips, snips_dir, workdir, env=None):
    """Seconds per snip, kind by kind, inside one process that recognises all
    of them: the spacing of the drawings it writes (STEM.dxf, one per snip).
    command(outdir, images) is the whole command line."""
    outdir = tempfile.mkdtemp(dir=workdir)
    first = os.path.join(snips_dir, snips[0]["image"])
    warmup = os.path.join(outdir, "warmup.png")
    with open(first, "rb") as source, open(warmup, "wb") as target:
        target.write(source.read())
    images = [warmup] + [os.path.join(snips_dir, snip["image"]) for snip in snips]
    subprocess.run(command(outdir, images), capture_output=True, env=env)
    stamps = []
    for image in images:
        drawing = os.path.join(outdir, os.path.splitext(os.path.basename(image))[0] + ".dxf")
        stamps.append(os.stat(drawing).st_mtime_ns / 1e9 if os.path.exists(drawing) else None)
    times = {}
    for index, snip in enumerate(snips, 1):
        if stamps[index] is not None and stamps[index - 1] is not None:
            times.setdefault(snip["kind"], []).append(stamps[index] - stamps[index - 1])
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding bin/pelorix-cli and bin/liboneocr.so")
    parser.add_argument("--before", default=os.path.join(HERE, "..", ".cache", "old-engine-7a3730d",
                                                         "build", "bin", "liboneocr.so"),
                        help="the old engine library (default: bench/build_old_engine.sh's)")
    parser.add_argument("--windows", help="the Windows build folder (scripts/windows-tests.sh's "
                        "build-win) whose pelorix-cli.exe and pelorix-ocr.dll to run under Wine")
    parser.add_argument("--halves", default="tune,heldout", help="which halves to run")
    parser.add_argument("--show", action="store_true", help="print every snip's lines")
    parser.add_argument("--skip", default="", help="engines not to run, e.g. before,tesseract")
    parser.add_argument("--kinds", help="comma-separated kinds of snip to run (default: all)")
    parser.add_argument("--per-kind", type=int, help="run only the first N snips of each kind")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    cli = os.path.join(build, "bin", "pelorix-cli")
    skipped = set(filter(None, args.skip.split(",")))
    if not args.windows:
        skipped.add("windows")
    if "before" not in skipped and not os.path.exists(args.before):
        sys.exit(f"No old engine at {args.before}: run bench/build_old_engine.sh, or --skip before")
    print(f"Command: {' '.join([os.path.basename(sys.argv[0])] + sys.argv[1:])}")
    print(f"ours:      {cli} -o TMP --engine {os.path.join(build, 'bin', 'liboneocr.so')} IMAGE")
    print(f"before:    {cli} -o TMP --engine {os.path.abspath(args.before)} IMAGE")
    if args.windows:
        build_win = os.path.abspath(args.windows)
        cli_exe = os.path.join(build_win, "bin", "pelorix-cli.exe")
        engine_dll = os.path.join(build_win, "bin", "pelorix-ocr.dll")
        for needed in (cli_exe, engine_dll):
            if not os.path.exists(needed):
                sys.exit(f"No {needed}: build the Windows tree with the engine "
                         "(scripts/windows-tests.sh)")
        env = wine_environment(build_win)
        print(f"windows:   wine {cli_exe} -o TMP --engine {engine_dll} IMAGE")
    print("tesseract: tesseract IMAGE OUT -l jpn+eng txt tsv")
    print(f"load average at the start: {os.getloadavg()[0]:.2f}")

    taught = taught_words()
    known_fonts = trained_fonts()
    with tempfile.TemporaryDirectory() as workdir:
        for half in args.halves.split(","):
            snips = load_snips(os.path.join(build, "bench-snips", half), HALVES[half], args)
            commands = {"ours": [cli, "-o", workdir, "--engine",
                                 os.path.join(build, "bin", "liboneocr.so")],
                        "before": [cli, "-o", workdir, "--engine", os.path.abspath(args.before)]}
            # The whole command line of one process that reads the images into outdir.
            many = {name: (lambda outdir, images, command=command:
                           command[:1] + ["-o", outdir] + command[3:] + images)
                    for name, command in commands.items()}
            if args.windows:
                many["windows"] = lambda outdir, images: (
                    ["wine", cli_exe, "-o", windows_path(outdir), "--engine",
                     windows_path(engine_dll)] + [windows_path(image) for image in images])
            results = {name: {} for name in ENGINES if name not in skipped}
            same_records = [0, 0]
            # Ours as result.txt holds them, by kind, to set beside the Windows build's.
            as_file = {}
            unseen = {name: [0, 0, taught] for name in results}
            # Per engine: the records on geometry, and the number of marks.
            geometry_hits = {name: [[], 0] for name in results}
            # Per engine, kind and font group: lines, lines exact, edits, characters.
            by_font = {name: {} for name in results}
            unseen_fonts = set()
            for snip in snips:
                image = os.path.join(build, "bench-snips", half, snip["image"])
                read = {}
                for name in results:
                    if name == "tesseract":
                        found, seconds = run_tesseract(image, workdir)
                    elif name == "windows":
                        found, seconds = run_windows(many["windows"], image, env, workdir)
                    else:
                        found, seconds = run_pelorix(commands[name], image)
                    read[name] = found
                    if name == "ours" and "windows" in results:
                        # The Windows program's records are read from its result.txt, in
                        # code page 932, which cannot hold every character: ours are set
                        # beside them as our result.txt holds them.
                        read[name] = read_result_file(workdir)
                        as_file.setdefault(snip["kind"], []).append(
                            score(snip["lines"], read[name]) + (seconds,))
                    misread = []
                    per_line = []
                    row = score(snip["lines"], found, misread, unseen[name],
                                per_line) + (seconds,)
                    results[name].setdefault(snip["kind"], []).append(row)
                    hits = on_geometry(snip["lines"], snip.get("geometry", []), found)
                    geometry_hits[name][0] += [(snip["image"], text, kind)
                                               for text, kind in hits]
                    geometry_hits[name][1] += len(snip.get("geometry", []))
                    for true_line, wrong in per_line:
                        # The TrueType lines: the stroke fonts are cad_screen's own figure.
                        if "font" in true_line and not true_line["font"].endswith(".lff"):
                            trained = true_line["font"] in known_fonts
                            if not trained:
                                unseen_fonts.add(true_line["font"])
                            group = (snip["kind"], "trained" if trained else "never trained")
                            tally = by_font[name].setdefault(group, [0, 0, 0, 0])
                            tally[0] += 1
                            tally[1] += wrong == 0
                            tally[2] += wrong
                            tally[3] += len(normalise(true_line["text"]))
                    if args.show:
                        print(f"{name} {snip['image']}: CER {row[0]}/{row[1]} "
                              f"recall {row[3]}/{row[2]} dir {row[4]}")
                        for line in found:
                            print(f"    {line['text']}  {line['box']}")
                        for want, text in misread:
                            print(f"  ! {want}  =>  {text}")
                        for text, kind in hits:
                            print(f"  ! on a {kind}: {text}")
                if "windows" in read:
                    same_records[0] += read["windows"] == read["ours"]
                    same_records[1] += 1
            warm = {name: warm_times(many[name], snips,
                                     os.path.join(build, "bench-snips", half), workdir,
                                     env if name == "windows" else None)
                    for name in ("ours", "before", "windows") if name in results}
            print(f"\n## {half} half (seed {HALVES[half]}): {len(snips)} snips\n")
            print(kind_table(results, warm))
            print()
            print(targets(results, warm, geometry_hits["ours"], same_records, as_file))
            if any(total for _, total in geometry_hits.values()):
                print("\nRecords over no true line lying on a circle, tick or symbol of the "
                      "drawing (" + str(next(iter(geometry_hits.values()))[1]) + " marks): " +
                      ", ".join(f"{name} {len(hits)}"
                                for name, (hits, _) in geometry_hits.items()))
                for name, (hits, _) in geometry_hits.items():
                    for image, text, kind in hits[:8]:
                        print(f"    {name} {image}: {text!r} on a {kind}")
            if any(tally[0] for groups in by_font.values() for tally in groups.values()):
                print("\nLines drawn in fonts the line model was trained on, and in fonts it "
                      f"never saw ({', '.join(sorted(unseen_fonts)) or 'none'}): lines read "
                      "exactly, CER")
                for name, groups in by_font.items():
                    print(f"    {name}: " + "; ".join(
                        f"{kind} {group} {exact}/{lines} exact, CER {edits / max(chars, 1):.3f}"
                        for (kind, group), (lines, exact, edits, chars)
                        in sorted(groups.items())))
            print("\nCER on the true lines sharing no word with the line model's training "
                  f"vocabulary ({next(iter(unseen.values()))[1]} characters): " +
                  ", ".join(f"{name} {edits / max(chars, 1):.3f}"
                            for name, (edits, chars, _) in unseen.items()))
    print(f"\nload average at the end: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
