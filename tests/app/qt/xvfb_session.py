"""What the tests of the real program in a real X server share: an Xvfb of
their own, an optional window manager, waiting, xdotool, and the exit codes
CTest reads (77: skipped)."""
import os
import shutil
import subprocess
import sys
import time

SKIP = 77


def skip(reason):
    print('SKIPPED: ' + reason)
    sys.exit(SKIP)


def fail(reason):
    print('FAILED: ' + reason)
    sys.exit(1)


def need_tools(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            skip(tool + ' is not installed (scripts/deps.sh installs it)')


def wait_for(what, predicate, seconds, detail=None):
    """The predicate's first true value; fails after the given time, saying
    what it waited for and, from detail(), what it saw last."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    fail('timed out waiting for ' + what + (': ' + detail() if detail else ''))


def start_xvfb(screen):
    """Starts Xvfb on a free display with one screen of the given size
    ("1024x768x24"); returns the process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ['Xvfb', '-displayfd', str(write_end), '-screen', '0', screen, '-nolisten', 'tcp'],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail('Xvfb did not start')
    return server, ':' + number


def environment_for(display, work):
    """The environment of a program on that display, through X11 whatever the
    desktop around the test is."""
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb', XDG_RUNTIME_DIR=work)
    environment.pop('WAYLAND_DISPLAY', None)
    return environment


def start_window_manager(environment):
    """Starts openbox and waits until it manages the screen."""
    manager = subprocess.Popen(['openbox', '--sm-disable'], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def managing():
        result = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=environment,
                                capture_output=True, text=True, timeout=10)
        return 'window id #' in result.stdout

    wait_for('the window manager', managing, 20)
    return manager


def xdotool(environment, *arguments, timeout=30):
    result = subprocess.run(['xdotool', *arguments], env=environment, capture_output=True,
                            text=True, timeout=timeout)
    return result.stdout.split()


def find_window(environment, name):
    return xdotool(environment, 'search', '--onlyvisible', '--name', name)


def main_window_caption(version):
    """The main window's caption for the version of project(VERSION)."""
    return 'Pelorix Ver.' + version


def end(processes):
    for process in reversed(processes):
        process.kill()
        process.wait()
