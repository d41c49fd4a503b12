// The engine library as the binding meets it: loaded at run time, reached only
// through its exported entry points.
#include "DrawingExport.h"
#include "EngineThreads.h"
#include "Picture.h"
#include "PictureFile.h"
#include "Platform.h"
#include "TestFiles.h"
#include "ThreadCount.h"
#include "Utf.h"

#include <OcrEngineApi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Engine {
  TCreateOcrInitOptions createInitOptions = nullptr;
  TOcrInitOptionsSetUseModelDelayLoad setUseModelDelayLoad = nullptr;
  TCreateOcrPipeline createPipeline = nullptr;
  TCreateOcrProcessOptions createProcessOptions = nullptr;
  TOcrProcessOptionsSetMaxRecognitionLineCount setMaxLineCount = nullptr;
  TRunOcrPipeline run = nullptr;
  TGetOcrLineCount lineCount = nullptr;
  TGetOcrLine line = nullptr;
  TGetOcrLineContent content = nullptr;
  TGetOcrLineBoundingBox boundingBox = nullptr;
  TReleaseOcrResult releaseResult = nullptr;
  TReleaseOcrProcessOptions releaseProcessOptions = nullptr;
  TReleaseOcrPipeline releasePipeline = nullptr;
  TReleaseOcrInitOptions releaseInitOptions = nullptr;

  bool Complete() const {
    return createInitOptions && setUseModelDelayLoad && createPipeline && createProcessOptions &&
           setMaxLineCount && run && lineCount && line && content && boundingBox && releaseResult &&
           releaseProcessOptions && releasePipeline && releaseInitOptions;
  }
};

template <class T>
void Find(const std::shared_ptr<Platform::DynamicLibrary> &library, const char *name, T &address) {
  address = reinterpret_cast<T>(library->Symbol(name));
}

// Loaded once; the library stays loaded, as it does in the program.
const Engine &TheEngine() {
  static const Engine engine = [] {
    Engine loaded;
    static const std::shared_ptr<Platform::DynamicLibrary> library =
        Platform::LoadDynamicLibrary(TESSERACT_ENGINE_LIBRARY);
    if (library == nullptr) {
      return loaded;
    }
    Find(library, "CreateOcrInitOptions", loaded.createInitOptions);
    Find(library, "OcrInitOptionsSetUseModelDelayLoad", loaded.setUseModelDelayLoad);
    Find(library, "CreateOcrPipeline", loaded.createPipeline);
    Find(library, "CreateOcrProcessOptions", loaded.createProcessOptions);
    Find(library, "OcrProcessOptionsSetMaxRecognitionLineCount", loaded.setMaxLineCount);
    Find(library, "RunOcrPipeline", loaded.run);
    Find(library, "GetOcrLineCount", loaded.lineCount);
    Find(library, "GetOcrLine", loaded.line);
    Find(library, "GetOcrLineContent", loaded.content);
    Find(library, "GetOcrLineBoundingBox", loaded.boundingBox);
    Find(library, "ReleaseOcrResult", loaded.releaseResult);
    Find(library, "ReleaseOcrProcessOptions", loaded.releaseProcessOptions);
    Find(library, "ReleaseOcrPipeline", loaded.releasePipeline);
    Find(library, "ReleaseOcrInitOptions", loaded.releaseInitOptions);
    return loaded;
  }();
  return engine;
}

constexpr const char *kNetworks[] = {"ch_PP-OCRv4_det_infer.onnx",
                                     "ch_ppocr_mobile_v2.0_cls_infer.onnx"};

// What is missing for the engine to recognise anything, or empty. The
// networks lie in ENGINE_MODELS (the library's folder, or the models folder
// beside it); Tesseract's models in ENGINE_TESSDATA or, on Linux, where
// TESSDATA_PREFIX says.
std::string MissingModels() {
  const std::filesystem::path folder = ENGINE_MODELS;
  for (const char *network : kNetworks) {
    if (!std::filesystem::exists(folder / network)) {
      return "the network " + std::string(network) + " is not beside the engine (" +
             folder.string() + "); scripts/models.sh fetches and converts it";
    }
  }
  const char *prefix = std::getenv("TESSDATA_PREFIX");
  for (const char *model : {"Japanese", "jpn_vert"}) {
    const std::string file = std::string(model) + ".traineddata";
    if (!std::filesystem::exists(std::filesystem::path(ENGINE_TESSDATA) / file) &&
        (prefix == nullptr || !std::filesystem::exists(std::filesystem::path(prefix) / file))) {
      return "Tesseract's model " + file +
             " is not in " ENGINE_TESSDATA " (tesseract-ocr-script-jpan, tesseract-ocr-jpn-vert)";
    }
  }
  return {};
}

