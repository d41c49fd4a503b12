// The engine's recognition: the detector network finds the lines at any angle,
// each line is cut out, turned to read left to right and read by Tesseract.
// The models are loaded once and kept for the life of the process.
#pragma once

#include "LineModel.h"
#include "ModelError.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TesseractEngine {

// A picture of four bytes a pixel (blue, green, red, unused), rows top first.
struct PictureView {
  const std::uint8_t *bgrx = nullptr;
  int width = 0;
  int height = 0;
  std::int64_t step = 0;
};

struct TextLine {
  std::string text;
  float confidence = 0; // mean of the characters', 0 to 100
  // x1, y1 ... x4, y4 in picture pixels: corner 1 where reading starts at the
  // top of the glyphs, then clockwise in the text's own frame. A line reading
  // upwards has corner 1 at its bottom left; a vertical column has the corners
  // of its upright box, corner 1 at its top left.
  std::array<float, 8> corners{};
};

// Where the models come from: the detector and the direction classifier from
// networkFolder, Tesseract's models from dataFolder (empty: Tesseract's own),
// but for the line model, which line names.
struct ModelPlace {
  std::filesystem::path networkFolder;
  std::string dataFolder;
  LineModel line{dataFolder, kTesseractLineLanguage};
};

// Loads what every picture needs; the rest is loaded when a picture needs it.
// Throws ModelError when a model is missing or unreadable.
void LoadModels(const ModelPlace &place);

// The picture's lines in reading order: rows top to bottom, left to right
// within a row. One recognition runs at a time; others wait.
std::vector<TextLine> Recognize(const ModelPlace &place, const PictureView &picture);

} // namespace TesseractEngine
