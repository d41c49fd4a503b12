"""The X server's bell as the end-to-end tests of both windows hear it: a
refused request beeps, and a beep of a Windows program under Wine rings the
same bell. BellWatch.cpp listens; this counts what it hears."""
import os
import subprocess
import threading
import time

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'BellWatch.cpp')


def build_bell_watch(target):
    """Compiles the listener to target, unless it is newer than its source."""
    if not (os.path.isfile(target) and os.path.getmtime(target) >= os.path.getmtime(SOURCE)):
        subprocess.run(['c++', '-std=c++17', '-O1', '-Wall', '-Wextra', SOURCE, '-lX11', '-o',
                        target], check=True)
    return target


class Bells:
    """Counts the beeps from the moment it is made until its process ends."""

    def __init__(self, command, environment):
        self.count = 0
        self.process = subprocess.Popen([command], env=environment, stdout=subprocess.PIPE,
                                        text=True)
        if self.process.stdout.readline().strip() != 'ready':
            raise RuntimeError('the bell watch did not start')
        threading.Thread(target=self._listen, daemon=True).start()

    def _listen(self):
        for line in self.process.stdout:
            if line.strip() == 'bell':
                self.count += 1

    def rung_once(self, act, seconds=10):
        """Does act; true when the bell then rings once, and not again within
        half a second."""
        rung = self.count
        act()
        deadline = time.monotonic() + seconds
        while self.count == rung and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        return self.count == rung + 1
