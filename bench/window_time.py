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
import glob
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app", "qt"))

from make_snips import ASCII_TERMS, FONTS, JP_TERMS  # noqa: E402
from xvfb_session import (end, environment_for, find_window, need_tools, start_xvfb,  # noqa: E402
                          wait_for, xdotool)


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


def timed_paste(environment, window, picture, drawing):
    """Pastes the picture and answers Yes; the seconds from Enter until the
    drawing has been written anew."""
    before = os.stat(drawing).st_mtime_ns if os.path.exists(drawing) else 0
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png",
                              "-i", picture], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        xdotool(environment, "windowfocus", "--sync", window)
        xdotool(environment, "key", "--clearmodifiers", "ctrl+v")
        question = wait_for("the question", lambda: find_window(environment, "^Pelorix$"), 30)[0]
        time.sleep(0.2)
        xdotool(environment, "windowfocus", "--sync", question)
        xdotool(environment, "key", "Return")
        answered = time.monotonic()
        while not (os.path.exists(drawing) and os.stat(drawing).st_mtime_ns != before):
            if time.monotonic() - answered > 120:
                raise SystemExit("no result.dxf within 120 s")
            time.sleep(0.005)
        return time.monotonic() - answered
    finally:
        owner.kill()
        owner.wait()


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
    work = tempfile.mkdtemp(prefix="pelorix-window-time-")
    folder = os.path.join(work, "program folder")
    os.makedirs(folder)
    program = os.path.abspath(args.program or os.path.join(build, "bin", "Pelorix"))
    engine = os.path.abspath(args.engine or os.path.join(build, "bin", "liboneocr.so"))
    shutil.copy2(program, os.path.join(folder, "Pelorix"))
    shutil.copy2(engine, os.path.join(folder, "liboneocr.so"))
    for network in glob.glob(os.path.join(os.path.dirname(engine), "*.onnx")):
        shutil.copy2(network, folder)
    picture = os.path.join(work, "screen.png")
    screen_picture(picture, width, height, args.labels)
    drawing = os.path.join(folder, "result.dxf")

    server, display = start_xvfb("1600x1200x24")
    environment = environment_for(display, work)
    processes = [server]
    try:
        window = subprocess.Popen([os.path.join(folder, "Pelorix")], cwd=work, env=environment,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(window)
        main_window = wait_for("the window", lambda: find_window(environment, "Pelorix Ver"),
                               30)[0]
        print(f"{program}: {width}x{height}, {args.labels} labels, {os.cpu_count()} cores")
        times = []
        for run in range(args.runs):
            seconds = timed_paste(environment, main_window, picture, drawing)
            times.append(seconds)
            print(f"run {run + 1} ({'cold' if run == 0 else 'warm'}): {seconds:.2f} s from Yes "
                  "to result.dxf", flush=True)
        if len(times) > 1:
            print(f"median of the warm runs: {statistics.median(times[1:]):.2f} s")
        with open(f"/proc/{window.pid}/status") as status:
            peak = next(line.split()[1] for line in status if line.startswith("VmHWM:"))
        print(f"the window's peak resident memory: {int(peak) / 1024:.0f} MB")
    finally:
        end(processes)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
