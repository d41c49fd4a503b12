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

std::vector<std::filesystem::path>
BuiltinEngineModelFiles(const std::filesystem::path &engineLibrary) {
  const std::filesystem::path folder = engineLibrary.parent_path();
  return {folder / "ch_PP-OCRv4_det_infer.onnx", folder / "ch_ppocr_mobile_v2.0_cls_infer.onnx",
          folder / "pelorix_jpn.traineddata"};
}

std::string EngineFileNameBytes(const std::filesystem::path &file) {
  return file.native();
}