// A picture as the engine takes it: 32-bit pixels whose bytes are blue,
// green, red and alpha, rows top first.
struct EnginePicture {
  Picture picture;

  TOcrImage Image() {
    return {3,
            picture.width,
            picture.height,
            0,
            static_cast<std::int64_t>(picture.width) * 4,
            picture.pixels.empty() ? nullptr
                                   : reinterpret_cast<std::uint8_t *>(picture.pixels.data())};
  }
};

std::size_t EditDistance(const std::u32string &a, const std::u32string &b) {
  std::vector<std::size_t> previous(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::vector<std::size_t> current(b.size() + 1);
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      current[j] = std::min(
          {previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    }
    previous = current;
  }
  return previous[b.size()];
}

struct FoundLine {
  std::string text;
  TOcrLineBox box;
};

// One run the way the binding makes it, with everything released afterwards.
struct Recognition {
  std::int64_t code = -1;
  std::int64_t result = 0;
  std::vector<FoundLine> lines;
};

Recognition Recognise(TOcrImage image, std::int64_t maxLines = MaxRecognitionLineCount,
                      const char *model = "oneocr.onemodel", bool delayLoad = false) {
  const Engine &engine = TheEngine();
  Recognition run;
  std::int64_t init = 0;
  std::int64_t pipeline = 0;
  std::int64_t process = 0;
  engine.createInitOptions(&init);
  engine.setUseModelDelayLoad(init, delayLoad ? 1 : 0);
  engine.createPipeline(model, "", init, &pipeline);
  engine.createProcessOptions(&process);
  engine.setMaxLineCount(process, maxLines);
  run.code = engine.run(pipeline, &image, process, &run.result);
  std::int64_t count = 0;
  if (run.code == 0 && engine.lineCount(run.result, &count) == 0) {
    for (std::int64_t index = 0; index < count; ++index) {
      std::int64_t line = 0;
      const char *text = nullptr;
      const TOcrLineBox *box = nullptr;
      if (engine.line(run.result, index, &line) == 0 && engine.content(line, &text) == 0 &&
          engine.boundingBox(line, &box) == 0) {
        run.lines.push_back({text, *box});
      }
    }
  }
  engine.releaseResult(run.result);
  engine.releaseProcessOptions(process);
  engine.releasePipeline(pipeline);
  engine.releaseInitOptions(init);
  return run;
}

class EngineTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(TheEngine().Complete())
        << "cannot load every entry point of " TESSERACT_ENGINE_LIBRARY;
    const std::string missing = MissingModels();
    if (!missing.empty()) {
      GTEST_SKIP() << "Cannot recognise: " << missing;
    }
  }

  static EnginePicture Fixture(const std::string &name) {
    return {LoadPictureFile(ENGINE_FIXTURES "/" + name + ".png", PictureFormat::Png)};
  }
};

struct TrueQuad {
  std::array<float, 8> corners{};
  std::u32string text;
};

std::vector<TrueQuad> ReadQuads(const std::string &path) {
  std::vector<TrueQuad> lines;
  std::ifstream in(path);
  std::string row;
  while (std::getline(in, row)) {
    const std::size_t tab = row.find('\t');
    if (tab == std::string::npos) {
      continue;
    }
    TrueQuad line;
    std::istringstream numbers(row.substr(0, tab));
    for (float &value : line.corners) {
      numbers >> value;
    }
    line.text = ToUtf32(row.substr(tab + 1));
    lines.push_back(line);
  }
  return lines;
}

std::array<float, 8> Corners(const TOcrLineBox &box) {
  return {box.x1, box.y1, box.x2, box.y2, box.x3, box.y3, box.x4, box.y4};
}

