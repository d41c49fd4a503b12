#!/usr/bin/env python3
"""The window's place counts its frame: the real program in a real X server
(Xvfb, 1920 x 1080) under a real window manager (openbox), which frames the
window only once it is mapped.

For each case a settings file is written, the program started, and the
window's outer rectangle (the client area and the frame extents the window
manager set) must settle where the case says: wholly on the screen, the
status line at the bottom included. Closing the window with Alt+F4 must then
save the outer corner, and the program end well.

Usage: window_frame_xvfb.py PELORIX VERSION
Exit status 77 (skipped) when a tool or the window manager is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from xvfb_session import (end, environment_for, fail, find_window, main_window_caption, need_tools,
                          start_window_manager, start_xvfb, wait_for, xdotool)

SCREEN = (1920, 1080)
CLIENT = (408, 354)

# name, settings file (None: none), and where the outer corner must be, given
# the outer size.
CASES = [
    ('beyond the screen', '[Form]\r\nLeft=5000\r\nTop=5000\r\n',
     lambda width, height: (SCREEN[0] - width, SCREEN[1] - height)),
    ('centred', None,
     lambda width, height: ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2)),
    ('before the screen', '[Form]\r\nLeft=-50\r\nTop=-10\r\n', lambda width, height: (0, 0)),
]


def outer_rectangle(environment, window):
    """The window's outer rectangle: its client area on the screen widened by
    the frame extents; None while the window manager has not framed it."""
    info = subprocess.run(['xwininfo', '-id', window], env=environment, capture_output=True,
                          text=True, timeout=10).stdout
    extents = subprocess.run(['xprop', '-id', window, '_NET_FRAME_EXTENTS'], env=environment,
                             capture_output=True, text=True, timeout=10).stdout
    numbers = re.search(r'= (\d+), (\d+), (\d+), (\d+)', extents)
    if numbers is None:
        return None
    left, right, top, bottom = map(int, numbers.groups())

    def field(name):
        return int(re.search(name + r':\s+(-?\d+)', info).group(1))

    x, y = field('Absolute upper-left X'), field('Absolute upper-left Y')
    width, height = field('Width'), field('Height')
    if (width, height) != CLIENT:
        fail('the client area is %dx%d, not %dx%d' % (width, height, *CLIENT))
    return (x - left, y - top, width + left + right, height + top + bottom)


def read_settings(path):
    data = open(path, 'rb').read()
    if data.startswith((b'\xff\xfe', b'\xfe\xff')):
        return data.decode('utf-16')
    return data.decode('utf-8', errors='replace')


def run_case(program, caption, folder, environment, settings, place):
    ini = os.path.join(folder, 'Pelorix.ini')
    if os.path.exists(ini):
        os.remove(ini)
    if settings is not None:
        with open(ini, 'w', newline='') as file:
            file.write(settings)
    window = subprocess.Popen([program], cwd=folder, env=environment, stdout=subprocess.DEVNULL)
    try:
        main_window = wait_for('the window', lambda: find_window(environment, caption), 30)[0]
        seen = []

        def placed():
            outer = outer_rectangle(environment, main_window)
            seen.append(outer)
            return outer is not None and outer[:2] == place(outer[2], outer[3])

        wait_for('the window to settle', placed, 10,
                 lambda: 'its outer rectangle (left, top, width, height) stayed at %r' % (seen[-1],))
        left, top, width, height = seen[-1]
        if left < 0 or top < 0 or left + width > SCREEN[0] or top + height > SCREEN[1]:
            fail('the window is not wholly on the screen: %r' % (seen[-1],))

        # Closing saves the outer corner, where the window comes back next time.
        xdotool(environment, 'windowactivate', '--sync', main_window)
        xdotool(environment, 'key', 'alt+F4')
        if window.wait(timeout=20) != 0:
            fail('the program ended with status %d' % window.returncode)
        saved = read_settings(ini)
        for key, value in (('Left', left), ('Top', top)):
            if not re.search(r'^%s=%d\r?$' % (key, value), saved, re.MULTILINE):
                fail('%s=%d was not saved: %r' % (key, value, saved))
        return seen[-1]
    finally:
        if window.poll() is None:
            window.kill()
            window.wait()


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    need_tools('Xvfb', 'openbox', 'xprop', 'xwininfo', 'xdotool')

    work = tempfile.mkdtemp(prefix='pelorix-frame-')
    folder = os.path.join(work, 'program')
    os.makedirs(folder)
    shutil.copy2(sys.argv[1], folder)
    program = os.path.join(folder, os.path.basename(sys.argv[1]))

    server, display = start_xvfb('%dx%dx24' % SCREEN)
    environment = environment_for(display, work)
    processes = [server]
    try:
        processes.append(start_window_manager(environment))
        for name, settings, place in CASES:
            outer = run_case(program, main_window_caption(sys.argv[2]), folder, environment,
                             settings, place)
            print('PASSED: %s: the outer rectangle is %r' % (name, outer))
    finally:
        end(processes)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
