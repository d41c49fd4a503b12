// The engine's C entry points. Handles are the addresses of the objects behind
// them, honoured only while registered, so that a stale, foreign or zero handle
// is refused with a code instead of being followed. No C++ exception leaves
// an entry point.
#include "EngineFolder.h"
#include "Recognizer.h"

#include <OcrEngineApi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// TESSERACT_ENGINE_EXPORT comes from the build: each system marks exports its own way.

namespace {

// Unscoped over std::int64_t, so a code becomes the return type without a cast. Callers see the
// bare numbers, so a new code must leave these values as they are.
enum Code : std::int64_t {
  kOk = 0,
  kBadPicture = 1, // no pixels, a size of 0 or a layout other than 32-bit BGRx
  kBadArgument = 2,
  kBadHandle = 3,
  kNoModels = 4,
  kNoMemory = 5,
  kFailure = 6,
};

// The largest picture taken: an 8K screen, with room to spare.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// Kept beside each handle in the registry, so that a handle of one type passed for another, say a
// line for a result, ends in kBadHandle.
enum class Kind { InitOptions, Pipeline, ProcessOptions, Result, Line };

struct InitOptions {
  static constexpr Kind kKind = Kind::InitOptions;
  bool delayLoad = false;
};

struct Pipeline {
  static constexpr Kind kKind = Kind::Pipeline;
  TesseractEngine::ModelPlace models;
};

struct ProcessOptions {
  static constexpr Kind kKind = Kind::ProcessOptions;
  std::int64_t maxLineCount = MaxRecognitionLineCount;
};

// Has no release of its own: it lives inside a Result, and its address there is its handle.
struct Line {
  static constexpr Kind kKind = Kind::Line;
  std::string text;
  TOcrLineBox box{};
};

// Once registered, lines must not grow or be reassigned: the addresses of its elements are
// handles, and a reallocation would leave them pointing at freed memory.
struct Result {
  static constexpr Kind kKind = Kind::Result;
  std::vector<Line> lines;
};

// Maps the address of each registered object to its kind and owner, under one mutex. A number from
// the caller is at first no more than a key into this map.
class Registry {
public:
  static Registry &Instance() {
    static Registry registry;
    return registry;
  }

  // Takes ownership and gives back the address as the handle. A Result is entered for itself and
  // for each line, so one with 3 lines makes 4 entries; its lines must be complete before the
  // call.
  template <class T> std::int64_t Add(std::unique_ptr<T> object) {
    const std::int64_t handle = ToHandle(object.get());
    // object is empty after the move below, so the lines are reached through this reference.
    const T &added = *object;
    // A shared_ptr<void> made this way remembers how to delete a T, which lets one map own objects
    // of different types.
    std::shared_ptr<void> owner(std::move(object));
    std::lock_guard lock(mutex_);
    try {
      if constexpr (std::is_same_v<T, Result>) {
        for (const Line &line : added.lines) {
          entries_[ToHandle(&line)] = Entry{Kind::Line, nullptr};
        }
      }
      entries_[handle] = Entry{T::kKind, std::move(owner)};
    } catch (...) {
      if constexpr (std::is_same_v<T, Result>) {
        for (const Line &line : added.lines) {
          entries_.erase(ToHandle(&line));
        }
      }
      throw;
    }
    return handle;
  }

  // Null for a handle that is unknown, zero or of another kind. Zero is never a key, as no object
  // has a null address.
  template <class T> T *Find(std::int64_t handle) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end() || found->second.kind != T::kKind) {
      return nullptr;
    }
    // Undoes ToHandle, and only after the kind has matched; before that the number might point to
    // anything.
    return reinterpret_cast<T *>(handle);
  }

  // An unknown handle or one of another kind is passed over in silence.
  template <class T> void Remove(std::int64_t handle) {
    std::shared_ptr<void> owner; // freed after the lock is let go
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end() || found->second.kind != T::kKind) {
      return;
    }
    // Moving the owner out keeps erase from running the destructor under the mutex. Locals die in
    // reverse order, so the lock, declared second, goes before the object.
    owner = std::move(found->second.owner);
    entries_.erase(found);
    // The lines are still alive through owner here. Their entries have to go in the same locked
    // step, or Find would hand out pointers into a freed vector.
    if constexpr (std::is_same_v<T, Result>) {
      for (const Line &line : static_cast<Result *>(owner.get())->lines) {
        entries_.erase(ToHandle(&line));
      }
    }
  }

