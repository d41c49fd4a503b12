#include "EngineFolder.h"

#include <dlfcn.h>

#include <system_error>

namespace TesseractEngine {

std::filesystem::path EngineFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void *>(&EngineFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path(info.dli_fname).parent_path() : file.parent_path();
}

// The networks lie beside the library; Tesseract's models are the system's
// packages, in Tesseract's own folder.
std::filesystem::path NetworkFolder() {
  return EngineFolder();
}

std::string DefaultDataFolder() {
  return {};
}

std::string LineModelFolder() {
  return NetworkFolder().string();
}

std::string TesseractFolderName(const std::filesystem::path &folder) {
  return folder.string();
}

std::filesystem::path FolderOfTesseractName(const std::string &name) {
  return name;
}

} // namespace TesseractEngine