// Degrees counterclockwise, y up, as the drawing export turns a line's text: from
// the middle of the left edge to that of the right edge, or, for a column, from
// the middle of the top edge to that of the bottom edge.
double ExportDirection(const std::array<float, 8> &c, std::size_t length) {
  const double top = std::hypot(c[2] - c[0], c[3] - c[1]);
  const double left = std::hypot(c[6] - c[0], c[7] - c[1]);
  const bool column = length > 1 && left >= ColumnAspect * top;
  const double fromX = column ? (c[0] + c[2]) / 2 : (c[0] + c[6]) / 2;
  const double fromY = column ? (c[1] + c[3]) / 2 : (c[1] + c[7]) / 2;
  const double toX = column ? (c[6] + c[4]) / 2 : (c[2] + c[4]) / 2;
  const double toY = column ? (c[7] + c[5]) / 2 : (c[3] + c[5]) / 2;
  return std::atan2(-(toY - fromY), toX - fromX) * 180 / 3.14159265358979;
}

double AngleBetween(double a, double b) {
  const double difference = std::fmod(std::abs(a - b), 360.0);
  return std::min(difference, 360 - difference);
}

// Intersection over union of the upright bounds of two boxes.
double Overlap(const std::array<float, 8> &a, const std::array<float, 8> &b) {
  const auto bounds = [](const std::array<float, 8> &c) {
    return std::array<float, 4>{
        std::min({c[0], c[2], c[4], c[6]}), std::min({c[1], c[3], c[5], c[7]}),
        std::max({c[0], c[2], c[4], c[6]}), std::max({c[1], c[3], c[5], c[7]})};
  };
  const std::array<float, 4> p = bounds(a);
  const std::array<float, 4> q = bounds(b);
  const double w = std::min(p[2], q[2]) - std::max(p[0], q[0]);
  const double h = std::min(p[3], q[3]) - std::max(p[1], q[1]);
  if (w <= 0 || h <= 0) {
    return 0;
  }
  const double both = w * h;
  return both / ((p[2] - p[0]) * (p[3] - p[1]) + (q[2] - q[0]) * (q[3] - q[1]) - both);
}

class KindTest : public EngineTest, public testing::WithParamInterface<const char *> {};

// One small picture of each kind of snip: one line per true line (one per cell
// in a table), over its place, with its corners in reading order close to the
// true ones (so that the drawing turns it the right way), and its text close
// to the truth: a character in three may be wrong in a line, one in five over
// the picture.
TEST_P(KindTest, ReadsEachLineInItsDirection) {
  EnginePicture picture = Fixture(GetParam());
  const std::vector<TrueQuad> truth =
      ReadQuads(ENGINE_FIXTURES "/" + std::string(GetParam()) + ".quads");
  ASSERT_FALSE(truth.empty());
  const Recognition run = Recognise(picture.Image());
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.lines.size(), truth.size());
  std::size_t edits = 0;
  std::size_t characters = 0;
  for (const TrueQuad &want : truth) {
    const FoundLine *best = nullptr;
    double bestOverlap = 0;
    for (const FoundLine &got : run.lines) {
      const double overlap = Overlap(Corners(got.box), want.corners);
      if (overlap > bestOverlap) {
        best = &got;
        bestOverlap = overlap;
      }
    }
    SCOPED_TRACE("true line " + std::to_string(&want - truth.data() + 1));
    ASSERT_NE(best, nullptr);
    EXPECT_GE(bestOverlap, 0.5) << best->text;
    const std::u32string text = ToUtf32(best->text);
    const std::size_t distance = EditDistance(text, want.text);
    edits += distance;
    characters += want.text.size();
    EXPECT_LE(distance, std::max<std::size_t>(1, want.text.size() / 3)) << best->text;
    EXPECT_LE(AngleBetween(ExportDirection(Corners(best->box), text.size()),
                           ExportDirection(want.corners, want.text.size())),
              10.0)
        << best->text;
    constexpr float kPixels = 4;
    const std::array<float, 8> corners = Corners(best->box);
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_NEAR(corners[i], want.corners[i], kPixels)
          << "corner " << i / 2 + 1 << (i % 2 == 0 ? " x" : " y") << " of " << best->text;
    }
  }
  EXPECT_LE(5 * edits, characters) << edits << " characters wrong of " << characters;
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest,
                         testing::Values("light", "dark", "notes", "rotated_90", "rotated_270",
                                         "angled", "vertical", "short_columns", "table"));

