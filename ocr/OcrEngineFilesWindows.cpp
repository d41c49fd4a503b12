#include "OcrEngineFiles.h"
#include "Platform.h"

#include <windows.h>

namespace {

const wchar_t *LibraryFile(OcrEngineKind kind) {
  return kind == OcrEngineKind::SnippingTool ? L"oneocr.dll" : L"pelorix-ocr.dll";
}

} // namespace

std::string DefaultEngineLibraryName(OcrEngineKind kind) {
  return std::filesystem::path(LibraryFile(kind)).string();
}

std::vector<std::filesystem::path> DefaultEngineLibraries(OcrEngineKind kind) {
  // By its full path in the program folder, so that the current folder and
  // PATH are never searched; what it needs (onnxruntime.dll for the Snipping
  // Tool's, the models folder for ours) is then found beside it.
  return {Platform::ExecutablePath().parent_path() / LibraryFile(kind)};
}

bool SystemHasSnippingToolEngine() {
  return true;
}

std::filesystem::path SnippingToolEngineLibrary(const std::filesystem::path &programFolder) {
  return programFolder / LibraryFile(OcrEngineKind::SnippingTool);
}

std::vector<std::filesystem::path>
BuiltinEngineModelFiles(const std::filesystem::path &engineLibrary) {
  const std::filesystem::path folder = engineLibrary.parent_path() / L"models";
  return {folder / L"ch_PP-OCRv4_det_infer.onnx", folder / L"ch_ppocr_mobile_v2.0_cls_infer.onnx",
          folder / L"pelorix_jpn.traineddata", folder / L"jpn_vert.traineddata",
          folder / L"eng.traineddata"};
}

std::string EngineFileNameBytes(const std::filesystem::path &file) {
  // The engine opens 8-bit names in the ANSI code page.
  const std::wstring &wide = file.native();
  if (wide.empty())
    return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}
