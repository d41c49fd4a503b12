// OcrFromBitmap against the scripted engine: the picture the engine receives,
// the records, the memo, BadLines and the outlines; and the formats as tables.
#include "OcrFromBitmap.h"
#include "Failure.h"
#include "ProgramFolder.h"
#include "ScriptedEngineFiles.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdio>

void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

const QString creating = QStringLiteral("OcrPipeline を作成中 ...");
const QString running = QStringLiteral("OcrPipeline を実行中 ...");

// The memo's calls, in order; a clear and an event round appear as markers.
class RecordingMemo : public OcrMemo {
public:
  QStringList events{QStringLiteral("earlier")};
  void Clear() override { events.append(QStringLiteral("<clear>")); }
  void Append(const QString &line) override { events.append(line); }
  void ProcessPendingEvents() override { events.append(QStringLiteral("<events>")); }
};

const QStringList progressOnly = {QStringLiteral("earlier"), creating, QStringLiteral("<events>"),
                                  running, QStringLiteral("<events>")};

// 64-bit FNV-1a of the pixels as the engine must see them: rows of blue,
// green, red, alpha (255 without an alpha channel), no padding.
std::string ExpectedFnv1a(const QImage &picture) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      for (int byte : {qBlue(pixel), qGreen(pixel), qRed(pixel), qAlpha(pixel)}) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 0x100000001b3u;
      }
    }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("\"") + digits + "\"";
}

QImage Pattern(int width, int height, QImage::Format format) {
  QImage picture(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixelColor(x, y, QColor(x * 7 % 256, y * 13 % 256, (x + y) % 256, 128 + x % 128));
  return picture;
}

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case> &info) {
  return info.param.name;
}

bool IsRed(const QImage &picture, int x, int y) {
  return picture.pixel(x, y) == qRgb(255, 0, 0);
}

class OcrFromBitmapTest : public ::testing::Test {
protected:
  // Runs the binding on the picture with the script.
  int Run(const std::string &script) {
    WriteFile(folder / "script.json",
              "{\"echo\": " + Quoted(folder / "echo.json") + ", " + script + "}");
    const OcrEngineSettings engine{QStringLiteral(SCRIPTED_OCR),
                                   QString::fromStdString((folder / "script.json").string()),
                                   "0123456789abcdef0123456789abcdef"};
    return OcrFromBitmap(picture, records, badLines, memo, engine);
  }
  // What the engine received in the latest run.
  std::string Echo() const { return ReadFile(folder / "echo.json"); }

  TestFolder folder;
  QImage picture = Pattern(121, 50, QImage::Format_RGB888);
  TextList records{QStringLiteral("stale")};
  QString badLines = QStringLiteral("9\t");
  RecordingMemo memo;
};

// The lines of the engine's documented example script.
const char *const exampleLines = R"("lines": [
    {"text": "ABC 12", "box": [10.4, 20.5, 110.5, 20, 110, 44.6, 9.6, 45]},
    {"handle": 0},
    {"text": "x", "content": 1},
    {"text_hex": "41ff42", "box": [0, 0, 1, 0, 1, 1, 0, 1]},
    {"text": "no box", "box_code": 1}], "count": 5)";

TEST_F(OcrFromBitmapTest, RecognisedLinesBecomeRecordsMemoLinesAndOutlines) {
  const QImage original = picture;
  EXPECT_EQ(Run(std::string("\"run\": 0, ") + exampleLines), 2);

  const QString first = QStringLiteral("1: ABC 12: (10,21),(111,20),(110,45),(10,45)");
  const QString fourth = QStringLiteral("4: A\uFFFDB: (0,0),(1,0),(1,1),(0,1)");
  EXPECT_EQ(records, (TextList{first, fourth}));
  EXPECT_EQ(badLines, QStringLiteral("4")); // U+FFFD is not in code page 932
  EXPECT_EQ(memo.events, (progressOnly + QStringList{QStringLiteral("<clear>"), first, fourth,
                                                     QStringLiteral("5: no box:")}));

  // Outlined in red on the caller's picture, corners truncated: (10,20) to (110,20) ...
  EXPECT_TRUE(IsRed(picture, 60, 20) || IsRed(picture, 60, 19));
  EXPECT_TRUE(IsRed(picture, 110, 30) || IsRed(picture, 109, 30));
  EXPECT_TRUE(IsRed(picture, 0, 0) || IsRed(picture, 1, 1));
  EXPECT_EQ(picture.pixel(60, 30), original.pixel(60, 30)); // inside the box: untouched
  // ... while the engine received the unmarked picture.
  EXPECT_EQ(EchoField(Echo(), "fnv1a"), ExpectedFnv1a(original));
  EXPECT_EQ(EchoField(Echo(), "key"), "\"0123456789abcdef0123456789abcdef\"");
}

