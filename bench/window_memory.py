#!/usr/bin/python3
"""Peak memory of the window after many pastes of pictures of different sizes.

The real program runs in an Xvfb of its own, with the Linux engine; each
picture of memory_bench.py's sequence in turn goes on the clipboard (xclip),
is pasted with Ctrl+V and the question answered Yes, and the next waits until
result.dxf has been written again. After every tenth paste, and at the end,
the window's resident memory now and at its peak (VmRSS, VmHWM) is printed.

    window_memory.py [--build DIR] [--pastes 50] [--engine LIBRARY]
"""

import argparse
import contextlib
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app", "qt"))

from memory_bench import make_pictures  # noqa: E402
from xvfb_session import (end, environment_for, find_window, need_tools, start_xvfb,  # noqa: E402
                          wait_for, xdotool)


def memory(pid):
    """VmRSS and VmHWM of a process, in MB."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return int(fields["VmRSS"][0]) / 1024, int(fields["VmHWM"][0]) / 1024


@contextlib.contextmanager
def installed_window(program, engine):
    """The program and its engine (its networks beside it) in a folder of their
    own, as installed, the program running in an Xvfb of its own. Yields the
    folder, the X environment, the program's process and its main window;
    ends them and removes the folder afterwards."""
    work = tempfile.mkdtemp(prefix="pelorix-window-")
    folder = os.path.join(work, "program folder")
    os.makedirs(folder)
    shutil.copy2(program, os.path.join(folder, "Pelorix"))
    shutil.copy2(engine, os.path.join(folder, "liboneocr.so"))
    for network in glob.glob(os.path.join(os.path.dirname(engine), "*.onnx")):
        shutil.copy2(network, folder)
    server, display = start_xvfb("1600x1200x24")
    environment = environment_for(display, work)
    processes = [server]
    try:
        window = subprocess.Popen([os.path.join(folder, "Pelorix")], cwd=work, env=environment,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(window)
        main_window = wait_for("the window", lambda: find_window(environment, "Pelorix Ver"),
                               30)[0]
        yield folder, environment, window, main_window
    finally:
        end(processes)
        shutil.rmtree(work, ignore_errors=True)


def paste(environment, window, picture, drawing):
    """Puts the picture on the clipboard, pastes it and answers Yes; returns the
    seconds from Yes until the drawing has been written anew."""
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
    parser.add_argument("--pastes", type=int, default=50)
    parser.add_argument("--engine", help="engine library, its networks beside it "
                        "(default: BUILD/bin/liboneocr.so)")
    args = parser.parse_args()
    need_tools("Xvfb", "xdotool", "xclip")

    build = os.path.abspath(args.build)
    pictures = [path for path, _ in make_pictures(build, args.pastes)]
    engine = os.path.abspath(args.engine or os.path.join(build, "bin", "liboneocr.so"))
    with installed_window(os.path.join(build, "bin", "Pelorix"), engine) as (
            folder, environment, window, main_window):
        drawing = os.path.join(folder, "result.dxf")
        print(f"{args.pastes} pastes of memory_bench.py's pictures into {folder}")
        print(f"at the start: VmRSS {memory(window.pid)[0]:.0f} MB")
        start = time.perf_counter()
        for number, picture in enumerate(pictures, 1):
            paste(environment, main_window, picture, drawing)
            if number % 10 == 0 or number == len(pictures):
                rss, peak = memory(window.pid)
                print(f"after {number} pastes: VmRSS {rss:.0f} MB, VmHWM {peak:.0f} MB, "
                      f"{time.perf_counter() - start:.0f} s", flush=True)


if __name__ == "__main__":
    main()
