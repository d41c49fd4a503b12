// Recognition with Tesseract: the models stay loaded for the life of the
// process, so only the first pipeline of a process pays for loading them.
#pragma once

#include "TextLines.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace OneOcr {

// The models could not be loaded from the folder asked for.
class ModelError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A picture of four bytes a pixel (blue, green, red, unused), rows top first.
struct PictureView {
  const std::uint8_t *bgrx = nullptr;
  int width = 0;
  int height = 0;
  std::int64_t step = 0;
};

// dataFolder: the folder of the .traineddata files; empty for Tesseract's own.
// Throws ModelError when the Japanese model cannot be loaded.
void LoadModels(const std::string &dataFolder);

// The picture's lines in reading order. Runs on the calling thread, and for
// upright text that may be vertical Japanese on one more thread that reads it
// with the vertical model; several threads may recognise at once, each with
// its own loaded models.
std::vector<TextLine> Recognize(const std::string &dataFolder, const PictureView &picture);

} // namespace OneOcr
