// The recognition engine, reached through the table of its entry points that
// is filled when its library is loaded. Nothing here knows the window: the window's
// side lives in OcrFromBitmap, which hands the engine its picture and receives
// the lines through the callbacks below.
#pragma once

#include "Failure.h"
#include "OcrEngineApi.h"
#include "OcrEngineChoice.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {
class DynamicLibrary;
}

// One line the engine gave with a handle and a text.
struct OcrEngineLine {
  std::int64_t index;     // the engine's index, from 0
  std::string_view text;  // UTF-8 (perhaps malformed) as the engine gave it
  const TOcrLineBox *box; // null when the engine has no box for the line
};

// How a recognition reaches the window without knowing it. Every member must
// be set.
struct OcrEngineCallbacks {
  std::function<void(std::string_view utf8)> appendMemo;
  std::function<void()> processPendingEvents;
  std::function<void()> clearMemo;                 // once, only when there are lines
  std::function<void(const OcrEngineLine &)> line; // for each line, in the engine's order
};

// The engine cannot read at all: its library cannot be loaded or lacks an
// entry point, or it cannot create its pipeline. what() is the failure as the
// user reads it when no other engine steps in; Why() says why, for the notice
// when another does.
class EngineUnavailable : public Failure {
public:
  EngineUnavailable(std::u16string_view message, std::u16string_view why)
      : Failure(message), why_(why) {}
  const std::u16string &Why() const { return why_; }

private:
  std::u16string why_;
};

// What a pipeline the engine cannot create leads to.
enum class MissingPipeline {
  FailsTheRun, // the run is asked for all the same, and fails
  EndsTheCall, // EngineUnavailable before the run, so that another engine can read
};

class OcrEngine {
public:
  // Masks the SSE floating-point exceptions for the rest of the process, loads
  // the engine library and looks up its entry points by name. An empty path
  // means the platform's engine of that kind: on Windows oneocr.dll (the
  // Snipping Tool's) or pelorix-ocr.dll (ours) in the program folder, by its
  // full path; elsewhere liboneocr.so in the program folder, then by the
  // system's search. A library stays loaded for the program's lifetime. Throws
  // EngineUnavailable when the library cannot be loaded or lacks an entry point.
  explicit OcrEngine(const std::filesystem::path &library = {},
                     OcrEngineKind kind = OcrEngineKind::Builtin);

  // Recognises the picture with the model file and its key, with the x87
  // control word at 0x133F during the engine calls. The engine's objects are
  // released after the last line has been read, on every path. Throws
  // Failure when the recognition fails: for our engine naming its picture
  // or model files, for the Snipping Tool's its model file and key.
  void Recognise(const TOcrImage &image, const std::filesystem::path &modelFile,
                 const std::string &modelKey, const OcrEngineCallbacks &callbacks,
                 MissingPipeline missingPipeline = MissingPipeline::FailsTheRun) const;

  // The library as messages name it.
  const std::string &LibraryName() const { return name_; }

private:
  std::u16string RunFailure(std::int64_t code, const std::filesystem::path &modelFile) const;

  std::shared_ptr<Platform::DynamicLibrary> library_;
  std::string name_;
  OcrEngineKind kind_;

  TCreateOcrInitOptions createOcrInitOptions_ = nullptr;
  TGetOcrLineCount getOcrLineCount_ = nullptr;
  TGetOcrLine getOcrLine_ = nullptr;
  TGetOcrLineContent getOcrLineContent_ = nullptr;
  TRunOcrPipeline runOcrPipeline_ = nullptr;
  TCreateOcrPipeline createOcrPipeline_ = nullptr;
  TCreateOcrProcessOptions createOcrProcessOptions_ = nullptr;
  TOcrInitOptionsSetUseModelDelayLoad ocrInitOptionsSetUseModelDelayLoad_ = nullptr;
  TOcrProcessOptionsSetMaxRecognitionLineCount ocrProcessOptionsSetMaxRecognitionLineCount_ =
      nullptr;
  TGetOcrLineBoundingBox getOcrLineBoundingBox_ = nullptr;
  // Optional: null when the library does not export them.
  TReleaseOcrResult releaseOcrResult_ = nullptr;
  TReleaseOcrProcessOptions releaseOcrProcessOptions_ = nullptr;
  TReleaseOcrPipeline releaseOcrPipeline_ = nullptr;
  TReleaseOcrInitOptions releaseOcrInitOptions_ = nullptr;
};
