/*
 * Picks the line model's folder and language together, by whether the preferred model's file
 * exists at that moment.
 */
#include "LineModel.h"

#include "EngineFolder.h"

#include <filesystem>
#include <system_error>

namespace TesseractEngine {
namespace {

bool Holds(const std::string &folder, const char *language) {
  if (folder.empty()) {
    return false;
  }
  // With an error code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(
      FolderOfTesseractName(folder) / (std::string(language) + ".traineddata"), error);
}

} // namespace

LineModel ChooseLineModel(const std::string &ownFolder, const std::string &dataFolder) {
  if (Holds(ownFolder, kOwnLineLanguage)) {
    return {ownFolder, kOwnLineLanguage};
  }
  return {dataFolder, kTesseractLineLanguage};
}

} // namespace TesseractEngine
