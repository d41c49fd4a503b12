#include "Recognizer.h"

#include "PageImage.h"
#include "Regions.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <leptonica/allheaders.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace OneOcr {
namespace {

// The Japanese model reads Latin letters and digits as well. With English
// beside it, short Japanese words in table cells come out as English words.
constexpr const char *kLanguages = "jpn";
// Drawing numbers, dimensions and materials (FL+1200, SUS304) on a line of
// their own: the Japanese model reads some Latin pairs as kana ("L+" as "は").
constexpr const char *kLatinLanguages = "eng";
// Columns of upright Japanese read top to bottom; the horizontal model reads
// them as garbage.
constexpr const char *kVerticalLanguages = "jpn_vert";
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

  Api Take(const std::string &dataFolder, const std::string &languages) {
    {
      std::lock_guard lock(mutex_);
      std::vector<Api> &idle = idle_[Key(dataFolder, languages)];
      if (!idle.empty()) {
        Api api = std::move(idle.back());
        idle.pop_back();
        return api;
      }
    }
    return Load(dataFolder, languages);
  }

  void Give(const std::string &dataFolder, const std::string &languages, Api api) {
    std::lock_guard lock(mutex_);
    idle_[Key(dataFolder, languages)].push_back(std::move(api));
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

  static std::string Key(const std::string &dataFolder, const std::string &languages) {
    return languages + '\n' + dataFolder;
  }

  static Api Load(const std::string &dataFolder, const std::string &languages) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataFolder.empty() ? nullptr : dataFolder.c_str(), languages.c_str(),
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
  explicit Lease(std::string dataFolder, std::string languages = kLanguages)
      : dataFolder_(std::move(dataFolder)), languages_(std::move(languages)),
        api_(ApiPool::Instance().Take(dataFolder_, languages_)) {}
  ~Lease() {
    api_->Clear();
    ApiPool::Instance().Give(dataFolder_, languages_, std::move(api_));
  }
  Lease(const Lease &) = delete;
  Lease &operator=(const Lease &) = delete;

  tesseract::TessBaseAPI &Api() { return *api_; }

private:
  std::string dataFolder_;
  std::string languages_;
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

std::size_t CodePoints(const std::string &text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

// A region turned upright and read as one line (or, by the vertical model, as
// one column), with the corners taken back into the picture.
std::vector<TextLine> ReadCrop(tesseract::TessBaseAPI &api, const TurnedCrop &crop,
                               tesseract::PageSegMode mode, const PictureView &picture) {
  api.SetPageSegMode(mode);
  api.SetImage(crop.pixels.data(), crop.width, crop.height, 1, crop.width);
  api.SetSourceResolution(kPageResolution);
  std::vector<TextLine> lines;
  if (api.Recognize(nullptr) == 0) {
    lines = BuildLines(ReadGlyphs(api), {1, 0, crop.width, crop.height});
  }
  api.Clear();
  for (TextLine &line : lines) {
    const std::array<float, 8> upright = UprightCorners(line.box);
    Box bounds{static_cast<float>(picture.width), static_cast<float>(picture.height), 0, 0};
    for (std::size_t corner = 0; corner < 4; ++corner) {
      float x = 0;
      float y = 0;
      crop.ToPicture(upright[2 * corner], upright[2 * corner + 1], x, y);
      line.corners[2 * corner] = x;
      line.corners[2 * corner + 1] = y;
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x);
      bounds.bottom = std::max(bounds.bottom, y);
    }
    line.box = {std::max(bounds.left, 0.0f), std::max(bounds.top, 0.0f),
                std::min(bounds.right, static_cast<float>(picture.width)),
                std::min(bounds.bottom, static_cast<float>(picture.height))};
  }
  return lines;
}

// How well a reading went: the confidence of its characters.
float Score(const std::vector<TextLine> &lines) {
  float total = 0;
  std::size_t count = 0;
  for (const TextLine &line : lines) {
    const std::size_t length = CodePoints(line.text);
    total += line.confidence * static_cast<float>(length);
    count += length;
  }
  return count == 0 ? 0 : total / static_cast<float>(count);
}

// Turned lines that really are lines read at 95 to 99; sideways kanji read as
// a line, and lines read as columns, at 75 to 95.
constexpr float kSureScore = 96;

// The instances the first thread reads with; the Latin model is loaded only
// for a picture that needs it.
class Reader {
public:
  explicit Reader(const std::string &dataFolder)
      : dataFolder_(dataFolder), horizontal_(dataFolder) {}

  tesseract::TessBaseAPI &Horizontal() { return horizontal_.Api(); }

  // False when the Latin model is not installed: the Japanese reading stands.
  bool HasLatin() {
    if (!latin_ && !latinMissing_) {
      try {
        latin_.emplace(dataFolder_, kLatinLanguages);
      } catch (const ModelError &) {
        latinMissing_ = true;
      }
    }
    return latin_.has_value();
  }

  tesseract::TessBaseAPI &Latin() { return latin_->Api(); }

private:
  const std::string &dataFolder_;
  Lease horizontal_;
  std::optional<Lease> latin_;
  bool latinMissing_ = false;
};

bool IsMostlyLatin(const std::vector<TextLine> &lines) {
  std::size_t latin = 0;
  std::size_t all = 0;
  for (const TextLine &line : lines) {
    for (const char c : line.text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == ' ' || (byte & 0xC0u) == 0x80u) {
        continue;
      }
      ++all;
      latin += byte < 0x80 ? 1 : 0;
    }
  }
  return all > 0 && 5 * latin >= 4 * all;
}

bool IsAllLatin(const std::vector<TextLine> &lines) {
  return std::all_of(lines.begin(), lines.end(), [](const TextLine &line) {
    return std::all_of(line.text.begin(), line.text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
}

// A line read by the Japanese model as mostly Latin is read again by the Latin
// one, which wins when it too finds Latin text only and is about as sure.
std::vector<TextLine> PreferLatin(Reader &reader, const TurnedCrop &crop,
                                  tesseract::PageSegMode mode, const PictureView &picture,
                                  std::vector<TextLine> lines) {
  if (IsMostlyLatin(lines) && reader.HasLatin()) {
    std::vector<TextLine> latin = ReadCrop(reader.Latin(), crop, mode, picture);
    constexpr float kCloseScore = 5;
    if (!latin.empty() && IsAllLatin(latin) && Score(latin) + kCloseScore >= Score(lines)) {
      return latin;
    }
  }
  return lines;
}

std::vector<TextLine> ReadLine(Reader &reader, const TurnedCrop &crop, tesseract::PageSegMode mode,
                               const PictureView &picture) {
  return PreferLatin(reader, crop, mode, picture,
                     ReadCrop(reader.Horizontal(), crop, mode, picture));
}

// The second thread's pass: the upright regions that were not read surely as
// turned lines, read as vertical columns by the vertical model. Without that
// model they are read as turned lines only.
std::vector<std::vector<TextLine>> ReadColumns(const std::string &dataFolder, const PageImage &page,
                                               const RegionMap &map, const PictureView &picture,
                                               const std::vector<bool> &wanted) {
  const SingleThreaded singleThreaded;
  std::vector<std::vector<TextLine>> columns(map.regions.size());
  try {
    Lease vertical(dataFolder, kVerticalLanguages);
    for (std::size_t index = 0; index < map.regions.size(); ++index) {
      if (wanted[index]) {
        columns[index] = ReadCrop(vertical.Api(), CropRegion(page, map, map.regions[index], 0),
                                  tesseract::PSM_SINGLE_BLOCK_VERT_TEXT, picture);
      }
    }
  } catch (const ModelError &) {
  }
  return columns;
}

// An upright region read as a line reading upwards and as one reading
// downwards; the better of the two, with the crop it was read from.
struct TurnedReading {
  std::vector<TextLine> lines;
  TurnedCrop crop;
};

TurnedReading ReadTurned(Reader &reader, const PageImage &page, const RegionMap &map,
                         const Region &region, const PictureView &picture) {
  TurnedReading upwards{{}, CropRegion(page, map, region, -90)};
  upwards.lines = ReadCrop(reader.Horizontal(), upwards.crop, tesseract::PSM_SINGLE_LINE, picture);
  TurnedReading downwards{{}, CropRegion(page, map, region, 90)};
  downwards.lines =
      ReadCrop(reader.Horizontal(), downwards.crop, tesseract::PSM_SINGLE_LINE, picture);
  // Either way is as likely: drawings hold dimension texts reading upwards and
  // labels reading downwards alike.
  return Score(downwards.lines) > Score(upwards.lines) ? std::move(downwards) : std::move(upwards);
}

// A line of the page pass stands where a region was read when most of its ink
// belongs to that region: it is that region's text read sideways.
bool IsOverRegions(const TextLine &line, const RegionMap &map, const std::vector<int> &labels,
                   const std::vector<int> &cellLabels) {
  const int left = std::max(0, static_cast<int>(line.box.left));
  const int top = std::max(0, static_cast<int>(line.box.top));
  const int right = std::min(map.width, static_cast<int>(std::ceil(line.box.right)));
  const int bottom = std::min(map.height, static_cast<int>(std::ceil(line.box.bottom)));
  int ink = 0;
  int inRegions = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) +
                            static_cast<std::size_t>(x);
      if (map.ink[i] == 0) {
        continue;
      }
      ++ink;
      if (std::binary_search(labels.begin(), labels.end(), map.labels[i]) ||
          std::binary_search(cellLabels.begin(), cellLabels.end(), map.cellLabels[i])) {
        ++inRegions;
      }
    }
  }
  return ink > 0 && 2 * inRegions >= ink;
}

} // namespace

