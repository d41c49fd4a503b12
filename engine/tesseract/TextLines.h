// Turns Tesseract's lines into the lines the engine reports: one line per run
// of text that belongs together on screen, in reading order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OneOcr {

// A box in page pixels (see PageImage): left and top inside, right and bottom
// one past the last pixel.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A box in picture pixels, origin top left, y down.
struct Box {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

struct Glyph {
  std::string text;       // UTF-8, one recognised symbol
  Rect box;               // only roughly placed: the recogniser's guess, not the ink's
  float confidence = 0;   // 0 to 100
  bool wordStart = false; // Tesseract put a word break before this glyph
};

// One line as Tesseract found it, with the ink it was read from.
struct GlyphRun {
  Rect box;
  std::vector<Glyph> glyphs; // in reading order
  // box.Width() x box.Height() values, rows top first: non-zero where the
  // binarised page has ink.
  std::vector<std::uint8_t> ink;
};

// From page pixels back to picture pixels.
struct PageGeometry {
  int scale = 1;
  int margin = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
};

struct TextLine {
  std::string text;
  Box box;              // the ink of the line, in picture pixels, upright
  float confidence = 0; // mean of the glyphs', 0 to 100
  // x1, y1 ... x4, y4 in picture pixels, in reading order: corner 1 where
  // reading starts at the top of the glyphs, then clockwise in the text's own
  // frame. A line reading upwards has corner 1 at its bottom left.
  std::array<float, 8> corners{};
};

// The corners of an upright box: horizontal text, or a vertical column whose
// top edge is corner 1 to corner 2.
std::array<float, 8> UprightCorners(const Box &box);

// Rows top to bottom, then left to right within a row.
void SortInReadingOrder(std::vector<TextLine> &lines);

// Splits runs at wide gaps in the ink and at vertical bars (table rules and
// grid lines read as "|"), boxes every part tightly round its ink, joins
// glyphs with spaces only where Latin text has them (Tesseract puts one
// between Japanese characters), drops noise and unsure lines, and sorts the
// rest top to bottom, then left to right within a row.
std::vector<TextLine> BuildLines(const std::vector<GlyphRun> &runs, const PageGeometry &geometry);

} // namespace OneOcr
