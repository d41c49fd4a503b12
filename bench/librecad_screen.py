"""Drawings opened in LibreCAD's own window under a virtual X server, and the
drawing area taken from a screenshot of it.

LibreCAD places the view from the drawing's *Active VPORT as
offset = size - 2 * centre * factor, factor = height of the area / view height
(for a view far taller than wide): with the centre at the origin, the origin
lands at the top right corner of the drawing area. A calibration drawing with
two marks at known places gives the exact scale and place on this screen.

    with LibreCadScreen() as screen:
        area = screen.shoot("scene.dxf")      # PIL image of the drawing area
        x, y = screen.to_pixel(wx, wy)         # a drawing point in that image

Everything LibreCAD writes goes to a temporary HOME; its settings are written
there before it starts, so it shows no first-start dialog. Any other dialog it
opens is answered with Return.
"""

import io
import os
import shutil
import subprocess
import tempfile
import time

import numpy
from PIL import Image, ImageChops

SCREEN = (1600, 1200)
VIEW_HEIGHT = 1000.0
# Tiny against the height, so the area's height sets the scale.
VIEW_RATIO = 0.001
SETTINGS = """[Appearance]
Language=en
LanguageCmd=en
Antialiasing=0

[CADPreferences]
AutoZoomDrawing=0

[Defaults]
Unit=Millimeter
UseQtFileOpenDialog=1

[Startup]
FirstLoad=0
Maximize=1
ShowSplash=0
"""
CALIBRATION_MARKS = ((-150.0, -120.0), (-650.0, -520.0))


class LibreCadError(RuntimeError):
    pass


def set_view(doc, grid=False):
    """Sets the drawing's *Active VPORT to the view every drawing here shares."""
    vport = doc.viewports.get("*Active")[0]
    vport.dxf.center = (0, 0)
    vport.dxf.height = VIEW_HEIGHT
    vport.dxf.aspect_ratio = VIEW_RATIO
    vport.dxf.grid_on = 1 if grid else 0