void LoadModels(const std::string &dataFolder) {
  const Lease lease(dataFolder);
}

std::vector<TextLine> Recognize(const std::string &dataFolder, const PictureView &picture) {
  const PageImage page = PreparePage(picture.bgrx, picture.width, picture.height, picture.step);
  const RegionMap map =
      FindRegions(page.grey, page.rules, page.greyWidth, page.greyHeight, page.ground);
  const SingleThreaded singleThreaded;
  Reader reader(dataFolder);
  std::vector<std::vector<TextLine>> read(map.regions.size() + map.cells.size());

  // Upright regions first, as turned lines: those not read surely go to the
  // vertical model on a second thread, which works while this one reads the
  // page, the slanted regions and the cells.
  std::vector<TurnedReading> turned(map.regions.size());
  std::vector<bool> unsure(map.regions.size());
  for (std::size_t index = 0; index < map.regions.size(); ++index) {
    if (map.regions[index].upright) {
      turned[index] = ReadTurned(reader, page, map, map.regions[index], picture);
      unsure[index] = Score(turned[index].lines) < kSureScore;
    }
  }
  std::future<std::vector<std::vector<TextLine>>> columnPass;
  if (std::find(unsure.begin(), unsure.end(), true) != unsure.end()) {
    columnPass = std::async(std::launch::async,
                            [&] { return ReadColumns(dataFolder, page, map, picture, unsure); });
  }

  tesseract::TessBaseAPI &api = reader.Horizontal();
  api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
  api.SetImage(page.pixels.data(), page.width, page.height, 1, page.width);
  api.SetSourceResolution(kPageResolution);
  if (api.Recognize(nullptr) != 0) {
    throw std::runtime_error("Recognition failed");
  }
  std::vector<TextLine> lines =
      BuildLines(ReadGlyphs(api), {page.scale, page.margin, picture.width, picture.height});
  api.Clear();
  if (read.empty()) {
    return lines;
  }

  for (std::size_t index = 0; index < map.regions.size(); ++index) {
    const Region &region = map.regions[index];
    if (!region.upright) {
      read[index] = ReadLine(reader, CropRegion(page, map, region, -region.angle),
                             tesseract::PSM_SINGLE_LINE, picture);
    }
  }
  for (std::size_t index = 0; index < map.cells.size(); ++index) {
    const Region &cell = map.cells[index];
    constexpr int kOneLineHeight = 40;
    read[map.regions.size() + index] =
        ReadLine(reader, CropCell(page, cell),
                 cell.bottom - cell.top <= kOneLineHeight ? tesseract::PSM_SINGLE_LINE
                                                          : tesseract::PSM_SINGLE_BLOCK,
                 picture);
  }
  std::vector<std::vector<TextLine>> columns =
      columnPass.valid() ? columnPass.get()
                         : std::vector<std::vector<TextLine>>(map.regions.size());
  for (std::size_t index = 0; index < map.regions.size(); ++index) {
    if (!map.regions[index].upright) {
      continue;
    }
    TurnedReading &line = turned[index];
    read[index] = unsure[index] && Score(columns[index]) > Score(line.lines)
                      ? std::move(columns[index])
                      : PreferLatin(reader, line.crop, tesseract::PSM_SINGLE_LINE, picture,
                                    std::move(line.lines));
  }

  // Where a region or a cell was read, its reading replaces the page's.
  std::vector<int> labels;
  std::vector<int> cellLabels;
  for (std::size_t index = 0; index < read.size(); ++index) {
    if (read[index].empty()) {
      continue;
    }
    if (index < map.regions.size()) {
      labels.push_back(map.regions[index].label);
    } else {
      cellLabels.push_back(map.cells[index - map.regions.size()].label);
    }
  }
  std::sort(labels.begin(), labels.end());
  std::sort(cellLabels.begin(), cellLabels.end());
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const TextLine &line) {
                               return IsOverRegions(line, map, labels, cellLabels);
                             }),
              lines.end());
  for (std::vector<TextLine> &found : read) {
    for (TextLine &line : found) {
      lines.push_back(std::move(line));
    }
  }
  SortInReadingOrder(lines);
  return lines;
}

} // namespace OneOcr
