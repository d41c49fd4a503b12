#!/usr/bin/python3
"""pelorix-cli IMAGE... end to end with the scripted engine: records on stdout,
result.txt and result.dxf written as the window writes them, the defaults
beside the program, and failures that leave earlier outputs untouched."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image
from ezdxf import recover

CLI, SCRIPTED = os.path.abspath(sys.argv.pop(1)), os.path.abspath(sys.argv.pop(1))

LINES = [
    {"text": "配管平面図 1:50", "box": [20, 20, 260.5, 20, 260.5, 52, 20, 52]},
    {"handle": 0},
    {"text": "café", "box": [20, 70, 120, 70, 120, 96, 20, 96]},
    {"text": "no box", "box_code": 1},
]
RECORDS = [
    "1: 配管平面図 1:50: (20,20),(261,20),(261,52),(20,52)",
    "3: café: (20,70),(120,70),(120,96),(20,96)",
]
STATUS = "CAD 上に表示できない文字が含まれている行= 3"
KEY = "0123456789abcdefghijklmnopqrstuv"


class OcrMode(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = self.dir.name
        self.out = self.folder("out")

    def tearDown(self):
        self.dir.cleanup()

    def folder(self, name):
        full = os.path.join(self.path, name)
        os.makedirs(full, exist_ok=True)
        return full

    def picture(self, name, fmt="PNG", size=(300, 100)):
        full = os.path.join(self.path, name)
        Image.new("RGB", size, (250, 250, 240)).save(full, fmt)
        return full

    def script(self, run=0, lines=LINES, name="script.json"):
        full = os.path.join(self.path, name)
        with open(full, "w", encoding="utf-8") as f:
            json.dump({"run": run, "lines": lines, "echo": os.path.join(self.path, "echo.json")}, f)
        return full

    def echo(self):
        with open(os.path.join(self.path, "echo.json"), encoding="utf-8") as f:
            return json.load(f)

    def run_cli(self, *args, cli=CLI):
        return subprocess.run([cli, *args], capture_output=True, cwd=self.path)

    def read(self, name):
        with open(os.path.join(self.out, name), "rb") as f:
            return f.read()

    def write_earlier(self, *names):
        for name in names:
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(b"earlier " + name.encode())

    def assert_earlier(self, *names):
        for name in names:
            self.assertEqual(self.read(name), b"earlier " + name.encode())

    def assert_drawing(self, name, width, height):
        doc, auditor = recover.readfile(os.path.join(self.out, name))
        self.assertEqual(auditor.errors, [])
        # é has no place in code page 932; only the first line comes back whole.
        texts = [t.dxf.text for t in doc.modelspace().query("TEXT")]
        self.assertEqual(len(texts), 2)
        self.assertIn("配管平面図 1:50", texts)
        frame = doc.modelspace().query("LINE")
        self.assertEqual(len(frame), 4)
        xs = {round(p, 6) for line in frame for p in (line.dxf.start.x, line.dxf.end.x)}
        ys = {round(p, 6) for line in frame for p in (line.dxf.start.y, line.dxf.end.y)}
        self.assertEqual((xs, ys), ({0, width}, {0, height}))

    def test_one_picture_gives_records_status_and_both_files(self):
        result = self.run_cli("--engine", SCRIPTED, "--model", self.script(), "-o", self.out,
                              self.picture("Snip.Png"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode("utf-8").splitlines(), RECORDS)
        self.assertEqual(result.stderr.decode("utf-8").strip(), STATUS)
        # é is written as Windows writes it in code page 932: its best fit, e.
        self.assertEqual(self.read("result.txt"), "".join(r + "\r\n" for r in RECORDS)
                         .replace("é", "e").encode("cp932"))
        self.assert_drawing("result.dxf", 300, 100)
        image = self.echo()["image"]
        self.assertEqual((image["width"], image["height"], image["step"]), (300, 100, 1200))

    def test_defaults_are_the_engine_model_and_key_beside_the_program(self):
        program = self.folder("program")
        cli = shutil.copy(CLI, program)
        shutil.copy(SCRIPTED, os.path.join(program, "liboneocr.so"))
        shutil.copy(self.script(), os.path.join(program, "oneocr.onemodel"))
        with open(os.path.join(program, "pelorix-cli.ini"), "w", encoding="ascii") as f:
            f.write("[Form]\r\nLeft=10\r\n[OCR]\r\nModelKey = %s\r\n" % KEY)
        result = self.run_cli("-o", self.out, self.picture("snip.bmp", "BMP"), cli=cli)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode("utf-8").splitlines(), RECORDS)
        echo = self.echo()
        self.assertEqual(echo["model"], os.path.join(program, "oneocr.onemodel"))
        self.assertEqual(echo["key"], KEY)
        self.assertNotIn(KEY.encode(), result.stdout + result.stderr)

        # Without the engine beside it the program names the library it looked for.
        os.remove(os.path.join(program, "liboneocr.so"))
        self.write_earlier("result.txt", "result.dxf")
        result = self.run_cli("-o", self.out, self.picture("snip.png"), cli=cli)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode("utf-8"), "pelorix-cli: Failed to load liboneocr.so.\n")
        self.assert_earlier("result.txt", "result.dxf")

    def test_failures_leave_earlier_outputs_untouched(self):
        picture = self.picture("snip.png")
        engine = ("--engine", SCRIPTED)
        self.folder("locked")
        os.makedirs(os.path.join(self.path, "locked", "result.txt"))  # cannot be replaced
        cases = {
            "recognition failed": (*engine, "--model", self.script(run=5, name="failing.json"), "-o", self.out, picture),
            "recognition raised": (*engine, "--model", self.script(run="throw", name="throwing.json"), "-o", self.out,
                                   picture),
            "unreadable picture": (*engine, "--model", self.script(), "-o", self.out,
                                   os.path.join(self.path, "missing.png")),
            "not BMP or PNG": (*engine, "--model", self.script(), "-o", self.out,
                               self.picture("snip.gif", "GIF")),
            "engine missing": ("--engine", os.path.join(self.path, "none.so"), "--model",
                               self.script(), "-o", self.out, picture),
        }
        for name, args in cases.items():
            with self.subTest(name):
                self.write_earlier("result.txt", "result.dxf")
                result = self.run_cli(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(len(result.stderr.decode().splitlines()), 1, result.stderr.decode())
                self.assert_earlier("result.txt", "result.dxf")

        self.out = os.path.join(self.path, "locked")
        self.write_earlier("result.dxf")
        result = self.run_cli(*engine, "--model", self.script(), "-o", self.out, picture)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(len(result.stderr.decode().splitlines()), 1, result.stderr.decode())
        self.assert_earlier("result.dxf")

        # The engine is ours here: the failure names its folder of models, not
        # the Snipping Tool's model file and key.
        message = self.run_cli(*cases["recognition failed"]).stderr.decode("utf-8")
        self.assertIn("コード 5)", message)
        self.assertIn(os.path.dirname(SCRIPTED), message)
        self.assertNotIn("ModelKey", message)

    def test_several_pictures_continue_past_a_failure(self):
        pictures = [self.picture("a.png"), os.path.join(self.path, "missing.png"),
                    self.picture("b.BMP", "BMP", size=(200, 80)), self.picture("c.gif", "GIF")]
        result = self.run_cli("--engine", SCRIPTED, "--model", self.script(), "-o", self.out,
                              *pictures)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode("utf-8").splitlines(), RECORDS + RECORDS)
        errors = result.stderr.decode("utf-8").splitlines()
        self.assertEqual(len(errors), 4, errors)  # two statuses, two failures
        self.assertTrue(any("missing.png" in e and e.startswith("pelorix-cli:") for e in errors))
        self.assertTrue(any("c.gif" in e and e.startswith("pelorix-cli:") for e in errors))
        self.assertEqual(sorted(os.listdir(self.out)), ["a.dxf", "a.txt", "b.dxf", "b.txt"])
        self.assert_drawing("a.dxf", 300, 100)
        self.assert_drawing("b.dxf", 200, 80)


if __name__ == "__main__":
    unittest.main(verbosity=2)
