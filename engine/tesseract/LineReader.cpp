#include "LineReader.h"

#include "EngineTuning.h"
#include "ModelError.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace TesseractEngine {
namespace {

using Api = std::unique_ptr<tesseract::TessBaseAPI>;

// Tesseract's network would split its work over a pool of threads; on one
// short line that buys nothing and competes with the other work (the lines
// are read on every core already). With no active parallel levels, every
// parallel region of this thread runs on it alone; the setting is the
// calling thread's own.
class SingleThreaded {
public:
  SingleThreaded() : saved_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
  ~SingleThreaded() { omp_set_max_active_levels(saved_); }
  SingleThreaded(const SingleThreaded &) = delete;
  SingleThreaded &operator=(const SingleThreaded &) = delete;

private:
  int saved_;
};

Api Load(const std::string &dataFolder, const std::string &language) {
  const SingleThreaded singleThreaded;
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  if (api->Init(dataFolder.empty() ? nullptr : dataFolder.c_str(), language.c_str(),
                tesseract::OEM_LSTM_ONLY) != 0) {
    throw ModelError("Cannot load the recognition model " + language);
  }
  // Every cut has been made dark on white already.
  api->SetVariable("tessedit_do_invert", "0");
  return api;
}

class Models {
public:
  using Slot = std::shared_future<std::shared_ptr<tesseract::TessBaseAPI>>;

  static Models &Instance() {
    static Models models;
    return models;
  }

  Slot Start(const std::string &dataFolder, const std::string &language, int worker,
             std::launch how) {
    std::lock_guard lock(mutex_);
    Slot &slot = loading_[Key(dataFolder, language, worker)];
    if (!slot.valid()) {
      slot = std::async(how, [dataFolder, language] {
               std::shared_ptr<tesseract::TessBaseAPI> api(Load(dataFolder, language));
               static const EndAtExit endAtExit;
               return api;
             }).share();
    }
    return slot;
  }

  tesseract::TessBaseAPI &Get(const std::string &dataFolder, const std::string &language,
                              int worker) {
    const Slot slot = Start(dataFolder, language, worker, std::launch::deferred);
    try {
      return *slot.get();
    } catch (const ModelError &) {
      // A failed load is tried again next time: the model may be installed by then.
      std::lock_guard lock(mutex_);
      loading_.erase(Key(dataFolder, language, worker));
      throw;
    }
  }

private:
  // Tesseract shares the dictionaries of all instances through a cache that
  // comes into being with the first Init and, at exit, goes before anything
  // made earlier. The instances are therefore ended at exit by an object made
  // after that cache.
  struct EndAtExit {
    EndAtExit() = default;
    EndAtExit(const EndAtExit &) = delete;
    EndAtExit &operator=(const EndAtExit &) = delete;
    ~EndAtExit() {
      Models &models = Instance();
      std::lock_guard lock(models.mutex_);
      models.loading_.clear();
    }
  };

  static std::string Key(const std::string &dataFolder, const std::string &language, int worker) {
    return std::to_string(worker) + '\n' + language + '\n' + dataFolder;
  }

  std::mutex mutex_;
  std::map<std::string, Slot> loading_;
};

} // namespace

void LineReader::Preload(const std::string &dataFolder, const std::string &language, int worker) {
  Models::Instance().Start(dataFolder, language, worker, std::launch::async);
}

tesseract::TessBaseAPI &LineReader::Model(const std::string &dataFolder,
                                          const std::string &language, int worker) {
  return Models::Instance().Get(dataFolder, language, worker);
}

Reading ReadCut(tesseract::TessBaseAPI &api, const cv::Mat &grey, tesseract::PageSegMode mode) {
  const SingleThreaded singleThreaded;
  Reading reading;
  api.SetPageSegMode(mode);
  api.SetImage(grey.data, grey.cols, grey.rows, 1, static_cast<int>(grey.step));
  api.SetSourceResolution(kCutResolution);
  if (api.Recognize(nullptr) == 0) {
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    if (it) {
      do {
        if (it->Empty(kSymbol)) {
          continue;
        }
        Glyph glyph;
        const std::unique_ptr<char[]> text(it->GetUTF8Text(kSymbol));
        if (text) {
          glyph.text = text.get();
        }
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        it->BoundingBox(kSymbol, &left, &top, &right, &bottom);
        glyph.box = cv::Rect(left, top, right - left, bottom - top);
        glyph.confidence = it->Confidence(kSymbol);
        glyph.spaceBefore = it->IsAtBeginningOf(tesseract::RIL_WORD) && it->BlanksBeforeWord() > 0;
        if (!glyph.text.empty()) {
          reading.glyphs.push_back(std::move(glyph));
        }
      } while (it->Next(kSymbol));
    }
  }
  api.Clear();
  float total = 0;
  for (const Glyph &glyph : reading.glyphs) {
    total += glyph.confidence;
  }
  reading.confidence =
      reading.glyphs.empty() ? 0 : total / static_cast<float>(reading.glyphs.size());
  return reading;
}

} // namespace TesseractEngine
