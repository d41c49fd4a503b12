// Tesseract as the reader of one cut-out line at a time. Its models are loaded
// once per process, the first in the background while the detector works.
#pragma once

#include <opencv2/core.hpp>

#include <tesseract/publictypes.h>

#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace TesseractEngine {

struct Glyph {
  std::string text; // UTF-8, one recognised character
  cv::Rect box;     // in the cut's pixels; only roughly placed
  float confidence = 0;
  // The line model read a space before this character. Tesseract also
  // begins a word at each Japanese character, which says nothing of spaces.
  bool spaceBefore = false;
};

struct Reading {
  std::vector<Glyph> glyphs; // in reading order
  float confidence = 0;      // mean of the glyphs', 0 to 100; 0 when none

  bool Empty() const { return glyphs.empty(); }
};

// The models of the languages asked for (Tesseract's names: "Japanese",
// "jpn_vert", ...), from dataFolder or, when it is empty, from Tesseract's own
// folder. Throws ModelError when a model cannot be loaded. An instance reads
// one line at a time: each thread that reads (worker 0, 1, ...) has its own.
class LineReader {
public:
  // Starts loading the model of a language on another thread.
  static void Preload(const std::string &dataFolder, const std::string &language, int worker = 0);
  // The loaded model of a language, waiting for it or loading it as needed.
  static tesseract::TessBaseAPI &Model(const std::string &dataFolder, const std::string &language,
                                       int worker = 0);
};

// grey: dark ink on white, 8-bit. mode: a single line (7) or a vertical column (5).
Reading ReadCut(tesseract::TessBaseAPI &api, const cv::Mat &grey, tesseract::PageSegMode mode);

} // namespace TesseractEngine