// A faint label on a dark CAD ground that the detector misses in the picture
// as it stands, and finds in the picture's ink on white. Its letters are
// checked whatever their width: whether such faint letters, crossed by a
// centre line, are set full-width is judged from Tesseract's rough boxes,
// which differ between the Linux and the Windows builds.
TEST_F(EngineTest, FindsAFaintLabelOnADarkGround) {
  EnginePicture picture = Fixture("dark_faint");
  const Recognition run = Recognise(picture.Image());
  ASSERT_EQ(run.code, 0);
  const std::array<float, 8> label{80, 39, 120, 39, 120, 51, 80, 51}; // "Rev.3"
  const auto found = std::find_if(run.lines.begin(), run.lines.end(), [&](const FoundLine &line) {
    return Overlap(Corners(line.box), label) >= 0.25;
  });
  ASSERT_NE(found, run.lines.end()) << run.lines.size() << " lines found";
  std::u32string letters = ToUtf32(found->text);
  for (char32_t &code : letters) {
    if (code >= 0xFF01 && code <= 0xFF5E) {
      code -= 0xFEE0;
    }
  }
  EXPECT_NE(letters.find(U"Re"), std::u32string::npos) << found->text;
}

// The line found over most of a true line's box, or null.
const FoundLine *LineOver(const Recognition &run, const TrueQuad &want) {
  const auto found = std::find_if(run.lines.begin(), run.lines.end(), [&](const FoundLine &line) {
    return Overlap(Corners(line.box), want.corners) >= 0.5;
  });
  return found == run.lines.end() ? nullptr : &*found;
}

// Our line model reads what Tesseract's own Japanese model lacks, in the form
// drawn: half-width katakana stay half-width, full-width digits and signs
// full-width. With Tesseract's model the katakana lines come back with most
// characters wrong.
TEST_F(EngineTest, ReadsTheCharactersOfDrawingsAsDrawn) {
  EnginePicture picture = Fixture("drawing_chars");
  const std::vector<TrueQuad> truth = ReadQuads(ENGINE_FIXTURES "/drawing_chars.quads");
  ASSERT_FALSE(truth.empty());
  const Recognition run = Recognise(picture.Image());
  ASSERT_EQ(run.code, 0);
  for (const TrueQuad &want : truth) {
    const FoundLine *found = LineOver(run, want);
    ASSERT_NE(found, nullptr) << run.lines.size() << " lines found";
    EXPECT_LE(EditDistance(ToUtf32(found->text), want.text), want.text.size() / 3) << found->text;
  }
}

// Mostly Latin lines are read again by the Latin model, which cannot write
// ², ± or φ: its reading ("3.5m?", "+0.000") must not replace the line
// model's.
TEST_F(EngineTest, KeepsTheSignsOfMostlyLatinLines) {
  EnginePicture picture = Fixture("latin_signs");
  const std::vector<TrueQuad> truth = ReadQuads(ENGINE_FIXTURES "/latin_signs.quads");
  ASSERT_FALSE(truth.empty());
  const Recognition run = Recognise(picture.Image());
  ASSERT_EQ(run.code, 0);
  for (const TrueQuad &want : truth) {
    const FoundLine *found = LineOver(run, want);
    ASSERT_NE(found, nullptr) << run.lines.size() << " lines found";
    EXPECT_EQ(ToUtf32(found->text), want.text) << found->text;
  }
}

// The circle mark of a table cell, which a line model that never saw one
// reads as the letter O, and the digits in the cells beside it.
TEST_F(EngineTest, ReadsACircleMarkInItsCell) {
  EnginePicture picture = Fixture("table_circle");
  const Recognition run = Recognise(picture.Image());
  ASSERT_EQ(run.code, 0);
  const auto textAt = [&](const std::array<float, 8> &cell) {
    for (const FoundLine &line : run.lines) {
      if (Overlap(Corners(line.box), cell) >= 0.5) {
        return line.text;
      }
    }
    return std::string("(nothing)");
  };
  EXPECT_EQ(textAt({66, 32, 80, 32, 80, 46, 66, 46}), "\u25CB");
  EXPECT_EQ(textAt({16, 33, 32, 33, 32, 44, 16, 44}), "16");
  EXPECT_EQ(textAt({16, 9, 24, 9, 24, 20, 16, 20}), "1");
}

