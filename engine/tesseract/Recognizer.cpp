#include "Recognizer.h"

#include "PageImage.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <leptonica/allheaders.h>

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace OneOcr {
namespace {

// The Japanese model reads Latin letters and digits as well. With English
// beside it, short Japanese words in table cells come out as English words.
constexpr const char *kLanguages = "jpn";
// Screen text at twice its size is about as large as print scanned at this
// resolution; telling Tesseract keeps it from guessing per picture.
constexpr int kPageResolution = 300;

// Initialised Tesseract instances, kept per model folder. One instance serves
// one recognition at a time; a second thread that recognises meanwhile gets
// an instance of its own.
class ApiPool {
public:
  using Api = std::unique_ptr<tesseract::TessBaseAPI>;

  static ApiPool &Instance() {
    static ApiPool pool;
    return pool;
  }

  Api Take(const std::string &dataFolder) {
    {
      std::lock_guard lock(mutex_);
      std::vector<Api> &idle = idle_[dataFolder];
      if (!idle.empty()) {
        Api api = std::move(idle.back());
        idle.pop_back();
        return api;
      }
    }
    return Load(dataFolder);
  }

  void Give(const std::string &dataFolder, Api api) {
    std::lock_guard lock(mutex_);
    idle_[dataFolder].push_back(std::move(api));
  }

private:
  // Tesseract shares the dictionaries of all instances through a cache that
  // comes into being with the first Init and, at exit, goes before anything
  // made earlier, such as the pool. Made after that cache, this ends the
  // instances while the cache still stands.
  struct EndAtExit {
    EndAtExit() = default;
    EndAtExit(const EndAtExit &) = delete;
    EndAtExit &operator=(const EndAtExit &) = delete;
    ~EndAtExit() {
      ApiPool &pool = Instance();
      std::lock_guard lock(pool.mutex_);
      pool.idle_.clear();
    }
  };

  static Api Load(const std::string &dataFolder) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataFolder.empty() ? nullptr : dataFolder.c_str(), kLanguages,
                  tesseract::OEM_LSTM_ONLY) != 0) {
      throw ModelError("Cannot load the recognition models");
    }
    // Sparse text: a snip holds scattered labels, cells and notes, not columns.
    api->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    // Dark grounds are already inverted; trying every line inverted again only costs time.
    api->SetVariable("tessedit_do_invert", "0");
    static const EndAtExit endAtExit;
    return api;
  }

  std::mutex mutex_;
  std::map<std::string, std::vector<Api>> idle_;
};

// An instance taken from the pool for one recognition, given back cleared.
class Lease {
public:
  explicit Lease(std::string dataFolder)
      : dataFolder_(std::move(dataFolder)), api_(ApiPool::Instance().Take(dataFolder_)) {}
  ~Lease() {
    api_->Clear();
    ApiPool::Instance().Give(dataFolder_, std::move(api_));
  }
  Lease(const Lease &) = delete;
  Lease &operator=(const Lease &) = delete;

  tesseract::TessBaseAPI &Api() { return *api_; }

private:
  std::string dataFolder_;
  ApiPool::Api api_;
};

// Tesseract's neural network splits its work over several threads; on a
// screen snip that buys nothing and competes with everything else running.
// With no active parallel levels allowed, every parallel region of this thread
// runs on this thread alone.
class SingleThreaded {
public:
  SingleThreaded() : saved_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
  ~SingleThreaded() { omp_set_max_active_levels(saved_); }
  SingleThreaded(const SingleThreaded &) = delete;
  SingleThreaded &operator=(const SingleThreaded &) = delete;

private:
  int saved_;
};

// Tesseract's own binarised page: what it read the text from.
class ThresholdedPage {
public:
  explicit ThresholdedPage(tesseract::TessBaseAPI &api) : pix_(api.GetThresholdedImage()) {}
  ~ThresholdedPage() { pixDestroy(&pix_); }
  ThresholdedPage(const ThresholdedPage &) = delete;
  ThresholdedPage &operator=(const ThresholdedPage &) = delete;

  // Non-zero where the page has ink, for every pixel of the box.
  std::vector<std::uint8_t> Ink(const Rect &box) const {
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(box.Width()) *
                                  static_cast<std::size_t>(box.Height()));
    if (pix_ == nullptr || pixGetDepth(pix_) != 1) {
      return ink;
    }
    const int width = static_cast<int>(pixGetWidth(pix_));
    const int height = static_cast<int>(pixGetHeight(pix_));
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, height); ++y) {
      const l_uint32 *line = pixGetData(pix_) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix_);
      for (int x = std::max(box.left, 0); x < std::min(box.right, width); ++x) {
        ink[static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(box.Width()) +
            static_cast<std::size_t>(x - box.left)] = GET_DATA_BIT(line, x) ? 1 : 0;
      }
    }
    return ink;
  }

private:
  Pix *pix_;
};

Rect BoxAt(const tesseract::ResultIterator &it, tesseract::PageIteratorLevel level) {
  Rect box;
  it.BoundingBox(level, &box.left, &box.top, &box.right, &box.bottom);
  return box;
}

std::vector<GlyphRun> ReadGlyphs(tesseract::TessBaseAPI &api) {
  std::vector<GlyphRun> runs;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) {
    return runs;
  }
  const ThresholdedPage page(api);
  constexpr auto kSymbol = tesseract::RIL_SYMBOL;
  do {
    if (it->Empty(kSymbol)) {
      continue;
    }
    if (runs.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
      GlyphRun &run = runs.emplace_back();
      run.box = BoxAt(*it, tesseract::RIL_TEXTLINE);
      run.ink = page.Ink(run.box);
    }
    Glyph glyph;
    const std::unique_ptr<char[]> text(it->GetUTF8Text(kSymbol));
    if (text) {
      glyph.text = text.get();
    }
    glyph.box = BoxAt(*it, kSymbol);
    glyph.confidence = it->Confidence(kSymbol);
    glyph.wordStart = it->IsAtBeginningOf(tesseract::RIL_WORD);
    runs.back().glyphs.push_back(std::move(glyph));
  } while (it->Next(kSymbol));
  return runs;
}

} // namespace

void LoadModels(const std::string &dataFolder) {
  Lease lease(dataFolder);
}

std::vector<TextLine> Recognize(const std::string &dataFolder, const PictureView &picture) {
  const PageImage page = PreparePage(picture.bgrx, picture.width, picture.height, picture.step);
  Lease lease(dataFolder);
  tesseract::TessBaseAPI &api = lease.Api();
  const SingleThreaded singleThreaded;
  api.SetImage(page.pixels.data(), page.width, page.height, 1, page.width);
  api.SetSourceResolution(kPageResolution);
  if (api.Recognize(nullptr) != 0) {
    throw std::runtime_error("Recognition failed");
  }
  return BuildLines(ReadGlyphs(api), {page.scale, page.margin, picture.width, picture.height});
}

} // namespace OneOcr
