#!/usr/bin/python3
"""Scores one engine library on the benchmark's snips inside one process, for
trying changes quickly; run_bench.py gives the figures that count.

    quick_score.py LIBRARY [--build DIR] [--halves tune,heldout] [--kinds K,...]
                   [--model-folder DIR] [--show]

Loads LIBRARY with ctypes, as the program's binding loads the engine, reads
every snip of each half (bench-snips under the build folder, made by
run_bench.py) with one pipeline, and prints CER and recall per kind, the
share of lines read exactly, the records lying on a drawing's geometry, and
each half's CER over the true lines that share no word with the line model's
training vocabulary. --model-folder is passed as the model argument: a folder
there holds the Tesseract models to read with instead of the engine's own.
"""

import argparse
import ctypes
import os

from PIL import Image

import run_bench as bench


class Image32(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("width", ctypes.c_int32), ("height", ctypes.c_int32),
                ("reserved", ctypes.c_int32), ("step", ctypes.c_int64),
                ("data", ctypes.c_void_p)]


class Engine:
    def __init__(self, library, model):
        self.lib = ctypes.CDLL(library)
        i64 = ctypes.c_int64
        handle = i64()
        self.lib.CreateOcrInitOptions(ctypes.byref(handle))
        init = handle.value
        self.lib.OcrInitOptionsSetUseModelDelayLoad(i64(init), ctypes.c_char(0))
        self.lib.CreateOcrPipeline.argtypes = [ctypes.c_char_p, ctypes.c_char_p, i64,
                                               ctypes.POINTER(i64)]
        if self.lib.CreateOcrPipeline(model.encode(), b"", init, ctypes.byref(handle)) != 0:
            raise SystemExit("the engine could not load its models")
        self.pipeline = handle.value
        self.lib.CreateOcrProcessOptions(ctypes.byref(handle))
        self.process = handle.value
        self.lib.OcrProcessOptionsSetMaxRecognitionLineCount(i64(self.process), i64(1000))

    def read(self, path):
        i64 = ctypes.c_int64
        with Image.open(path) as picture:
            rgba = picture.convert("RGBA")
        r, g, b, a = rgba.split()
        data = Image.merge("RGBA", (b, g, r, a)).tobytes()
        buffer = ctypes.create_string_buffer(data, len(data))
        image = Image32(3, rgba.width, rgba.height, 0, rgba.width * 4,
                        ctypes.cast(buffer, ctypes.c_void_p))
        result = i64()
        if self.lib.RunOcrPipeline(i64(self.pipeline), ctypes.byref(image), i64(self.process),
                                   ctypes.byref(result)) != 0:
            raise SystemExit(f"the engine failed on {path}")
        count = i64()
        self.lib.GetOcrLineCount(result, ctypes.byref(count))
        found = []
        for index in range(count.value):
            line = i64()
            text = ctypes.c_char_p()
            box = ctypes.POINTER(ctypes.c_float * 8)()
            self.lib.GetOcrLine(result, i64(index), ctypes.byref(line))
            self.lib.GetOcrLineContent(line, ctypes.byref(text))
            self.lib.GetOcrLineBoundingBox(line, ctypes.byref(box))
            found.append({"text": text.value.decode("utf-8"),
                          "box": [round(v) for v in box.contents]})
        self.lib.ReleaseOcrResult(result)
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("library")
    parser.add_argument("--build", default=os.path.join(bench.HERE, "..", "build"))
    parser.add_argument("--halves", default="tune,heldout")
    parser.add_argument("--kinds")
    parser.add_argument("--per-kind", type=int)
    parser.add_argument("--model-folder", default="oneocr.onemodel")
    parser.add_argument("--show", action="store_true")
    args = parser.parse_args()
    engine = Engine(os.path.abspath(args.library), args.model_folder)
    taught = bench.taught_words()
    for half in args.halves.split(","):
        folder = os.path.join(os.path.abspath(args.build), "bench-snips", half)
        snips = bench.load_snips(folder, bench.HALVES[half], args)
        rows = {}
        unseen = [0, 0, taught]
        geometry = []
        for snip in snips:
            misread = []
            found = engine.read(os.path.join(folder, snip["image"]))
            rows.setdefault(snip["kind"], []).append(
                bench.score(snip["lines"], found, misread, unseen) + (0,))
            geometry += [(snip["image"], text, kind) for text, kind in bench.on_geometry(
                snip["lines"], snip.get("geometry", []), found)]
            if args.show:
                for want, text in misread:
                    print(f"  {snip['image']}: {want}  =>  {text}")
        print(f"{half}: kind CER recall exact")
        every = [row for kind_rows in rows.values() for row in kind_rows]
        for kind, kind_rows in list(rows.items()) + [("all", every)]:
            cer, recall, _, _, exact = bench.figures(kind_rows)
            print(f"  {kind:<12} {cer:.3f} {recall:.3f} {exact:.3f}")
        print(f"  records on geometry {len(geometry)}: " +
              ", ".join(f"{image} {text!r} on a {kind}" for image, text, kind in geometry))
        print(f"  unseen lines CER {unseen[0] / max(unseen[1], 1):.3f} ({unseen[1]} characters)")


if __name__ == "__main__":
    main()
