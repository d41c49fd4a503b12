#include "OcrEngine.h"
#include "Failure.h"
#include "Messages.h"
#include "OcrEngineFiles.h"
#include "PathText.h"
#include "Platform.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// All six x87 exceptions masked, 64-bit precision, rounding to nearest, the
// infinity-control bit set: the engine expects this.
constexpr std::uint16_t engineX87ControlWord = 0x133F;

std::string Utf8(const std::filesystem::path &path) {
  return ToUtf8(PathText(path));
}

// Libraries stay loaded for the program's lifetime: the engine may keep threads
// or caches that must not outlive its code. A failed load is tried again next
// time, so that an engine copied in later is found.
std::shared_ptr<Platform::DynamicLibrary> LoadOnce(const std::filesystem::path &file,
                                                   std::string &reason) {
  static auto *loaded =
      new std::map<std::filesystem::path, std::shared_ptr<Platform::DynamicLibrary>>;
  auto found = loaded->find(file);
  if (found != loaded->end())
    return found->second;
  auto library = Platform::LoadDynamicLibrary(file, &reason);
  if (library)
    loaded->emplace(file, library);
  return library;
}

template <typename Function>
Function Optional(const Platform::DynamicLibrary &library, const char *entryPoint) {
  return reinterpret_cast<Function>(library.Symbol(entryPoint));
}

template <typename Function>
Function Required(const Platform::DynamicLibrary &library, const std::string &libraryName,
                  const char *entryPoint) {
  const auto function = Optional<Function>(library, entryPoint);
  if (!function) {
    const std::u16string message =
        Messages::EngineEntryPointMissing(ToUtf16(libraryName), ToUtf16(entryPoint));
    throw EngineUnavailable(message, message);
  }
  return function;
}

// The handles of one recognition, released in reverse order of creation on
// every path once the last line has been read.
struct EngineObjects {
  std::int64_t initOptions = 0;
  std::int64_t pipeline = 0;
  std::int64_t processOptions = 0;
  std::int64_t result = 0;

  TReleaseOcrResult releaseResult;
  TReleaseOcrProcessOptions releaseProcessOptions;
  TReleaseOcrPipeline releasePipeline;
  TReleaseOcrInitOptions releaseInitOptions;

  EngineObjects(TReleaseOcrResult result_, TReleaseOcrProcessOptions processOptions_,
                TReleaseOcrPipeline pipeline_, TReleaseOcrInitOptions initOptions_)
      : releaseResult(result_), releaseProcessOptions(processOptions_), releasePipeline(pipeline_),
        releaseInitOptions(initOptions_) {}
  EngineObjects(const EngineObjects &) = delete;
  EngineObjects &operator=(const EngineObjects &) = delete;

  ~EngineObjects() {
    // Cleanup must not replace the failure that may be under way.
    try {
      if (result && releaseResult)
        releaseResult(result);
      if (processOptions && releaseProcessOptions)
        releaseProcessOptions(processOptions);
      if (pipeline && releasePipeline)
        releasePipeline(pipeline);
      if (initOptions && releaseInitOptions)
        releaseInitOptions(initOptions);
    } catch (...) {
    }
  }
};

} // namespace

OcrEngine::OcrEngine(const std::filesystem::path &library, OcrEngineKind kind) : kind_(kind) {
  Platform::MaskSseExceptions();

  std::vector<std::filesystem::path> candidates{library};
  name_ = Utf8(library);
  if (library.empty()) {
    candidates = DefaultEngineLibraries(kind);
    name_ = DefaultEngineLibraryName(kind);
  }
  // The first candidate's reason: the library where it belongs.
  std::string reason;
  for (const auto &candidate : candidates) {
    std::string candidateReason;
    library_ = LoadOnce(candidate, candidateReason);
    if (library_)
      break;
    if (reason.empty())
      reason = candidateReason;
  }
  if (!library_)
    throw EngineUnavailable(Messages::EngineNotLoaded(ToUtf16(name_)),
                            Messages::EngineNotLoadedBecause(ToUtf16(name_), ToUtf16(reason)));

  // Looked up in this order, on every load.
  const Platform::DynamicLibrary &lib = *library_;
  createOcrInitOptions_ = Required<TCreateOcrInitOptions>(lib, name_, "CreateOcrInitOptions");
  getOcrLineCount_ = Required<TGetOcrLineCount>(lib, name_, "GetOcrLineCount");
  getOcrLine_ = Required<TGetOcrLine>(lib, name_, "GetOcrLine");
  getOcrLineContent_ = Required<TGetOcrLineContent>(lib, name_, "GetOcrLineContent");
  runOcrPipeline_ = Required<TRunOcrPipeline>(lib, name_, "RunOcrPipeline");
  createOcrPipeline_ = Required<TCreateOcrPipeline>(lib, name_, "CreateOcrPipeline");
  createOcrProcessOptions_ =
      Required<TCreateOcrProcessOptions>(lib, name_, "CreateOcrProcessOptions");
  ocrInitOptionsSetUseModelDelayLoad_ = Required<TOcrInitOptionsSetUseModelDelayLoad>(
      lib, name_, "OcrInitOptionsSetUseModelDelayLoad");
  ocrProcessOptionsSetMaxRecognitionLineCount_ =
      Required<TOcrProcessOptionsSetMaxRecognitionLineCount>(
          lib, name_, "OcrProcessOptionsSetMaxRecognitionLineCount");
  getOcrLineBoundingBox_ = Required<TGetOcrLineBoundingBox>(lib, name_, "GetOcrLineBoundingBox");
  releaseOcrResult_ = Optional<TReleaseOcrResult>(lib, "ReleaseOcrResult");
  releaseOcrProcessOptions_ = Optional<TReleaseOcrProcessOptions>(lib, "ReleaseOcrProcessOptions");
  releaseOcrPipeline_ = Optional<TReleaseOcrPipeline>(lib, "ReleaseOcrPipeline");
  releaseOcrInitOptions_ = Optional<TReleaseOcrInitOptions>(lib, "ReleaseOcrInitOptions");
}