TEST_F(EngineTest, MaxLineCountKeepsTheFirstLines) {
  EnginePicture picture = Fixture("light");
  const Recognition all = Recognise(picture.Image());
  ASSERT_EQ(all.code, 0);
  ASSERT_GT(all.lines.size(), 2u);
  const Recognition two = Recognise(picture.Image(), 2);
  ASSERT_EQ(two.code, 0);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_EQ(two.lines[0].text, all.lines[0].text);
  EXPECT_EQ(two.lines[1].text, all.lines[1].text);
  EXPECT_TRUE(Recognise(picture.Image(), 0).lines.empty());
}

struct FailedRunCase {
  const char *name;
  TOcrImage image;
  bool pipeline; // false: the run gets handle 0
};

// Names the case in test listings (and in CTest) instead of dumping its bytes.
void PrintTo(const FailedRunCase &param, std::ostream *out) {
  *out << param.name;
}

std::uint8_t gPixels[16 * 16 * 4];

class FailedRunTest : public EngineTest, public testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedRunTest, GivesACodeAndNoResult) {
  const Engine &engine = TheEngine();
  std::int64_t pipeline = 0;
  if (GetParam().pipeline) {
    ASSERT_EQ(engine.createPipeline("oneocr.onemodel", "", 0, &pipeline), 0);
  }
  std::int64_t result = 0;
  const TOcrImage image = GetParam().image;
  EXPECT_NE(engine.run(pipeline, &image, 0, &result), 0);
  EXPECT_EQ(result, 0);
  engine.releasePipeline(pipeline);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRunTest,
    testing::Values(FailedRunCase{"EmptyPicture", {3, 0, 0, 0, 0, nullptr}, true},
                    FailedRunCase{"NoPixels", {3, 16, 16, 0, 64, nullptr}, true},
                    FailedRunCase{"OtherKind", {1, 16, 16, 0, 64, gPixels}, true},
                    FailedRunCase{"RowsTooShort", {3, 16, 16, 0, 32, gPixels}, true},
                    FailedRunCase{"NoPipeline", {3, 16, 16, 0, 64, gPixels}, false}));