private:
  struct Entry {
    Kind kind;
    std::shared_ptr<void> owner; // empty for lines, which their result owns
  };

  static std::int64_t ToHandle(const void *object) {
    return reinterpret_cast<std::int64_t>(object);
  }

  std::mutex mutex_;
  std::unordered_map<std::int64_t, Entry> entries_;
};

template <class T> T *Find(std::int64_t handle) {
  return Registry::Instance().Find<T>(handle);
}

// Runs an entry point's body and turns what it throws into a code. An exception that got past
// noexcept would end the process, hence the catch-all.
template <class Body> std::int64_t Guarded(Body &&body) noexcept {
  try {
    return body();
  } catch (const TesseractEngine::ModelError &) {
    return kNoModels;
  } catch (const std::bad_alloc &) {
    return kNoMemory;
  } catch (...) {
    return kFailure;
  }
}

// The model argument names the Snipping Tool engine's model file, which means
// nothing here; a folder named there holds the .traineddata files to use
// instead of the engine's own. The networks always lie beside this library.
std::string DataFolder(const char *modelFile) {
  // With an error code passed, is_directory gives false for a missing path instead of throwing, so
  // a plain file or a wrong path falls back to the default folder, as null does.
  std::error_code error;
  if (modelFile != nullptr &&
      std::filesystem::is_directory(TesseractEngine::FolderOfTesseractName(modelFile), error)) {
    return modelFile;
  }
  return TesseractEngine::DefaultDataFolder();
}

bool IsUsable(const TOcrImage &image) {
  if (image.kind != 3 || image.width <= 0 || image.height <= 0 || image.data == nullptr) {
    return false;
  }
  // Multiplied in 64 bits: 50000 by 50000 is 2,500,000,000, past a 32-bit int, and is refused as
  // more than 67,108,864. Rows may be padded, but 1920 pixels need a step of at least 7680; a
  // negative step fails the same test.
  const std::int64_t width = image.width;
  const std::int64_t height = image.height;
  return width * height <= kMaxPixels && image.step >= width * 4;
}

// Moves the text out of found; the eight floats go into the box in the order they came.
Line ToLine(TesseractEngine::TextLine &&found) {
  const std::array<float, 8> &c = found.corners;
  return Line{std::move(found.text), TOcrLineBox{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}};
}

} // namespace

TESSERACT_ENGINE_EXPORT std::int64_t CreateOcrInitOptions(std::int64_t *initOptions) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (initOptions == nullptr) {
      return kBadArgument;
    }
    *initOptions = Registry::Instance().Add(std::make_unique<InitOptions>());
    return kOk;
  });
}

TESSERACT_ENGINE_EXPORT std::int64_t OcrInitOptionsSetUseModelDelayLoad(std::int64_t initOptions,
                                                                        char flag) noexcept {
  return Guarded([&]() -> std::int64_t {
    InitOptions *options = Find<InitOptions>(initOptions);
    if (options == nullptr) {
      return kBadHandle;
    }
    options->delayLoad = flag != 0;
    return kOk;
  });
}

// modelKey is not read. The init options matter only during this call and may be released after
// it.
TESSERACT_ENGINE_EXPORT std::int64_t CreateOcrPipeline(const char *modelFile,
                                                       const char * /*modelKey*/,
                                                       std::int64_t initOptions,
                                                       std::int64_t *pipeline) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (pipeline == nullptr) {
      return kBadArgument;
    }
    *pipeline = 0;
    const InitOptions defaults;
    // Zero means no options were given and takes the defaults; another number must be a registered
    // InitOptions.
    const InitOptions *options = initOptions == 0 ? &defaults : Find<InitOptions>(initOptions);
    if (options == nullptr) {
      return kBadHandle;
    }
    // Registered only at the end, so a throw on the way frees it and leaves *pipeline at 0.
    auto created = std::make_unique<Pipeline>();
    const std::string dataFolder = DataFolder(modelFile);
    // A folder the caller names holds every model to read with, ours too.
    const std::string ownFolder = dataFolder == TesseractEngine::DefaultDataFolder()
                                      ? TesseractEngine::LineModelFolder()
                                      : dataFolder;
    created->models = {TesseractEngine::NetworkFolder(), dataFolder,
                       TesseractEngine::ChooseLineModel(ownFolder, dataFolder)};
    // Loading now lets a ModelError surface as kNoModels from this call; with delayLoad set, the
    // step is skipped.
    if (!options->delayLoad) {
      TesseractEngine::LoadModels(created->models);
    }
    *pipeline = Registry::Instance().Add(std::move(created));
    return kOk;
  });
}

