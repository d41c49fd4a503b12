#include "OcrEngineFiles.h"
#include "Platform.h"

std::string DefaultEngineLibraryName() {
  return "liboneocr.so";
}

std::vector<std::filesystem::path> DefaultEngineLibraries() {
  // The program folder first, as on Windows; then the system's search.
  return {Platform::ExecutablePath().parent_path() / "liboneocr.so", "liboneocr.so"};
}

std::string EngineFileNameBytes(const std::filesystem::path &file) {
  return file.native();
}
