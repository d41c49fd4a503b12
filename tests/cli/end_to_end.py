#!/usr/bin/python3
"""pelorix-cli end to end as a user runs it, on Linux and, cross-built, under
Wine in code pages 1252 and 932:

- line records to result.dxf: the drawing is byte for byte the golden file
  that the Linux build wrote for the same records and size (in code page 932;
  under another ANSI code page the file declares that code page and its texts
  are in it, as the system converts them);
- a picture through the scripted engine found beside the program
  (liboneocr.so, or oneocr.dll on Windows) with its model and key: the records
  come out on stdout, and the status on stderr, in the console's encoding
  (UTF-8 on Linux, the ANSI code page on Windows), and result.txt is in the
  code page files are written in.

Usage: end_to_end.py [--emulator PROGRAM] CLI ENGINE GOLDEN_FOLDER
Under Windows the ANSI code page comes from PELORIX_EXPECTED_ACP; without it
the test skips (exit 77)."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import unittest

args = sys.argv[1:]
EMULATOR = []
if args[0] == "--emulator":
    EMULATOR = [args[1]]
    args = args[2:]
CLI, ENGINE, GOLDEN = (os.path.abspath(a) for a in args[:3])
del sys.argv[1:]
WINDOWS = CLI.lower().endswith(".exe")
SKIP = 77

if WINDOWS:
    if "PELORIX_EXPECTED_ACP" not in os.environ:
        print("skipped: PELORIX_EXPECTED_ACP does not say which ANSI code page Wine runs with")
        sys.exit(SKIP)
    ACP = int(os.environ["PELORIX_EXPECTED_ACP"])
    CONSOLE, FILES, NEWLINE = "cp%d" % ACP, "cp%d" % ACP, b"\r\n"
else:
    ACP = 932
    CONSOLE, FILES, NEWLINE = "utf-8", "cp932", b"\n"


def console(text):
    """Text as the console receives it. Outside code page 932 Windows writes
    the best-fit character where it has one (a full-width full stop becomes
    ".", as compatibility normalisation makes it) and "?" for a kanji."""
    if ACP not in (932, 65001) and WINDOWS:
        text = unicodedata.normalize("NFKC", text)
    return text.encode(CONSOLE, errors="replace")


# Japanese and ASCII only: neither code page has a best-fit character for a
# kanji (it becomes "?"), and ASCII is the same in both.
RECORDS = [
    "1: 配管平面図 1:50: (20,20),(260,20),(260,52),(20,52)",
    "2: A-102 (SUS304): (20,70),(300,70),(300,96),(20,96)",
    "3: GL+1500: (600,180),(600,40),(626,40),(626,180)",
    "4: 縦書き: (700,10),(730,10),(730,110),(700,110)",
    "5: slanted: (100,150),(199,140),(201,160),(102,170)",
]
GOLDEN_DRAWING = "records_800x200.dxf"

SCRIPT_LINES = [
    {"text": "配管 A-102", "box": [20, 20, 140.5, 20, 140.5, 40, 20, 40]},
    {"text": "GL+1500", "box": [20, 60, 120, 60, 120, 80, 20, 80]},
]
OCR_RECORDS = [
    "1: 配管 A-102: (20,20),(141,20),(141,40),(20,40)",
    "2: GL+1500: (20,60),(120,60),(120,80),(20,80)",
]
STATUS = "CAD 上に表示できない文字が含まれている行はありません．"
KEY = "0123456789abcdefghijklmnopqrstuv"


def in_code_page(drawing):
    """The golden drawing as the program writes it in this run's code page:
    the same file where that is 932; else that code page declared and every
    text converted into it."""
    if ACP == 932:
        return drawing
    lines = drawing.split(b"\r\n")
    for i in range(1, len(lines)):
        if lines[i - 1] == b"  1":
            lines[i] = lines[i].decode("cp932").encode(FILES, errors="replace")
        if lines[i - 1] == b"$DWGCODEPAGE":
            lines[i + 1] = ("ANSI_%d" % ACP).encode()
    return b"\r\n".join(lines)


def bmp(width, height):
    """A bottom-up 24-bit BMP of one light colour."""
    row = b"\xf0\xfa\xfa" * width + b"\0" * ((4 - width * 3 % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = self.dir.name
        self.out = os.path.join(self.path, "out")
        os.makedirs(self.out)

    def tearDown(self):
        self.dir.cleanup()

    def run_cli(self, cli, *arguments):
        return subprocess.run(EMULATOR + [cli, *arguments], capture_output=True, cwd=self.path,
                              timeout=300)

    def read(self, name):
        with open(os.path.join(self.out, name), "rb") as f:
            return f.read()

    def test_records_give_the_golden_drawing(self):
        records = os.path.join(self.path, "fixed.txt")
        with open(records, "wb") as f:
            f.write(b"\xef\xbb\xbf" + "\r\n".join(RECORDS).encode("utf-8") + b"\r\n")
        result = self.run_cli(CLI, "--records", records, "--size", "800x200", "-o", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(GOLDEN, GOLDEN_DRAWING), "rb") as f:
            golden = f.read()
        self.assertEqual(self.read("result.dxf"), in_code_page(golden))

    def test_a_picture_through_the_engine_beside_the_program(self):
        program = os.path.join(self.path, "program")
        os.makedirs(program)
        cli = shutil.copy(CLI, program)
        shutil.copy(ENGINE, os.path.join(program, "oneocr.dll" if WINDOWS else "liboneocr.so"))
        with open(os.path.join(program, "oneocr.onemodel"), "w", encoding="utf-8") as f:
            json.dump({"run": 0, "lines": SCRIPT_LINES}, f)
        settings = os.path.splitext(cli)[0] + ".ini"
        with open(settings, "wb") as f:
            f.write(("[OCR]\r\nModelKey=%s\r\n" % KEY).encode("ascii"))
        picture = os.path.join(self.path, "スナップ.bmp")
        with open(picture, "wb") as f:
            f.write(bmp(300, 100))

        result = self.run_cli(cli, "-o", self.out, picture)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"".join(console(r) + NEWLINE for r in OCR_RECORDS))
        self.assertEqual(result.stderr, console(STATUS) + NEWLINE)
        self.assertEqual(self.read("result.txt"),
                         b"".join(r.encode(FILES, errors="replace") + b"\r\n" for r in OCR_RECORDS))
        self.assertIn(b"$EXTMAX\r\n 10\r\n300\r\n 20\r\n100\r\n", self.read("result.dxf"))
        self.assertNotIn(KEY.encode(), result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
