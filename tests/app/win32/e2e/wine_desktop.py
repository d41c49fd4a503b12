"""A desktop for driving Windows programs under Wine: an Xvfb server of its
own, the openbox window manager in it (without one, every dialog close waits
about two seconds and windows cannot be activated), and a Wine prefix kept
between runs, since making one takes several seconds.

The programs are driven as a user would: keys with xdotool, the X11
clipboard with xclip, drops with the XDND drag source xdnd_drop. What a window
shows is read with the probe window_text.exe, which runs under Wine beside the
program and reads the controls' texts and states through the Windows API.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'x11'))
from bells import Bells, build_bell_watch

SKIP = 77
FONT = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'


class Skip(Exception):
    """Something the tests need is missing on this machine."""


class Failed(Exception):
    """The program did not do what the test expects."""


def require_tools():
    """Raises Skip naming whatever the desktop lacks."""
    packages = {'Xvfb': 'xvfb', 'openbox': 'openbox', 'xdotool': 'xdotool', 'xclip': 'xclip',
                'xprop': 'x11-utils', 'convert': 'imagemagick', 'import': 'imagemagick',
                'wine': 'wine', 'wineserver': 'wine', 'cc': 'gcc', 'c++': 'g++',
                'tesseract': 'tesseract-ocr'}
    for tool, package in packages.items():
        if shutil.which(tool) is None:
            raise Skip('%s is missing (Debian package %s; scripts/windows-tests.sh installs it)'
                       % (tool, package))
    if not os.path.isfile('/usr/include/X11/Xlib.h'):
        raise Skip('the Xlib headers are missing (libx11-dev) for the drag source')
    if not os.path.isfile(FONT):
        raise Skip('the Japanese font %s is missing (fonts-noto-cjk)' % FONT)
    locales = subprocess.run(['locale', '-a'], capture_output=True, text=True).stdout.split()
    if not any(name.lower() in ('ja_jp.utf8', 'ja_jp.utf-8') for name in locales):
        raise Skip('the ja_JP.UTF-8 locale is missing (scripts/windows-tests.sh makes it)')


def main_window_caption(version):
    """The main window's caption for the version of project(VERSION)."""
    return 'Pelorix Ver.' + version


def log(message):
    print(message, flush=True)


def check(condition, message):
    if not condition:
        raise Failed(message)


def outcome(scenarios):
    """Runs scenarios() and says how it went; returns the exit status: 0 when
    it passed, 1 when it failed, SKIP when the machine lacks something."""
    started = time.monotonic()
    try:
        require_tools()
        scenarios()
    except Skip as reason:
        log('SKIPPED: %s' % reason)
        return SKIP
    except Failed as reason:
        log('FAILED: %s' % reason)
        return 1
    log('PASSED in %.1f s' % (time.monotonic() - started))
    return 0