TESSERACT_ENGINE_EXPORT std::int64_t
CreateOcrProcessOptions(std::int64_t *processOptions) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (processOptions == nullptr) {
      return kBadArgument;
    }
    *processOptions = Registry::Instance().Add(std::make_unique<ProcessOptions>());
    return kOk;
  });
}

TESSERACT_ENGINE_EXPORT std::int64_t
OcrProcessOptionsSetMaxRecognitionLineCount(std::int64_t processOptions,
                                            std::int64_t count) noexcept {
  return Guarded([&]() -> std::int64_t {
    ProcessOptions *options = Find<ProcessOptions>(processOptions);
    if (options == nullptr) {
      return kBadHandle;
    }
    // Zero is a valid limit and gives results without lines; a refused negative count leaves the
    // earlier limit in place.
    if (count < 0) {
      return kBadArgument;
    }
    options->maxLineCount = count;
    return kOk;
  });
}

// Registers what was recognised as a new Result, which the caller gives back through
// ReleaseOcrResult. When both a handle and the picture are wrong, the handle is reported.
TESSERACT_ENGINE_EXPORT std::int64_t RunOcrPipeline(std::int64_t pipeline, const TOcrImage *image,
                                                    std::int64_t processOptions,
                                                    std::int64_t *result) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (result == nullptr) {
      return kBadArgument;
    }
    *result = 0;
    const Pipeline *recogniser = Find<Pipeline>(pipeline);
    const ProcessOptions defaults;
    const ProcessOptions *options =
        processOptions == 0 ? &defaults : Find<ProcessOptions>(processOptions);
    if (recogniser == nullptr || options == nullptr) {
      return kBadHandle;
    }
    if (image == nullptr || !IsUsable(*image)) {
      return kBadPicture;
    }
    std::vector<TesseractEngine::TextLine> found = TesseractEngine::Recognize(
        recogniser->models, {image->data, image->width, image->height, image->step});
    // The limit cuts the finished list and doesn't shorten recognition: with 12 lines found and a
    // limit of 10, the first 10 in Recognize's order stay.
    if (static_cast<std::int64_t>(found.size()) > options->maxLineCount) {
      found.resize(static_cast<std::size_t>(options->maxLineCount));
    }
    auto run = std::make_unique<Result>();
    run->lines.reserve(found.size());
    for (TesseractEngine::TextLine &line : found) {
      run->lines.push_back(ToLine(std::move(line)));
    }
    *result = Registry::Instance().Add(std::move(run));
    return kOk;
  });
}

// An empty result gives 0 with kOk; the code tells it apart from the 0 left by kBadHandle.
TESSERACT_ENGINE_EXPORT std::int64_t GetOcrLineCount(std::int64_t result,
                                                     std::int64_t *count) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (count == nullptr) {
      return kBadArgument;
    }
    *count = 0;
    const Result *run = Find<Result>(result);
    if (run == nullptr) {
      return kBadHandle;
    }
    *count = static_cast<std::int64_t>(run->lines.size());
    return kOk;
  });
}

TESSERACT_ENGINE_EXPORT std::int64_t GetOcrLine(std::int64_t result, std::int64_t index,
                                                std::int64_t *line) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (line == nullptr) {
      return kBadArgument;
    }
    *line = 0;
    const Result *run = Find<Result>(result);
    if (run == nullptr) {
      return kBadHandle;
    }
    // Counted from 0: with 3 lines, 0 to 2 are taken and 3 gives kBadArgument.
    if (index < 0 || index >= static_cast<std::int64_t>(run->lines.size())) {
      return kBadArgument;
    }
    *line = reinterpret_cast<std::int64_t>(&run->lines[static_cast<std::size_t>(index)]);
    return kOk;
  });
}

