#!/usr/bin/env python3
"""Checks the README's first command: ./run.sh, on a display of its own (an
Xvfb started here, with a window manager), installs what is missing, builds
and shows the window. The window is found by its title and closed as a user
closes it (Alt+F4); the program must then end by itself, with status 0, having
saved its settings file on the way out.

Usage: scripts/run-shows-window.py [SECONDS]   (how long the build may take; 1800)
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'app', 'qt'))
from xvfb_session import (end, environment_for, fail, find_window, need_tools,  # noqa: E402
                          start_window_manager, start_xvfb, wait_for, xdotool)

TITLE = 'Pelorix Ver'
SETTINGS = os.path.join(ROOT, 'build-release', 'bin', 'Pelorix.ini')


def main():
    build_seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 1800
    need_tools('Xvfb', 'xdotool', 'openbox', 'xprop')
    if os.path.exists(SETTINGS):
        os.remove(SETTINGS)
    processes = []
    with tempfile.TemporaryDirectory() as work:
        try:
            server, display = start_xvfb('1024x768x24')
            processes.append(server)
            environment = environment_for(display, work)
            processes.append(start_window_manager(environment))
            started = time.monotonic()
            program = subprocess.Popen([os.path.join(ROOT, 'run.sh')], cwd=ROOT, env=environment)
            processes.append(program)

            def shown():
                if program.poll() is not None:
                    fail('./run.sh ended with status %d before showing the window'
                         % program.returncode)
                return find_window(environment, TITLE)

            window = wait_for('the window "%s…"' % TITLE, shown, build_seconds)[0]
            print('./run.sh showed the window after %d s' % (time.monotonic() - started))
            xdotool(environment, 'windowactivate', '--sync', window)
            xdotool(environment, 'key', '--clearmodifiers', 'alt+F4')
            try:
                status = program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                fail('the window did not close on Alt+F4')
            if status != 0:
                fail('the program ended with status %d' % status)
            if not os.path.exists(SETTINGS):
                fail('closing did not save ' + SETTINGS)
            print('The window closed on Alt+F4 and saved its settings.')
        finally:
            end(processes)


if __name__ == '__main__':
    main()
