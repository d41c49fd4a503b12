// The engine's recognition: the detector network finds the lines at any angle,
// each line is cut out, turned to read left to right and read by Tesseract.
// The models are loaded once and kept for the life of the process.
#pragma once

#include "ModelError.h"
#include "ModelPlace.h"
#include "TextLine.h"

#include <cstdint>
#include <vector>

namespace TesseractEngine {

// A picture of four bytes a pixel (blue, green, red, unused), rows top first.
struct PictureView {
  const std::uint8_t *bgrx = nullptr;
  int width = 0;
  int height = 0;
  std::int64_t step = 0;
};

// Loads what every picture needs; the rest is loaded when a picture needs it.
// Throws ModelError when a model is missing or unreadable.
void LoadModels(const ModelPlace &place);

// The picture's lines in reading order: rows top to bottom, left to right
// within a row. One recognition runs at a time; others wait.
std::vector<TextLine> Recognize(const ModelPlace &place, const PictureView &picture);

} // namespace TesseractEngine