// The text isn't copied: the pointer leads into the Result's own string and ends with
// ReleaseOcrResult.
TESSERACT_ENGINE_EXPORT std::int64_t GetOcrLineContent(std::int64_t line,
                                                       const char **text) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (text == nullptr) {
      return kBadArgument;
    }
    *text = nullptr;
    const Line *found = Find<Line>(line);
    if (found == nullptr) {
      return kBadHandle;
    }
    *text = found->text.c_str();
    return kOk;
  });
}

// *box points into the result too, so a caller that needs the corners longer has to copy them
// before the release.
TESSERACT_ENGINE_EXPORT std::int64_t GetOcrLineBoundingBox(std::int64_t line,
                                                           const TOcrLineBox **box) noexcept {
  return Guarded([&]() -> std::int64_t {
    if (box == nullptr) {
      return kBadArgument;
    }
    *box = nullptr;
    const Line *found = Find<Line>(line);
    if (found == nullptr) {
      return kBadHandle;
    }
    *box = &found->box;
    return kOk;
  });
}

// Takes the line handles with it. Guarded's code is dropped, so a wrong handle goes unreported.
TESSERACT_ENGINE_EXPORT void ReleaseOcrResult(std::int64_t result) noexcept {
  Guarded([&]() -> std::int64_t {
    Registry::Instance().Remove<Result>(result);
    return kOk;
  });
}

// A run reads these options only while it lasts, so they can go once it has returned.
TESSERACT_ENGINE_EXPORT void ReleaseOcrProcessOptions(std::int64_t processOptions) noexcept {
  Guarded([&]() -> std::int64_t {
    Registry::Instance().Remove<ProcessOptions>(processOptions);
    return kOk;
  });
}

// Results already made own their texts and boxes and outlive the pipeline.
TESSERACT_ENGINE_EXPORT void ReleaseOcrPipeline(std::int64_t pipeline) noexcept {
  Guarded([&]() -> std::int64_t {
    Registry::Instance().Remove<Pipeline>(pipeline);
    return kOk;
  });
}

TESSERACT_ENGINE_EXPORT void ReleaseOcrInitOptions(std::int64_t initOptions) noexcept {
  Guarded([&]() -> std::int64_t {
    Registry::Instance().Remove<InitOptions>(initOptions);
    return kOk;
  });
}

// Each entry point has exactly the type the binding calls it through.
static_assert(std::is_convertible_v<decltype(&CreateOcrInitOptions), TCreateOcrInitOptions>);
// Convertible, not same: since C++17 noexcept is part of a function's type, and a noexcept pointer
// converts to one without it, while a different parameter or return type stops the build.
static_assert(std::is_convertible_v<decltype(&OcrInitOptionsSetUseModelDelayLoad),
                                    TOcrInitOptionsSetUseModelDelayLoad>);
static_assert(std::is_convertible_v<decltype(&CreateOcrPipeline), TCreateOcrPipeline>);
static_assert(std::is_convertible_v<decltype(&CreateOcrProcessOptions), TCreateOcrProcessOptions>);
static_assert(std::is_convertible_v<decltype(&OcrProcessOptionsSetMaxRecognitionLineCount),
                                    TOcrProcessOptionsSetMaxRecognitionLineCount>);
static_assert(std::is_convertible_v<decltype(&RunOcrPipeline), TRunOcrPipeline>);
static_assert(std::is_convertible_v<decltype(&GetOcrLineCount), TGetOcrLineCount>);
static_assert(std::is_convertible_v<decltype(&GetOcrLine), TGetOcrLine>);
static_assert(std::is_convertible_v<decltype(&GetOcrLineContent), TGetOcrLineContent>);
static_assert(std::is_convertible_v<decltype(&GetOcrLineBoundingBox), TGetOcrLineBoundingBox>);
static_assert(std::is_convertible_v<decltype(&ReleaseOcrResult), TReleaseOcrResult>);
static_assert(
    std::is_convertible_v<decltype(&ReleaseOcrProcessOptions), TReleaseOcrProcessOptions>);
static_assert(std::is_convertible_v<decltype(&ReleaseOcrPipeline), TReleaseOcrPipeline>);
static_assert(std::is_convertible_v<decltype(&ReleaseOcrInitOptions), TReleaseOcrInitOptions>);
