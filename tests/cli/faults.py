#!/usr/bin/python3
"""Faults around the OCR run, through pelorix-cli with the scripted engine (the
window runs the same code): an output folder that cannot be written, a disk
that fills up in mid-write, result.dxf held open by another program, a picture
that cannot be read, and a decompression bomb. Whatever happens, the message
says why and no earlier output is lost.

Usage: faults.py CLI SCRIPTED_ENGINE CASE, one CTest test per CASE. A case that
needs what this machine cannot give (root for mounts, another user) exits 77,
which CTest reports as skipped."""
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import zlib

from ezdxf import recover
from PIL import Image

CLI, SCRIPTED, CASE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
SKIP = 77


class Skip(Exception):
    pass


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def line(number, text="配管 A-102"):
    x, y = 10 + number % 7 * 40, 10 + number * 20
    return {"text": "%s %d" % (text, number), "box": [x, y, x + 200, y, x + 200, y + 16, x, y + 16]}


class Run:
    def __init__(self, work):
        self.work = work
        self.out = os.path.join(work, "out")
        os.makedirs(self.out, exist_ok=True)
        self.picture = os.path.join(work, "snip.png")
        Image.new("RGB", (400, 300), (250, 250, 240)).save(self.picture)

    def script(self, count):
        path = os.path.join(self.work, "script.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"run": 0, "lines": [line(i) for i in range(count)]}, f)
        return path

    def cli(self, count=3, picture=None, user=None):
        command = [CLI, "--engine", SCRIPTED, "--model", self.script(count), "-o", self.out,
                   picture or self.picture]
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + command
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        stdout, stderr = process.communicate(timeout=120)
        return process.returncode, stdout.decode("utf-8"), stderr.decode("utf-8")

    def path(self, name):
        return os.path.join(self.out, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def earlier(self, *names):
        for name in names:
            with open(self.path(name), "wb") as f:
                f.write(("earlier " + name + "\r\n").encode() * 200)

    def assert_earlier(self, *names):
        for name in names:
            check(self.read(name) == ("earlier " + name + "\r\n").encode() * 200,
                  name + " is no longer the earlier file")

    def assert_no_leftovers(self, *expected):
        check(sorted(os.listdir(self.out)) == sorted(expected),
              "files left behind: %s" % os.listdir(self.out))

    def assert_failed(self, result, message):
        code, stdout, stderr = result
        check(code == 1, "exit status %d, stderr %r" % (code, stderr))
        check(stdout == "", "records printed for a failed run")
        check(stderr.count("\n") == 1 and message in stderr, "message %r lacks %r" % (stderr, message))

    def assert_drawing(self, texts):
        doc, auditor = recover.readfile(self.path("result.dxf"))
        check(auditor.errors == [], "the drawing has errors: %s" % auditor.errors)
        check(len(doc.modelspace().query("TEXT")) == texts, "wrong number of texts")


def cannot_create(run, name):
    return 'ファイル "%s" を作成できません。' % run.path(name)


def mount_tmpfs(folder, options):
    if os.geteuid() != 0:
        raise Skip("mounting a small file system needs root")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", options, "pelorix-test", folder],
                      capture_output=True).returncode != 0:
        raise Skip("this machine does not allow mounting (no CAP_SYS_ADMIN)")


def unmount(folder):
    subprocess.run(["umount", folder], check=True)


def read_only_folder(run):
    """The program folder cannot be written: the text-list save names the file
    and the system's reason; both earlier files stay."""
    if os.geteuid() == 0:
        # Root writes into any folder whose mode forbids it, but not into a
        # read-only file system.
        mount_tmpfs(run.out, "size=1m")
        try:
            run.earlier("result.txt", "result.dxf")
            subprocess.run(["mount", "-o", "remount,ro", run.out], check=True)
            result = run.cli()
            run.assert_failed(result, cannot_create(run, "result.txt") + "Read-only file system")
            run.assert_earlier("result.txt", "result.dxf")
            run.assert_no_leftovers("result.txt", "result.dxf")
        finally:
            unmount(run.out)
    else:
        run.earlier("result.txt", "result.dxf")
        os.chmod(run.out, 0o555)
        try:
            result = run.cli()
        finally:
            os.chmod(run.out, 0o755)
        run.assert_failed(result, cannot_create(run, "result.txt") + "Permission denied")
        run.assert_earlier("result.txt", "result.dxf")
        run.assert_no_leftovers("result.txt", "result.dxf")


def disk_full(run):
    """The disk fills up while a file is written: the save fails with the
    system's reason, the earlier file stays whole and no part-written file is
    left. When result.txt fits and result.dxf does not, result.txt is new."""
    mount_tmpfs(run.out, "size=64k")
    try:
        for count, failing, kept in ((400, "result.txt", ("result.txt", "result.dxf")),
                                     (60, "result.dxf", ("result.dxf",))):
            for name in os.listdir(run.out):
                os.remove(run.path(name))
            run.earlier("result.txt", "result.dxf")
            # What is left: 8 KB, two pages of the file system.
            free = os.statvfs(run.out)
            with open(run.path("filler"), "wb") as f:
                f.write(b"\0" * (free.f_bavail * free.f_frsize - 8192))
            result = run.cli(count)
            run.assert_failed(result, cannot_create(run, failing) + "No space left on device")
            run.assert_earlier(*kept)
            run.assert_no_leftovers("result.txt", "result.dxf", "filler")
            if failing == "result.dxf":
                text = run.read("result.txt").decode("cp932")
                check(text.count("\r\n") == count and text.startswith("1: 配管 A-102 0: "),
                      "result.txt is not the new one")
    finally:
        unmount(run.out)


def held_open(run):
    """result.dxf is open in another program while it is replaced: that
    program keeps reading the earlier drawing through its handle, and the file
    by that name is the new drawing, complete."""
    run.earlier("result.dxf")
    with open(run.path("result.dxf"), "rb") as handle:
        other = subprocess.Popen(["sleep", "60"], stdin=handle)
    try:
        code, _, stderr = run.cli(count=5)
        check(code == 0, stderr)
        with open("/proc/%d/fd/0" % other.pid, "rb") as seen:
            check(seen.read() == ("earlier result.dxf\r\n").encode() * 200,
                  "the other program's handle no longer reads the earlier drawing")
    finally:
        other.kill()
        other.wait()
    run.assert_drawing(texts=5)


def unreadable_picture(run):
    """A picture that may not be read: its name and the system's reason."""
    user = None
    if os.geteuid() == 0:
        # Root reads any file: the run goes as the user nobody.
        if shutil.which("setpriv") is None:
            raise Skip("setpriv is missing, and root reads any file")
        user = 65534
        reach = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups", CLI, "--help"]
        if subprocess.run(reach, capture_output=True).returncode != 0:
            raise Skip("the user nobody cannot reach the program in this build folder")
        os.chmod(run.work, 0o755)
        os.chown(run.out, user, user)
    run.earlier("result.txt", "result.dxf")
    os.chmod(run.picture, 0)
    result = run.cli(user=user)
    run.assert_failed(result, '画像ファイル "%s" を読み込めません。Permission denied' % run.picture)
    run.assert_earlier("result.txt", "result.dxf")


def decompression_bomb(run):
    """A 400 KB PNG that holds 20000 x 20000 pixels (1.6 GB at 32 bits) is
    refused by its header, in little memory."""
    bomb = os.path.join(run.work, "bomb.png")
    width = height = 20000
    deflate = zlib.compressobj(9)
    row = b"\0" * (width + 1)
    data = b"".join(deflate.compress(row) for _ in range(height)) + deflate.flush()

    def chunk(kind, body):
        return len(body).to_bytes(4, "big") + kind + body + zlib.crc32(kind + body).to_bytes(4, "big")

    with open(bomb, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", width.to_bytes(4, "big") * 2 + b"\x08\0\0\0\0")
                + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    run.earlier("result.txt", "result.dxf")
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    result = run.cli(picture=bomb)
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    run.assert_failed(result, "画像が大きすぎます (20000 × 20000 ピクセル)")
    check(peak_mb < 400, "the refused picture took %.0f MB" % peak_mb)
    print("peak resident memory of the runs so far: %.0f MB (before: %.0f MB)" % (peak_mb, before / 1024))
    run.assert_earlier("result.txt", "result.dxf")


CASES = {
    "read-only-folder": read_only_folder,
    "disk-full": disk_full,
    "held-open": held_open,
    "unreadable-picture": unreadable_picture,
    "decompression-bomb": decompression_bomb,
}

if __name__ == "__main__":
    work = tempfile.mkdtemp(prefix="pelorix-faults-")
    try:
        CASES[CASE](Run(work))
        print("%s: passed" % CASE)
    except Skip as reason:
        print("%s: skipped: %s" % (CASE, reason))
        sys.exit(SKIP)
    finally:
        shutil.rmtree(work, ignore_errors=True)
