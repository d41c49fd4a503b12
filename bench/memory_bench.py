#!/usr/bin/python3
"""Peak memory of Pelorix reading many pictures in one process, as the window does.

The window keeps the engine loaded for its whole life and every snip has a
size of its own, so memory that grows with the pictures read, or with their
sizes, grows without end there. For N = 1, 10, 50 and 200 this runs, each as
one process of `pelorix-cli -o TMP --engine BUILD/bin/liboneocr.so IMAGE...`:

  distinct  the first N pictures of a fixed sequence of pictures, each of a
            size of its own (width 200 to 1200, height 120 to 800 pixels),
            each holding a snip of the benchmark's tuning half on its ground;
  same      the largest of those N pictures, N times: the one the detector
            sees largest (enlarged 1.5 times, its longest side at most 1600,
            padded to multiples of 128), for the detector's buffers are
            most of the memory a picture needs;

and prints the peak resident memory (the kernel's maxrss, as `/usr/bin/time
-v` shows it) of each, their ratio, the seconds per picture, and the growth
per picture: (peak - the peak of one run on the largest picture) / (N - 1).
The target: at the largest N, the N sizes peak within 1.3 times the largest
picture read N times.

    memory_bench.py [--build DIR] [--counts 1,10,50,200] [--engine LIBRARY]
"""

import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 21
WIDTHS = (200, 1200)
HEIGHTS = (120, 800)
MAX_RATIO = 1.3


def snips(build):
    """The tuning half's snips, made on the first run as run_bench.py makes them."""
    folder = os.path.join(build, "bench-snips", "tune")
    if not os.path.exists(os.path.join(folder, "truth.json")):
        subprocess.run([sys.executable, os.path.join(HERE, "make_snips.py"), folder,
                        "--seed", "1"], check=True, stdout=subprocess.DEVNULL)
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.endswith(".png"))


def sizes(count):
    """count sizes, no two alike, in a fixed order."""
    rng = random.Random(SEED)
    chosen = []
    while len(chosen) < count:
        size = (rng.randint(*WIDTHS), rng.randint(*HEIGHTS))
        if size not in chosen:
            chosen.append(size)
    return chosen


def detector_area(width, height):
    """Pixels of the picture the detector sees, as engine/tesseract/TextDetector.cpp makes it."""
    scale = min(1.5, 1600 / max(width, height))

    def side(length):
        scaled = max(32, math.floor(length * scale / 32 + 0.5) * 32)
        return max(256, (scaled + 127) // 128 * 128)

    return side(width) * side(height)


def make_pictures(build, count):
    """The sequence's first count pictures: a snip on a ground of its own colour,
    cut where the picture is smaller than the snip."""
    folder = os.path.join(build, "bench-memory")
    os.makedirs(folder, exist_ok=True)
    sources = snips(build)
    rng = random.Random(SEED)
    pictures = []
    for index, (width, height) in enumerate(sizes(count)):
        path = os.path.join(folder, f"picture_{index:03d}_{width}x{height}.png")
        source = sources[index % len(sources)]
        offset = (rng.randint(0, 40), rng.randint(0, 40))
        if not os.path.exists(path):
            with Image.open(source) as snip:
                snip = snip.convert("RGB")
                picture = Image.new("RGB", (width, height), snip.getpixel((0, 0)))
                picture.paste(snip, offset)
                picture.save(path)
        pictures.append((path, detector_area(width, height)))
    return pictures


def peak_of(command):
    """Peak resident memory in MB and wall seconds of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode("utf-8", "replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"{' '.join(command[:6])} ...: exit {process.returncode}: {errors[:300]}")
    return usage.ru_maxrss / 1024, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding bin/pelorix-cli and bin/liboneocr.so")
    parser.add_argument("--counts", default="1,10,50,200", help="the numbers of pictures N")
    parser.add_argument("--engine", help="engine library (default: BUILD/bin/liboneocr.so)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    cli = os.path.join(build, "bin", "pelorix-cli")
    engine = os.path.abspath(args.engine or os.path.join(build, "bin", "liboneocr.so"))
    counts = [int(count) for count in args.counts.split(",")]
    pictures = make_pictures(build, max(counts))
    print(f"Command: {' '.join([os.path.basename(sys.argv[0])] + sys.argv[1:])}")
    print(f"each run: {cli} -o TMP --engine {engine} IMAGE...")
    print(f"load average at the start: {os.getloadavg()[0]:.2f}")

    rows = []
    with tempfile.TemporaryDirectory() as workdir:
        def run(images):
            out = tempfile.mkdtemp(dir=workdir)
            peak, seconds = peak_of([cli, "-o", out, "--engine", engine] + images)
            shutil.rmtree(out)
            return peak, seconds / len(images)

        for count in counts:
            first = pictures[:count]
            largest = max(first, key=lambda picture: picture[1])[0]
            once, _ = run([largest])
            distinct, distinct_seconds = run([path for path, _ in first])
            same, same_seconds = run([largest] * count)
            rows.append((count, os.path.basename(largest), once, distinct, same,
                         distinct_seconds, same_seconds))
            print(f"N={count}: largest {os.path.basename(largest)}: once {once:.0f} MB, "
                  f"distinct {distinct:.0f} MB, same {same:.0f} MB", flush=True)

    def growth(peak, once, count):
        return f"{(peak - once) / (count - 1):+.2f}" if count > 1 else "-"

    print()
    print("| N | largest picture | its peak read once (MB) | N sizes: peak (MB) | largest N times: "
          "peak (MB) | ratio | growth per picture, N sizes / same (MB) | s/picture, N sizes / same |")
    print("|---|---|---|---|---|---|---|---|")
    for count, largest, once, distinct, same, distinct_seconds, same_seconds in rows:
        size = largest.rsplit("_", 1)[1].removesuffix(".png")
        print(f"| {count} | {size} | {once:.0f} | {distinct:.0f} | {same:.0f} | "
              f"{distinct / same:.2f} | {growth(distinct, once, count)} / "
              f"{growth(same, once, count)} | {distinct_seconds:.2f} / {same_seconds:.2f} |")
    count, _, _, distinct, same, _, _ = rows[-1]
    print(f"\ntarget: {count} sizes within {MAX_RATIO} x the largest read {count} times: "
          f"{distinct / same:.2f} x, {'met' if distinct <= MAX_RATIO * same else 'not met'}")
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
