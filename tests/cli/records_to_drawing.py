#!/usr/bin/python3
"""pelorix-cli --records end to end: the drawing it writes is read back by a
real DXF reader (ezdxf), and bad input ends with one line on stderr."""
import os
import subprocess
import sys
import tempfile
import unittest

import ezdxf
from ezdxf import recover

CLI = sys.argv.pop(1)

RECORDS = [
    "1: 配管平面図 1:50: (20,20),(260,20),(260,52),(20,52)",
    "2: A-102 φ25 (SUS304): (20,70),(300,70),(300,96),(20,96)",
    "3: GL+1500: (600,180),(600,40),(626,40),(626,180)",
    "4: 縦書き: (700,10),(730,10),(730,110),(700,110)",
]


def run(*args, cwd=None):
    return subprocess.run([CLI, *args], capture_output=True, text=True, cwd=cwd)


class RecordsToDrawing(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        full = os.path.join(self.path, name)
        with open(full, "wb") as f:
            f.write(data)
        return full

    def read_drawing(self):
        doc, auditor = recover.readfile(os.path.join(self.path, "result.dxf"))
        self.assertEqual(auditor.errors, [])
        self.assertEqual(doc.dxfversion, "AC1009")
        return doc

    def check_texts(self, doc):
        texts = {t.dxf.text: t for t in doc.modelspace().query("TEXT")}
        self.assertEqual(set(texts), {r.split(": ", 1)[1].rsplit(": ", 1)[0] for r in RECORDS})
        title = texts["配管平面図 1:50"]
        self.assertAlmostEqual(title.dxf.insert.x, 20)
        self.assertAlmostEqual(title.dxf.insert.y, 200 - 36)
        self.assertAlmostEqual(title.dxf.height, 32 * 0.8)
        self.assertEqual(title.dxf.rotation, 0)
        self.assertEqual(texts["GL+1500"].dxf.rotation, 90)
        self.assertEqual(texts["縦書き"].dxf.rotation, 270)
        self.assertEqual(len(doc.modelspace().query("LINE")), 4)

    def test_code_page_932_records(self):
        records = self.write("result.txt", "".join(r + "\r\n" for r in RECORDS).encode("cp932"))
        result = run("--records", records, "--size", "800x200", "-o", self.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        doc = self.read_drawing()
        self.assertEqual(doc.encoding, "cp932")
        self.check_texts(doc)

    def test_utf8_records_with_byte_order_mark_and_default_folder(self):
        records = self.write("fixed.txt", b"\xef\xbb\xbf" + "\n".join(RECORDS).encode())
        result = run("--records", records, "--size", "800x200", "--height-factor", "0.8",
                     cwd=self.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.check_texts(self.read_drawing())

    def test_bad_input_gives_one_line_and_leaves_nothing(self):
        records = self.write("result.txt", RECORDS[0].encode("cp932"))
        cases = [
            ("--records", os.path.join(self.path, "missing.txt"), "--size", "10x10", "-o", self.path),
            ("--records", records, "--size", "10by10", "-o", self.path),
            ("--records", records, "--size", "10x10", "--height-factor", "0,8", "-o", self.path),
            # A folder that cannot be made: one inside a file.
            ("--records", records, "--size", "10x10", "-o", os.path.join(records, "sub")),
            ("--records", records),
        ]
        for args in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.path, "result.dxf")))

    def test_help_explains_the_options(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for option in ("--records", "--size", "--height-factor", "-o"):
            self.assertIn(option, result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
