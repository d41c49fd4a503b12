#!/usr/bin/python3
"""Time from Yes to the result in the window, on a whole screen.

The real program runs in an Xvfb of its own with the Linux engine. A picture
of a 1920x1080 screen with 100 labels of 10 to 30 px (drawn here in Noto Sans
CJK from make_snips.py's terms) goes on the clipboard, is pasted with Ctrl+V,
and the question is answered Yes with Enter; the time runs from that key to
the moment result.dxf has been written anew, the run's last step, after which
the window shows the result at once. The first run is cold (the engine loads
its models), the others warm; the median of the warm runs is printed last,
with the window's peak resident memory (VmHWM).

    window_time.py [--build DIR] [--program PELORIX] [--engine LIBRARY] [--runs 6]
                   [--labels 100] [--size 1920x1080]
"""

import argparse
import os
import random
import statistics
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app", "qt"))

from make_snips import ASCII_TERMS, FONTS, JP_TERMS  # noqa: E402
from window_memory import installed_window, memory, paste  # noqa: E402
from xvfb_session import need_tools  # noqa: E402


def screen_picture(path, width, height, labels, seed=1):
    """A white screen with the labels in cells of a grid, one label a cell."""
    rng = random.Random(seed)
    file, index, _ = FONTS["noto_sans"]
    columns, rows = 8, max(1, (labels * 2 + 7) // 8)
    cell_width, cell_height = width // columns, height // rows
    picture = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(picture)
    for cell in rng.sample(range(columns * rows), labels):
        size = rng.randint(10, 30)
        font = ImageFont.truetype(file, size, index=index)
        text = rng.choice(JP_TERMS) + " " + rng.choice(ASCII_TERMS)
        left = (cell % columns) * cell_width + rng.randint(2, 20)
        top = (cell // columns) * cell_height + rng.randint(0, max(0, cell_height - size - 4))
        draw.text((left, top), text, font=font, fill="black")
    picture.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="build folder holding bin/Pelorix and bin/liboneocr.so")
    parser.add_argument("--program", help="the window program (default: BUILD/bin/Pelorix)")
    parser.add_argument("--engine", help="engine library, its networks beside it "
                        "(default: BUILD/bin/liboneocr.so)")
    parser.add_argument("--runs", type=int, default=6)
    parser.add_argument("--labels", type=int, default=100)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    need_tools("Xvfb", "xdotool", "xclip")

    build = os.path.abspath(args.build)
    width, height = (int(value) for value in args.size.split("x"))
    program = os.path.abspath(args.program or os.path.join(build, "bin", "Pelorix"))
    engine = os.path.abspath(args.engine or os.path.join(build, "bin", "liboneocr.so"))
    with installed_window(program, engine) as (folder, environment, window, main_window):
        picture = os.path.join(folder, "..", "screen.png")
        screen_picture(picture, width, height, args.labels)
        drawing = os.path.join(folder, "result.dxf")
        print(f"{program}: {width}x{height}, {args.labels} labels, {os.cpu_count()} cores")
        times = []
        for run in range(args.runs):
            seconds = paste(environment, main_window, picture, drawing)
            times.append(seconds)
            print(f"run {run + 1} ({'cold' if run == 0 else 'warm'}): {seconds:.2f} s from Yes "
                  "to result.dxf", flush=True)
        if len(times) > 1:
            print(f"median of the warm runs: {statistics.median(times[1:]):.2f} s")
        print(f"the window's peak resident memory: {memory(window.pid)[1]:.0f} MB")

if __name__ == "__main__":
    main()
