// Which model reads the lines: our own, trained on the screen text of
// drawings (half-width kana, drawing symbols, thin and coloured text), where
// it is installed; Tesseract's own Japanese script model otherwise.
#pragma once

#include <string>

namespace TesseractEngine {

// Our line model's name, as Tesseract names a model by its file's.
inline constexpr const char *kOwnLineLanguage = "pelorix_jpn";
inline constexpr const char *kTesseractLineLanguage = "Japanese";

struct LineModel {
  std::string folder; // as Tesseract takes it; empty for Tesseract's own folder
  std::string language;
};

// ownFolder: where ours would lie; dataFolder: where Tesseract's models come
// from (empty: Tesseract's own folder).
LineModel ChooseLineModel(const std::string &ownFolder, const std::string &dataFolder);

} // namespace TesseractEngine
