#include "EngineFolder.h"

#include <windows.h>

namespace TesseractEngine {
namespace {

// Any address inside this library names it.
const int anchor = 0;

// A name as the ANSI functions take it, or empty when the ANSI code page
// cannot hold it.
std::string AnsiName(const std::wstring &wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr,
                                       0, nullptr, &lost);
  if (size <= 0 || lost) {
    return {};
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

} // namespace

std::filesystem::path EngineFolder() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&anchor), &module)) {
    return {};
  }
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) {
      return {};
    }
    if (length < file.size()) {
      file.resize(length);
      return std::filesystem::path(file).parent_path();
    }
    file.resize(file.size() * 2);
  }
}

// The download keeps the networks and Tesseract's models together in the
// models folder beside the library: Windows has no package of Tesseract's.
std::filesystem::path NetworkFolder() {
  return EngineFolder() / L"models";
}

std::string TesseractFolderName(const std::filesystem::path &folder) {
  // Tesseract opens its models by 8-bit names in the ANSI code page. A folder
  // whose name the code page cannot hold is reached by its short name.
  const std::wstring &wide = folder.native();
  std::string name = AnsiName(wide);
  if (name.empty()) {
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD length =
        GetShortPathNameW(wide.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length > 0 && length < shortName.size()) {
      shortName.resize(length);
      name = AnsiName(shortName);
    }
  }
  return name;
}

// The C library's conversion, which std::filesystem::path would use, does not
// take the ANSI code page: a folder named in Japanese would not be found.
std::filesystem::path FolderOfTesseractName(const std::string &name) {
  if (name.empty()) {
    return {};
  }
  const int length = static_cast<int>(name.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, name.data(), length, nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), length, wide.data(), size);
  return wide;
}

std::string DefaultDataFolder() {
  const std::string name = TesseractFolderName(NetworkFolder());
  // Tesseract puts the model's file name straight after the folder's.
  return name.empty() ? name : name + '\\';
}

// Ours lies with Tesseract's models in the models folder.
std::string LineModelFolder() {
  return DefaultDataFolder();
}

} // namespace TesseractEngine
