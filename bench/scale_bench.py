#!/usr/bin/python3
"""Time, memory and reading against the picture's size and the number of labels.

Screens of about 0.05, 0.2, 0.5, 1, 2 (1920x1080) and 8 (3840x2160)
megapixels, white with 5 to 400 labels of 10 to 30 px (Japanese terms and
codes of make_snips.py, in Noto Sans CJK and IPA Gothic, each where no other
label is), are read in one run by:
  - ours:      `pelorix-cli -o TMP --engine BUILD/bin/liboneocr.so IMAGE`, a
               whole process (cold: the models loaded), and warm: the median
               time per picture inside one process given the picture again and
               again after a first copy that loads the models;
  - tesseract: `tesseract IMAGE OUT -l jpn+eng txt tsv`, a whole process;
and it prints per picture the seconds, the peak resident memory of the
process (the kernel's maxrss), the true lines found (a found box overlapping
by an intersection over union of at least 0.25) against those drawn, and
the CER of the lines by their text's size in pixels (10-14, 15-20, 21-30),
scored as bench/run_bench.py scores. The cores the run may use (its CPU
affinity: run it under `taskset -c 0,1` for two) are printed first.

    scale_bench.py [--build DIR] [--engine LIBRARY] [--pictures NAME,...]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_snips import ASCII_TERMS, JP_TERMS, draw_text, extent, place  # noqa: E402
from run_bench import normalise, parse_records, read_tesseract, score, warm_times  # noqa: E402

# name: width, height, labels
PICTURES = {
    "0.05MP": (280, 180, 5),
    "0.2MP": (560, 360, 20),
    "0.5MP": (920, 540, 40),
    "1MP": (1280, 800, 60),
    "2MP": (1920, 1080, 100),
    "8MP": (3840, 2160, 400),
}
SIZES = [("10-14", 10, 14), ("15-20", 15, 20), ("21-30", 21, 30)]
FACES = ["noto_sans", "ipa_gothic"]
SEED = 31


def label_text(rng):
    roll = rng.random()
    if roll < 0.4:
        return rng.choice(JP_TERMS) + " " + rng.choice(ASCII_TERMS)
    return rng.choice(JP_TERMS) if roll < 0.8 else rng.choice(ASCII_TERMS)


def draw_picture(path, width, height, labels, seed):
    """A white screen with labels where no other is; the true lines with their
    size. Sizes are taken in turn from the three bands, so each band holds a
    third of the labels."""
    rng = random.Random(seed)
    picture = Image.new("RGB", (width, height), "white")
    lines, taken = [], []
    while len(lines) < labels:
        _, low, high = SIZES[len(lines) % len(SIZES)]
        size = rng.randint(low, high)
        text, face = label_text(rng), rng.choice(FACES)
        w, h = extent(text, face, size)
        spot = place(rng, taken, width, height, w, h, margin=4, spacing=8)
        if spot is None:
            continue
        drawn = []
        draw_text(picture, drawn, spot, text, face, size, "black")
        drawn[0]["size"] = size
        lines += drawn
    picture.save(path)
    return lines


def run_measured(command):
    """Standard output, wall seconds and peak resident memory in MB of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    stdout = process.stdout.read().decode("utf-8", "replace")
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        print(f"  {' '.join(command[:4])} ...: exit {process.returncode}", file=sys.stderr)
    return stdout, seconds, usage.ru_maxrss / 1024


def by_size(truth, found):
    """Lines recalled, and per size band the CER of its lines."""
    per_line = []
    recalled = score(truth, found, per_line=per_line)[3]
    cer = {}
    for name, low, high in SIZES:
        band = [(line, wrong) for line, wrong in per_line if low <= line["size"] <= high]
        chars = sum(len(normalise(line["text"])) for line, _ in band)
        cer[name] = sum(wrong for _, wrong in band) / max(chars, 1)
    return recalled, cer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding bin/pelorix-cli and bin/liboneocr.so")
    parser.add_argument("--engine", help="engine library (default: BUILD/bin/liboneocr.so)")
    parser.add_argument("--pictures", default=",".join(PICTURES),
                        help="which pictures to run: " + ", ".join(PICTURES))
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    cli = os.path.join(build, "bin", "pelorix-cli")
    engine = os.path.abspath(args.engine or os.path.join(build, "bin", "liboneocr.so"))
    folder = os.path.join(build, "bench-scale")
    os.makedirs(folder, exist_ok=True)
    print(f"Command: {' '.join([os.path.basename(sys.argv[0])] + sys.argv[1:])}")
    print(f"ours:      {cli} -o TMP --engine {engine} IMAGE")
    print("tesseract: tesseract IMAGE OUT -l jpn+eng txt tsv")
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}; PELORIX_OCR_THREADS="
          f"{os.environ.get('PELORIX_OCR_THREADS', '(unset)')}")
    print(f"load average at the start: {os.getloadavg()[0]:.2f}", flush=True)

    rows = []
    with tempfile.TemporaryDirectory() as workdir:
        for name in args.pictures.split(","):
            width, height, labels = PICTURES[name]
            image = os.path.join(folder, f"{name}.png")
            truth = draw_picture(image, width, height, labels, SEED)
            # The same picture over again, as a window is pasted one screen after another.
            repeats = 3 if width * height < 4e6 else 2
            copies = []
            for index in range(repeats):
                copy = os.path.join(workdir, f"{name}_{index}.png")
                shutil.copyfile(image, copy)
                copies.append({"image": os.path.basename(copy), "kind": name})
            warm = warm_times(lambda outdir, images: [cli, "-o", outdir, "--engine", engine]
                              + images, copies, workdir, workdir)
            warm_seconds = statistics.median(warm[name]) if warm.get(name) else float("nan")
            stdout, cold, peak = run_measured([cli, "-o", workdir, "--engine", engine, image])
            ours = parse_records(stdout)
            base = os.path.join(workdir, "tesseract")
            _, theirs_seconds, theirs_peak = run_measured(
                ["tesseract", image, base, "-l", "jpn+eng", "txt", "tsv"])
            theirs = read_tesseract(base)
            row = (name, f"{width}x{height}", labels, warm_seconds, cold, theirs_seconds, peak,
                   theirs_peak, len(ours), len(theirs), by_size(truth, ours),
                   by_size(truth, theirs))
            rows.append(row)
            print(f"{name}: warm {warm_seconds:.2f} s, cold {cold:.2f} s, tesseract "
                  f"{theirs_seconds:.2f} s", flush=True)

    print()
    print("| picture | labels | ours warm s | ours cold s | tesseract s | peak MB ours / "
          "tesseract | lines found of drawn ours / tesseract (records) | CER "
          + " | CER ".join(band for band, _, _ in SIZES) + " (ours / tesseract) |")
    print("|---|---|---|---|---|---|---|" + "---|" * len(SIZES))
    for (name, size, labels, warm_seconds, cold, theirs_seconds, peak, theirs_peak, records,
         theirs_records, (recalled, cer), (theirs_recalled, theirs_cer)) in rows:
        print(f"| {name} {size} | {labels} | {warm_seconds:.2f} | {cold:.2f} | "
              f"{theirs_seconds:.2f} | {peak:.0f} / {theirs_peak:.0f} | {recalled} / "
              f"{theirs_recalled} of {labels} ({records} / {theirs_records}) | "
              + " | ".join(f"{cer[band]:.3f} / {theirs_cer[band]:.3f}" for band, _, _ in SIZES)
              + " |")
    print(f"\nload average at the end: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
