// Where the engine's models come from.
#pragma once

#include "LineModel.h"

#include <filesystem>
#include <string>

namespace TesseractEngine {

// The detector and the direction classifier from networkFolder, Tesseract's
// models from dataFolder (empty: Tesseract's own), but for the line model,
// which line names.
struct ModelPlace {
  std::filesystem::path networkFolder;
  std::string dataFolder;
  LineModel line{dataFolder, kTesseractLineLanguage};
};

} // namespace TesseractEngine