def wait_for(what, predicate, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed('timed out waiting for ' + what)
        time.sleep(0.1)


def windows_path(path):
    """A Linux path as Wine's Windows programs see it, on drive Z:."""
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


class Control:
    def __init__(self, fields):
        self.kind, identifier, enabled, visible, focused = fields[:5]
        self.id = int(identifier)
        self.enabled = enabled == '1'
        self.visible = visible == '1'
        self.focused = focused == '1'
        self.text = fields[5] if len(fields) > 5 else ''


class WindowState:
    """What the probe read of a window: its frame and its controls."""

    def __init__(self, output):
        lines = output.split('\n')
        frame = lines[0].split('\t')
        self.left, self.top, self.right, self.bottom = (int(value) for value in frame[1:5])
        self.enabled = frame[5] == '1'
        self.controls = [Control(line.split('\t')) for line in lines[1:] if line]

    def texts(self):
        return [control.text for control in self.controls]

    def by_id(self, identifier):
        return next(control for control in self.controls if control.id == identifier)


class WineDesktop:
    def __init__(self, work, probe, drag_source_source):
        self.work = work
        self.probe = probe
        self.processes = []
        self.server = None
        os.makedirs(work, exist_ok=True)
        self.drag_source = os.path.join(work, 'xdnd_drop')
        self._build_drag_source(drag_source_source)

    def _build_drag_source(self, source):
        if (os.path.isfile(self.drag_source)
                and os.path.getmtime(self.drag_source) >= os.path.getmtime(source)):
            return
        subprocess.run(['cc', '-std=c11', '-O1', '-Wall', '-Wextra', '-D_POSIX_C_SOURCE=200809L',
                        source, '-lX11', '-o', self.drag_source], check=True)

    # --- The desktop ------------------------------------------------------------

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-noreset', '-screen', '0', '1280x800x24',
             '-nolisten', 'tcp'],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failed('Xvfb did not start')
        self.env = dict(os.environ, DISPLAY=':' + number, LC_ALL='ja_JP.UTF-8',
                        WINEPREFIX=os.path.join(self.work, 'wineprefix'), WINEDEBUG='-all',
                        WINEDLLOVERRIDES='mscoree,mshtml=')
        for name in ('WAYLAND_DISPLAY', 'LANG', 'LANGUAGE'):
            self.env.pop(name, None)
        self.start(['openbox', '--sm-disable'])
        # xprop prints "window" in its error text too, before the manager is up.
        wait_for('the window manager', lambda: 'window id #' in self.run(
            ['xprop', '-root', '_NET_SUPPORTING_WM_CHECK']))
        fresh = not os.path.isdir(self.env['WINEPREFIX'])
        self.run(['wine', 'wineboot', '-i'], timeout=120)
        if fresh:
            # A crash must end the test, not wait for someone to close a dialog.
            self.run(['wine', 'reg', 'add', 'HKCU\\Software\\Wine\\WineDbg', '/v',
                      'ShowCrashDialog', '/t', 'REG_DWORD', '/d', '0', '/f'])
        return self

    def __exit__(self, *exception):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        subprocess.run(['wineserver', '-k'], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.server.kill()
        self.server.wait()

    def start(self, command, cwd=None, env=None):
        process = subprocess.Popen(command, cwd=cwd, env=env or self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def bells(self):
        """Starts counting the X server's beeps, which Wine rings for
        MessageBeep."""
        bells = Bells(build_bell_watch(os.path.join(self.work, 'bell_watch')), self.env)
        self.processes.append(bells.process)
        return bells

    def run(self, command, timeout=30):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        return result.stdout.decode('utf-8', 'replace') + result.stderr.decode('utf-8', 'replace')

    # --- Windows ----------------------------------------------------------------

    def find(self, name):
        """The X windows whose name matches the regular expression."""
        result = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', name],
                                env=self.env, capture_output=True, text=True, timeout=30)
        return result.stdout.split()

    def wait_window(self, name, seconds=20):
        return wait_for('a window named ' + name, lambda: self.find(name), seconds)[0]

    def state(self, caption):
        """What the probe reads of the window with that caption, or None."""
        try:
            result = subprocess.run(['wine', self.probe, caption], env=self.env,
                                    capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            raise Failed('the window %r did not answer the probe within 30 s' % caption)
        if result.returncode != 0:
            return None
        return WindowState(result.stdout.decode('utf-8'))

    def wait_state(self, what, caption, predicate, seconds=20):
        def matching():
            state = self.state(caption)
            return state if state and predicate(state) else None
        return wait_for(what, matching, seconds)

    def activate(self, window):
        self.run(['xdotool', 'windowactivate', '--sync', window])
        time.sleep(0.2)

    def key(self, *keys):
        self.run(['xdotool', 'key', '--clearmodifiers', *keys])

    def type(self, text):
        self.run(['xdotool', 'type', '--delay', '15', text])

    def click(self, window, x, y):
        """A click at a point of the window's client area."""
        self.run(['xdotool', 'mousemove', '--window', window, str(x), str(y), 'click', '1'])

    def geometry(self, window):
        """The window's client area on the screen: x, y, width, height."""
        values = {}
        for line in self.run(['xdotool', 'getwindowgeometry', '--shell', window]).split():
            name, _, value = line.partition('=')
            values[name] = value
        return tuple(int(values[name]) for name in ('X', 'Y', 'WIDTH', 'HEIGHT'))

    def on_screen(self, window):
        """The window's area on the screen as X has it, below any title bar the
        window manager adds: x, y, width, height. (xdotool's geometry counts
        the title bar in twice.)"""
        values = {}
        for line in self.run(['xwininfo', '-id', window]).splitlines():
            name, _, value = line.strip().partition(':')
            values[name] = value.strip()
        return tuple(int(values[name]) for name in ('Absolute upper-left X',
                                                    'Absolute upper-left Y', 'Width', 'Height'))

    # --- Input ------------------------------------------------------------------

    def put_on_clipboard(self, path, mime):
        """Offers the file on the X11 clipboard until the next offer replaces it.
        Wine fetches the data only when a program asks for it, so xclip stays."""
        owner = self.start(['xclip', '-quiet', '-selection', 'clipboard', '-t', mime, '-i', path])
        time.sleep(0.3)
        return owner

    def drop(self, window, x, y, *paths):
        """Drags the files onto the window's client point x, y and drops them."""
        left, top, _, _ = self.geometry(window)
        result = subprocess.run([self.drag_source, window, str(left + x), str(top + y), *paths],
                                env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise Failed('the drop failed: ' + result.stderr.strip())

    def screenshot(self, path, box=None):
        """The screen as PNG, cropped to box (left, top, right, bottom) if given."""
        self.run(['import', '-window', 'root', path])
        if box:
            left, top, right, bottom = box
            subprocess.run(['convert', path, '-crop', '%dx%d+%d+%d' % (right - left, bottom - top,
                                                                         left, top),
                            '+repage', path], check=True)