TEST_F(OcrFromBitmapTest, BadLinesListsTheLinesCodePage932CannotHold) {
  EXPECT_EQ(Run(R"("run": 0, "lines": [
      {"text": "ok", "box": [0, 0, 1, 0, 1, 1, 0, 1]},
      {"text": "café", "box": [0, 0, 1, 0, 1, 1, 0, 1]},
      {"text": null},
      {"text": "", "box": [2, 3, 4, 3, 4, 5, 2, 5]},
      {"text": "😀", "box_code": 2}])"),
            3);
  EXPECT_EQ(badLines, QStringLiteral("2\t5"));
  EXPECT_EQ(records, (TextList{QStringLiteral("1: ok: (0,0),(1,0),(1,1),(0,1)"),
                               QStringLiteral("2: café: (0,0),(1,0),(1,1),(0,1)"),
                               QStringLiteral("4: : (2,3),(4,3),(4,5),(2,5)")}));
  EXPECT_EQ(memo.events.last(), QStringLiteral("5: 😀:"));
}

struct PictureCase {
  const char *name;
  QImage::Format format;
  int width;
};

class EnginePictureTest : public OcrFromBitmapTest,
                          public ::testing::WithParamInterface<PictureCase> {};

TEST_P(EnginePictureTest, TheEngineReceivesWholeRowsOf32BitPixels) {
  picture = Pattern(GetParam().width, 7, GetParam().format);
  const QImage original = picture;
  Run(R"("run": 0, "lines": [])");
  EXPECT_EQ(EchoField(Echo(), "kind"), "3");
  EXPECT_EQ(EchoField(Echo(), "width"), std::to_string(GetParam().width));
  EXPECT_EQ(EchoField(Echo(), "height"), "7");
  EXPECT_EQ(EchoField(Echo(), "reserved"), "0");
  EXPECT_EQ(EchoField(Echo(), "step"), std::to_string(GetParam().width * 4));
  EXPECT_EQ(EchoField(Echo(), "fnv1a"), ExpectedFnv1a(original));
  EXPECT_EQ(picture, original);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EnginePictureTest,
    ::testing::Values(PictureCase{"Rgb888PaddedRows", QImage::Format_RGB888, 5},
                      PictureCase{"Rgb32", QImage::Format_RGB32, 3},
                      PictureCase{"Argb32KeepsAlpha", QImage::Format_ARGB32, 4},
                      PictureCase{"Grayscale", QImage::Format_Grayscale8, 9}),
    CaseName<PictureCase>);

struct FailureCase {
  const char *name;
  const char *script;
  bool throws;
};

class OcrFromBitmapFailureTest : public OcrFromBitmapTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OcrFromBitmapFailureTest, NothingIsReadDrawnOrClearedWithoutLines) {
  const QImage original = picture;
  const std::string script = std::string(GetParam().script) + ", " + exampleLines;
  if (GetParam().throws)
    EXPECT_THROW(Run(script), Platform::Failure);
  else
    EXPECT_EQ(Run(script), 0);
  EXPECT_TRUE(records.isEmpty());
  EXPECT_TRUE(badLines.isEmpty());
  EXPECT_EQ(memo.events, progressOnly);
  EXPECT_EQ(picture, original);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OcrFromBitmapFailureTest,
    ::testing::Values(FailureCase{"RunCode", R"("run": 5)", true},
                      FailureCase{"RunThrows", R"("run": "throw")", true},
                      // A successful run that finds no lines is no failure.
                      FailureCase{"LineCountZero", R"("run": 0, "count": 0)", false},
                      FailureCase{"NegativeLineCount", R"("run": 0, "count": -1)", false}),
    CaseName<FailureCase>);

TEST_F(OcrFromBitmapTest, AnEmptyPictureReachesTheEngineAsNull) {
  picture = QImage();
  EXPECT_THROW(Run(R"("run": 7, "lines": [])"), Platform::Failure);
  EXPECT_EQ(EchoField(Echo(), "width"), "0");
  EXPECT_EQ(EchoField(Echo(), "height"), "0");
  EXPECT_EQ(EchoField(Echo(), "step"), "0");
  EXPECT_EQ(EchoField(Echo(), "null"), "true");

  // Lines the engine finds anyway are recorded; there is nothing to draw on.
  EXPECT_EQ(Run(R"("run": 0, "lines": [{"text": "A", "box": [0, 0, 1, 0, 1, 1, 0, 1]}])"), 1);
  EXPECT_TRUE(picture.isNull());
}