std::u16string OcrEngine::RunFailure(std::int64_t code,
                                     const std::filesystem::path &modelFile) const {
  if (kind_ == OcrEngineKind::SnippingTool)
    return Messages::RecognitionFailed(code, PathText(modelFile));
  // Our engine's codes: 1 is a picture it cannot take; the others come mostly
  // of a model it cannot load, which it reads from its own folder.
  if (code == 1)
    return Messages::BuiltinPictureRefused(code);
  const std::vector<std::filesystem::path> models = BuiltinEngineModelFiles(library_->File());
  std::error_code error;
  for (const std::filesystem::path &model : models)
    if (!std::filesystem::is_regular_file(model, error))
      return Messages::BuiltinModelMissing(code, FullPathText(model));
  return Messages::BuiltinModelsUnusable(
      code, models.empty() ? u"" : FullPathText(models.front().parent_path()));
}

void OcrEngine::Recognise(const TOcrImage &image, const std::filesystem::path &modelFile,
                          const std::string &modelKey, const OcrEngineCallbacks &callbacks,
                          MissingPipeline missingPipeline) const {
  const std::string model = EngineFileNameBytes(modelFile);

  // Declared before the objects, so that they are released under the engine's
  // control word and the caller's word is back afterwards.
  const Platform::X87ControlWordScope x87(engineX87ControlWord);
  EngineObjects objects(releaseOcrResult_, releaseOcrProcessOptions_, releaseOcrPipeline_,
                        releaseOcrInitOptions_);

  createOcrInitOptions_(&objects.initOptions);
  ocrInitOptionsSetUseModelDelayLoad_(objects.initOptions, 0);

  callbacks.appendMemo(ToUtf8(Messages::CreatingPipeline()));
  const std::int64_t created =
      createOcrPipeline_(model.c_str(), modelKey.c_str(), objects.initOptions, &objects.pipeline);
  callbacks.processPendingEvents();
  if (missingPipeline == MissingPipeline::EndsTheCall && (created != 0 || objects.pipeline == 0)) {
    const std::u16string why = Messages::PipelineNotCreated(created, PathText(modelFile));
    throw EngineUnavailable(why, why);
  }

  createOcrProcessOptions_(&objects.processOptions);
  ocrProcessOptionsSetMaxRecognitionLineCount_(objects.processOptions, MaxRecognitionLineCount);

  std::int64_t code = -1;
  try {
    callbacks.appendMemo(ToUtf8(Messages::RunningPipeline()));
    // A fault inside the engine, or an exception of the engine's own runtime,
    // never reaches a catch clause of ours: the guard turns it into a failure.
    auto run = [&] {
      code = runOcrPipeline_(objects.pipeline, &image, objects.processOptions, &objects.result);
    };
    if (!Platform::CallGuarded(run))
      code = -1;
  } catch (...) {
    // Whatever the engine raises, the recognition has failed; the caller hears
    // of it below like of any failure code.
    code = -1;
  }
  callbacks.processPendingEvents();

  if (code != 0)
    throw Failure(RunFailure(code, modelFile));

  // An engine that writes no count has found no lines.
  std::int64_t count = 0;
  getOcrLineCount_(objects.result, &count);
  if (count <= 0)
    return;
  // Never more lines than were asked for, whatever count the engine claims.
  count = std::min(count, MaxRecognitionLineCount);
  callbacks.clearMemo();
  for (std::int64_t index = 0; index < count; ++index) {
    std::int64_t line = 0;
    getOcrLine_(objects.result, index, &line);
    if (line == 0)
      continue;
    const char *text = nullptr;
    if (getOcrLineContent_(line, &text) != 0 || !text)
      continue;
    const TOcrLineBox *box = nullptr;
    if (getOcrLineBoundingBox_(line, &box) != 0)
      box = nullptr;
    callbacks.line(OcrEngineLine{index, text, box});
  }
}
