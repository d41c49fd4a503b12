#include "OcrEngineFiles.h"
#include "Platform.h"

// Linux has no Snipping Tool: liboneocr.so is ours, whatever the kind.
std::string DefaultEngineLibraryName(OcrEngineKind) {
  return "liboneocr.so";
}

std::vector<std::filesystem::path> DefaultEngineLibraries(OcrEngineKind) {
  // The program folder first, as on Windows (a build folder, a portable
  // copy); then lib/pelorix beside bin/, where an installed program keeps it;
  // then the system's search.
  const std::filesystem::path programFolder = Platform::ExecutablePath().parent_path();
  return {programFolder / "liboneocr.so",
          programFolder.parent_path() / "lib" / "pelorix" / "liboneocr.so", "liboneocr.so"};
}

bool SystemHasSnippingToolEngine() {
  return false;
}

std::filesystem::path SnippingToolEngineLibrary(const std::filesystem::path &) {
  return {};
}

std::string EngineFileNameBytes(const std::filesystem::path &file) {
  return file.native();
}