TEST_F(OcrFromBitmapTest, AMissingLibraryLeavesMemoAndPictureAlone) {
  const QImage original = picture;
  const OcrEngineSettings engine{QStringLiteral("/nonexistent/liboneocr.so"), QString(), ""};
  try {
    OcrFromBitmap(picture, records, badLines, memo, engine);
    FAIL() << "no failure";
  } catch (const Platform::Failure &failure) {
    EXPECT_STREQ(failure.what(), "Failed to load /nonexistent/liboneocr.so.");
  }
  EXPECT_TRUE(records.isEmpty());
  EXPECT_TRUE(badLines.isEmpty());
  EXPECT_EQ(memo.events, QStringList{QStringLiteral("earlier")});
  EXPECT_EQ(picture, original);
}

TEST(DefaultOcrEngineSettings, ThePlatformsEngineWithTheModelInTheProgramFolder) {
  const OcrEngineSettings settings = DefaultOcrEngineSettings();
  EXPECT_TRUE(settings.library.isEmpty());
  EXPECT_EQ(settings.model, ProgramFolder() + QStringLiteral("oneocr.onemodel"));
}

struct CoordinateCase {
  float value;
  const char *text;
};

class FormatBoxCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(FormatBoxCoordinateTest, WholeNumbersWithHalvesAwayFromZero) {
  EXPECT_EQ(FormatBoxCoordinate(GetParam().value), QString::fromLatin1(GetParam().text))
      << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Table, FormatBoxCoordinateTest,
                         ::testing::Values(CoordinateCase{20.5f, "21"},
                                           CoordinateCase{110.5f, "111"},
                                           CoordinateCase{-2.5f, "-3"}, CoordinateCase{-0.4f, "0"},
                                           CoordinateCase{44.6f, "45"}, CoordinateCase{0.5f, "1"},
                                           CoordinateCase{-0.5f, "-1"}, CoordinateCase{-0.6f, "-1"},
                                           CoordinateCase{2.5f, "3"}, CoordinateCase{3.5f, "4"},
                                           CoordinateCase{0.0f, "0"}, CoordinateCase{-0.0f, "0"},
                                           CoordinateCase{0.49999997f, "0"},
                                           CoordinateCase{1919.75f, "1920"},
                                           CoordinateCase{16777216.0f, "16777216"},
                                           CoordinateCase{1e10f, "10000000000"}));

struct RecordCase {
  std::int64_t number;
  const char *text;
  bool hasBox;
  TOcrLineBox box;
  const char *record;
};

class FormatLineRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FormatLineRecordTest, NumberTextAndCorners) {
  const RecordCase &c = GetParam();
  EXPECT_EQ(FormatLineRecord(c.number, QString::fromUtf8(c.text), c.hasBox ? &c.box : nullptr),
            QString::fromUtf8(c.record));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatLineRecordTest,
    ::testing::Values(RecordCase{5,
                                 "ABC 12",
                                 true,
                                 {10.4f, 20.5f, 110.5f, 20, 110, 44.6f, 9.6f, 45},
                                 "5: ABC 12: (10,21),(111,20),(110,45),(10,45)"},
                      RecordCase{
                          1, "", true, {0, 0, 3, 0, 3, 2, 0, 2}, "1: : (0,0),(3,0),(3,2),(0,2)"},
                      RecordCase{3,
                                 "縮尺 1:50 : 図",
                                 true,
                                 {-2.5f, -0.4f, 8, -0.6f, 8, 9, -2.5f, 9},
                                 "3: 縮尺 1:50 : 図: (-3,0),(8,-1),(8,9),(-3,9)"},
                      RecordCase{1000, "no box", false, {}, "1000: no box:"}));

struct CharsCase {
  const char *name;
  const char16_t *text;
  bool nonCp932;
};

class HasNonCp932CharsTest : public ::testing::TestWithParam<CharsCase> {};

TEST_P(HasNonCp932CharsTest, RoundTripThroughCodePage932) {
  EXPECT_EQ(HasNonCp932Chars(QString::fromUtf16(GetParam().text)), GetParam().nonCp932);
}

INSTANTIATE_TEST_SUITE_P(Table, HasNonCp932CharsTest,
                         ::testing::Values(CharsCase{"Empty", u"", false},
                                           CharsCase{"Ascii", u"GL+1500 (A-102)", false},
                                           CharsCase{"HalfWidthKatakana", u"ｶﾀｶﾅ", false},
                                           CharsCase{"Hiragana", u"ひらがな", false},
                                           CharsCase{"Kanji", u"配管平面図", false},
                                           CharsCase{"FullWidthTilde", u"\uFF5E", false},
                                           CharsCase{"EAcute", u"caf\u00E9", true},
                                           CharsCase{"Emoji", u"OK \U0001F600", true},
                                           CharsCase{"WaveDash", u"\u301C", true}),
                         CaseName<CharsCase>);

} // namespace
