#include "OcrEngineFiles.h"
#include "Platform.h"

std::string DefaultEngineLibraryName() {
  return "liboneocr.so";
}

std::vector<std::filesystem::path> DefaultEngineLibraries() {
  // The program folder first, as on Windows (a build folder, a portable
  // copy); then lib/pelorix beside bin/, where an installed program keeps it;
  // then the system's search.
  const std::filesystem::path programFolder = Platform::ExecutablePath().parent_path();
  return {programFolder / "liboneocr.so",
          programFolder.parent_path() / "lib" / "pelorix" / "liboneocr.so", "liboneocr.so"};
}

std::string EngineFileNameBytes(const std::filesystem::path &file) {
  return file.native();
}