class LibreCadScreen:
    def __init__(self, timeout=60.0):
        self.timeout = timeout
        self.workdir = None
        self.processes = []
        self.env = None
        self.area = None  # left, top, right, bottom of the drawing area on the screen
        self.origin = None  # the drawing origin on the screen
        self.factor = None  # pixels per drawing unit

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "librecad", "xdotool", "import"):
            if not shutil.which(tool):
                raise LibreCadError(f"{tool} is missing: run bench/install-bench-packages.sh")
        self.workdir = tempfile.mkdtemp(prefix="librecad-screen-")
        home = os.path.join(self.workdir, "home")
        os.makedirs(os.path.join(home, ".config", "LibreCAD"))
        with open(os.path.join(home, ".config", "LibreCAD", "LibreCAD.conf"), "w",
                  encoding="utf-8") as settings:
            settings.write(SETTINGS)
        try:
            display = self._start_server()
            self.env = dict(os.environ, DISPLAY=display, HOME=home,
                            XDG_CONFIG_HOME=os.path.join(home, ".config"),
                            XDG_RUNTIME_DIR=self.workdir, LANG="C.UTF-8", LC_ALL="C.UTF-8")
            self.env.pop("WAYLAND_DISPLAY", None)
            self.processes.append(subprocess.Popen(["openbox"], env=self.env,
                                                   stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
            time.sleep(0.5)
            self._calibrate()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        if self.workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)
            self.workdir = None

    def _start_server(self):
        read, write = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(server)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise LibreCadError("Xvfb did not start")
        return ":" + number.decode().strip()

    def _windows(self):
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                              env=self.env, capture_output=True, text=True)
        windows = []
        for ident in done.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", ident], env=self.env,
                                  capture_output=True, text=True).stdout.strip()
            windows.append((ident, name))
        return windows

    def grab(self):
        done = subprocess.run(["import", "-window", "root", "png:-"], env=self.env,
                              capture_output=True, timeout=30)
        if done.returncode != 0:
            raise LibreCadError("screenshot failed: " + done.stderr.decode(errors="replace"))
        return Image.open(io.BytesIO(done.stdout)).convert("RGB")

    def _screen_of(self, path, inked=True):
        """The whole screen once LibreCAD shows the drawing and has drawn it."""
        log = open(os.path.join(self.workdir, "librecad.log"), "ab")
        process = subprocess.Popen(["librecad", os.path.abspath(path)], env=self.env,
                                   stdout=log, stderr=log)
        try:
            title = "LibreCAD - [" + os.path.basename(path)
            deadline = time.monotonic() + self.timeout
            while True:
                if process.poll() is not None:
                    raise LibreCadError(f"LibreCAD ended with {process.returncode} on {path}")
                windows = self._windows()
                if any(name.startswith(title) for _, name in windows):
                    break
                for ident, name in windows:
                    # A dialog in the way: accept it.
                    if name and not name.startswith("LibreCAD") and not name.startswith("Qt "):
                        subprocess.run(["xdotool", "key", "--window", ident, "Return"],
                                       env=self.env)
                if time.monotonic() > deadline:
                    raise LibreCadError(f"LibreCAD did not show {path} within "
                                        f"{self.timeout:.0f} s")
                time.sleep(0.3)
            # Keep the pointer and its crosshair off the drawing area.
            subprocess.run(["xdotool", "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1)],
                           env=self.env)
            # The title comes before the drawing is painted: wait for ink in the
            # drawing area, then for two screenshots alike.
            previous = None
            while True:
                time.sleep(0.5)
                shot = self.grab()
                ready = not inked or self.area is None or \
                    shot.crop(self.area).getbbox() is not None
                if ready and previous is not None and \
                        not ImageChops.difference(shot, previous).getbbox():
                    return shot
                previous = shot if ready else None
                if time.monotonic() > deadline:
                    raise LibreCadError(f"LibreCAD kept redrawing {path}")
        finally:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            log.close()

    def _calibrate(self):
        import ezdxf
        doc = ezdxf.new("R2010")
        msp = doc.modelspace()
        for x, y in CALIBRATION_MARKS:
            msp.add_line((x - 8, y), (x + 8, y), dxfattribs={"color": 1})
            msp.add_line((x, y - 8), (x, y + 8), dxfattribs={"color": 1})
        set_view(doc)
        path = os.path.join(self.workdir, "calibration.dxf")
        doc.saveas(path)
        for _ in range(3):
            shot = self._screen_of(path)
            red = numpy.all(numpy.asarray(shot) == (255, 0, 0), axis=2)
            if red.any():
                break
        # A cross's centre is red two pixels away on all four sides.
        centre = red.copy()
        centre[2:, :] &= red[:-2, :]
        centre[:-2, :] &= red[2:, :]
        centre[:, 2:] &= red[:, :-2]
        centre[:, :-2] &= red[:, 2:]
        ys, xs = numpy.nonzero(centre)
        if len(xs) == 0:
            raise LibreCadError("calibration marks not found on the screen")
        middle = (xs.min() + xs.max()) / 2
        right, left = xs >= middle, xs < middle
        if not right.any() or not left.any():
            raise LibreCadError("calibration marks not found on the screen")
        found = [(xs[right].mean(), ys[right].mean()), (xs[left].mean(), ys[left].mean())]
        (x0, y0), (x1, y1) = CALIBRATION_MARKS
        (p0x, p0y), (p1x, p1y) = found
        self.factor = (p0x - p1x) / (x0 - x1)
        if abs((p0y - p1y) / (y1 - y0) - self.factor) > 0.02 * self.factor:
            raise LibreCadError("calibration: unequal scales across and down")
        self.origin = (p0x - x0 * self.factor, p0y + y0 * self.factor)
        # The area runs from the origin leftwards and downwards to LibreCAD's frame.
        pixels = shot.load()
        row = int(self.origin[1] + 300)
        left = int(self.origin[0]) - 3
        while left > 0 and pixels[left - 1, row] == (0, 0, 0):
            left -= 1
        column = int(self.origin[0] - 300)
        bottom = int(self.origin[1]) + 3
        while bottom < SCREEN[1] - 1 and pixels[column, bottom + 1] == (0, 0, 0):
            bottom += 1
        self.area = (left, int(round(self.origin[1])), int(round(self.origin[0])), bottom + 1)

    def size(self):
        """Width and height of the drawing area in pixels."""
        left, top, right, bottom = self.area
        return right - left, bottom - top

    def to_world(self, x, y):
        """A point of the drawing area's image in drawing units."""
        return ((x + self.area[0] - self.origin[0]) / self.factor,
                (self.origin[1] - y - self.area[1]) / self.factor)

    def shoot(self, path, inked=True):
        """The drawing area, as LibreCAD shows the drawing (inked: once it
        shows something, for a drawing that is not empty)."""
        return self._screen_of(path, inked).crop(self.area)
