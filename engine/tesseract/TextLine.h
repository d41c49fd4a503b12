// A line the engine found: its text and where it lies on the picture.
#pragma once

#include <array>
#include <string>

namespace TesseractEngine {

struct TextLine {
  std::string text;
  float confidence = 0; // mean of the characters', 0 to 100
  // x1, y1 ... x4, y4 in picture pixels: corner 1 where reading starts at the
  // top of the glyphs, then clockwise in the text's own frame. A line reading
  // upwards has corner 1 at its bottom left; a vertical column has the corners
  // of its upright box, corner 1 at its top left.
  std::array<float, 8> corners{};
};

} // namespace TesseractEngine