TEST_F(EngineTest, EmptyPictureIsCodeOne) {
  std::int64_t pipeline = 0;
  ASSERT_EQ(TheEngine().createPipeline("oneocr.onemodel", "", 0, &pipeline), 0);
  std::int64_t result = 0;
  const TOcrImage image{3, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(TheEngine().run(pipeline, &image, 0, &result), 1);
  TheEngine().releasePipeline(pipeline);
}

// A folder given as the model holds the models; one without them fails the
// pipeline, at once or, when loading is put off, at the run.
TEST_F(EngineTest, ModelFolderWithoutModelsFailsThePipeline) {
  const TestFolder empty;
  const std::string folder = empty.Path().string();
  std::int64_t pipeline = 0;
  EXPECT_NE(TheEngine().createPipeline(folder.c_str(), "", 0, &pipeline), 0);
  EXPECT_EQ(pipeline, 0);

  EnginePicture picture = Fixture("light");
  EXPECT_NE(Recognise(picture.Image(), MaxRecognitionLineCount, folder.c_str(), false).code, 0);
  EXPECT_NE(Recognise(picture.Image(), MaxRecognitionLineCount, folder.c_str(), true).code, 0);
}

TEST_F(EngineTest, StaleAndUnknownHandlesAreRefused) {
  const Engine &engine = TheEngine();
  EnginePicture picture = Fixture("light");
  std::int64_t pipeline = 0;
  ASSERT_EQ(engine.createPipeline("oneocr.onemodel", "", 0, &pipeline), 0);
  const TOcrImage image = picture.Image();
  std::int64_t result = 0;
  ASSERT_EQ(engine.run(pipeline, &image, 0, &result), 0);
  std::int64_t count = 0;
  ASSERT_EQ(engine.lineCount(result, &count), 0);
  ASSERT_GT(count, 0);
  std::int64_t line = 0;
  ASSERT_EQ(engine.line(result, 0, &line), 0);

  std::int64_t beyond = 7;
  EXPECT_NE(engine.line(result, count, &beyond), 0);
  EXPECT_EQ(beyond, 0);

  engine.releaseResult(result);
  const char *text = "untouched";
  EXPECT_NE(engine.content(line, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_NE(engine.lineCount(result, &count), 0);
  EXPECT_NE(engine.run(pipeline + 8, &image, 0, &result), 0);
  engine.releasePipeline(pipeline);
  EXPECT_NE(engine.run(pipeline, &image, 0, &result), 0);
}

// The models are found beside the library itself, wherever it was copied and
// whatever the current folder; a library without them makes no pipeline.
TEST_F(EngineTest, FindsItsModelsBesideItself) {
  namespace fs = std::filesystem;
  const TestFolder folder;
  const fs::path library = TESSERACT_ENGINE_LIBRARY;
  const fs::path models = ENGINE_MODELS;
  const fs::path modelPlace = models.lexically_relative(library.parent_path());
  for (const char *copy : {"with", "without"}) {
    fs::create_directories(folder / copy / modelPlace);
    fs::copy_file(library, folder / copy / library.filename());
  }
  for (const fs::directory_entry &model : fs::directory_iterator(models)) {
    const fs::path extension = model.path().extension();
    if (extension == ".onnx" || extension == ".traineddata") {
      fs::copy_file(model.path(), folder / "with" / modelPlace / model.path().filename());
    }
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder.Path());

  // Released before their folder goes, which Windows asks for.
  const auto with = Platform::LoadDynamicLibrary(folder / "with" / library.filename());
  const auto without = Platform::LoadDynamicLibrary(folder / "without" / library.filename());
  ASSERT_NE(with, nullptr);
  ASSERT_NE(without, nullptr);
  TCreateOcrPipeline createWith = nullptr;
  TCreateOcrPipeline createWithout = nullptr;
  TRunOcrPipeline runWith = nullptr;
  TGetOcrLineCount countWith = nullptr;
  TReleaseOcrResult releaseResultWith = nullptr;
  TReleaseOcrPipeline releaseWith = nullptr;
  Find(with, "CreateOcrPipeline", createWith);
  Find(without, "CreateOcrPipeline", createWithout);
  Find(with, "RunOcrPipeline", runWith);
  Find(with, "GetOcrLineCount", countWith);
  Find(with, "ReleaseOcrResult", releaseResultWith);
  Find(with, "ReleaseOcrPipeline", releaseWith);
  ASSERT_TRUE(createWith && createWithout && runWith && countWith && releaseResultWith &&
              releaseWith);

  std::int64_t pipeline = 0;
  EXPECT_NE(createWithout("oneocr.onemodel", "", 0, &pipeline), 0);
  EXPECT_EQ(pipeline, 0);
  ASSERT_EQ(createWith("oneocr.onemodel", "", 0, &pipeline), 0);
  EnginePicture picture = Fixture("light");
  const TOcrImage image = picture.Image();
  std::int64_t result = 0;
  std::int64_t count = 0;
  EXPECT_EQ(runWith(pipeline, &image, 0, &result), 0);
  EXPECT_EQ(countWith(result, &count), 0);
  EXPECT_EQ(count, 4);
  releaseResultWith(result);
  releaseWith(pipeline);
  fs::current_path(previous);
}

// Detection's threads are OpenCV's one pool, made on the first run and kept;
// Tesseract would otherwise start a pool of its own for its network, and
// readers that outlived their run would pile up.
TEST_F(EngineTest, RunsLeaveNoThreadsBehind) {
  EnginePicture picture = Fixture("dark");
  const int before = ThreadCount();
  ASSERT_EQ(Recognise(picture.Image()).code, 0);
  const int afterFirst = ThreadCount();
  EXPECT_LE(afterFirst, before + TesseractEngine::EngineThreads().detector);
  ASSERT_EQ(Recognise(picture.Image()).code, 0);
  EXPECT_EQ(ThreadCount(), afterFirst);
}

} // namespace
