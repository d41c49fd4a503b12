// The OCR run without the window, against the scripted engine: picture in,
// status, result.txt and result.dxf out, and what a failure leaves behind.
#include "OcrRun.h"

#include "Failure.h"
#include "PictureFile.h"
#include "Platform.h"
#include "RunPictures.h"
#include "ScriptedEngineFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The test pictures are filled with one pale colour, so an exactly matching red pixel can only
// have come from an outline drawn during the run.
bool HasRed(const Picture &picture) {
  return std::find(picture.pixels.begin(), picture.pixels.end(), OpaqueRed) != picture.pixels.end();
}

// What the window would show, without the window.
class RecordingView : public OcrRunView {
public:
  Picture shown;
  int pictures = 0;
  // Whether the shown copy held outlines each time it was said to have changed.
  std::vector<bool> changes;
  std::vector<std::u16string> memo;
  std::vector<std::u16string> statuses;

  // Returns a reference to the view's own copy, so outlines that the run draws through it land in
  // shown, where PictureChanged looks for them. Returning a reference to the parameter would
  // dangle.
  Picture &ShowPicture(Picture picture) override {
    shown = std::move(picture);
    ++pictures;
    return shown;
  }
  void PictureChanged() override { changes.push_back(HasRed(shown)); }
  void SetStatus(std::u16string_view status) override { statuses.emplace_back(status); }
  void Clear() override { memo.clear(); }
  void Append(std::u16string_view line) override { memo.emplace_back(line); }
  void ProcessPendingEvents() override {}
};

// Corners run from the top left through top right and bottom right to bottom left, 20 wide and 8
// high. Box(2, 14) gives "[2, 14, 22, 14, 22, 22, 2, 22]".
std::string Box(int x, int y) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(x + 20) + ", " +
         std::to_string(y) + ", " + std::to_string(x + 20) + ", " + std::to_string(y + 8) + ", " +
         std::to_string(x) + ", " + std::to_string(y + 8) + "]";
}

class OcrRunTest : public ::testing::Test {
protected:
  // Marks both outputs before the run, so a test can tell a file left alone from one that was
  // rewritten, even if rewritten as empty.
  void SetUp() override {
    WriteFile(txt(), "previous text");
    WriteFile(dxf(), "previous drawing");
  }

  std::filesystem::path txt() const { return folder / "result.txt"; }
  std::filesystem::path dxf() const { return folder / "result.dxf"; }

  // A 40 x 30 picture saved in the format given (the name may say another).
  std::filesystem::path SavedPicture(const std::string &name, PictureFormat format) {
    const Picture picture = FilledPicture(40, 30, Argb(255, 250, 250, 240));
    WriteFile(folder / name, format == PictureFormat::Png ? EncodePng(picture) : Bmp24(picture));
    return folder / name;
  }

  // The script is a list of JSON members without outer braces, because the echo path and the
  // braces are added here. A second call in the same test overwrites script.json.
  OcrEngineSettings Engine(const std::string &script, const std::string &key = "k") {
    WriteFile(folder / "script.json",
              "{\"echo\": " + Quoted(folder / "echo.json") + ", " + script + "}");
    return {SCRIPTED_OCR, folder / "script.json", key};
  }

  // Engine writes the script while the arguments are evaluated, so it is on disk before RunOcr
  // begins. Tests that need another output path call RunOcr themselves.
  OcrRunResult Run(const std::filesystem::path &image, const std::string &script,
                   OtherExtension rule = OtherExtension::Refuse) {
    return RunOcr(image, 0.8, txt(), dxf(), view, Engine(script), rule);
  }

  void ExpectPreviousFiles() const {
    EXPECT_EQ(ReadFile(txt()), "previous text");
    EXPECT_EQ(ReadFile(dxf()), "previous drawing");
  }

  TestFolder folder;
  RecordingView view;
};

// Holds bare pointers, so a string built at run time must outlive the suite; plainLines and
// badLines are namespace constants for that reason.
struct StatusCase {
  const char *name;
  const char *file;
  PictureFormat format;
  const char *lines;
  const char16_t *status; // empty: none set
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const StatusCase &c, std::ostream *out) {
  *out << c.name;
}

class OcrRunStatusTest : public OcrRunTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OcrRunStatusTest, APictureBecomesRecordsStatusAndBothFiles) {
  const StatusCase &c = GetParam();
  const OcrRunResult result =
      Run(SavedPicture(c.file, c.format), std::string("\"run\": 0, \"lines\": [") + c.lines + "]");

  EXPECT_EQ(result.width, 40);
  EXPECT_EQ(result.height, 30);
  EXPECT_EQ(view.pictures, 1);
  EXPECT_EQ(view.shown.width, 40);
  EXPECT_EQ(view.shown.pixels.size(), 40u * 30u);
  // Demands exactly one change notice, with red already in the picture if there were lines: {true}
  // for the two cases with lines, {false} for NoLines.
  EXPECT_EQ(view.changes, std::vector<bool>{result.lineCount > 0});
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(view.statuses, result.status.empty() ? std::vector<std::u16string>()
                                                 : std::vector<std::u16string>{result.status});
  EXPECT_EQ(static_cast<std::size_t>(result.lineCount), result.records.size());

  std::string saved;
  for (const std::u16string &record : result.records)
    saved += ToUtf8(record) + "\r\n"; // ASCII records: the same in every code page
  // Compares the whole file, so leftovers of the previous text or a missing final line break would
  // fail too.
  EXPECT_EQ(ReadFile(txt()), saved);
  const std::string drawing = ReadFile(dxf());
  EXPECT_NE(drawing.find("AC1009"), std::string::npos);
  // The drawing's upper extent must equal the picture's size, 40 by 30, whatever lines were found.
  EXPECT_NE(drawing.find("$EXTMAX\r\n 10\r\n40\r\n 20\r\n30\r\n"), std::string::npos);
  for (const std::u16string &record : result.records) {
    // Skips the number and its ": ", three characters, which holds for line numbers up to 9. In
    // "1: GL+1500: (2,2)..." the next ": " is at 10, so 10 - 3 = 7 characters remain: "GL+1500". A
    // text that itself contained ": " would be cut short.
    const std::u16string text = record.substr(3, record.find(u": ", 3) - 3);
    EXPECT_NE(drawing.find("  1\r\n" + ToUtf8(text) + "\r\n"), std::string::npos);
  }
}

const std::string plainLines = R"({"text": "GL+1500", "box": )" + Box(2, 2) +
                               R"(}, {"text": "A-102", "box": )" + Box(2, 14) + "}";
const std::string badLines = R"({"text": "one", "box": )" + Box(1, 1) + R"(}, {"text": "two"},
    {"text": "caf\u00e9"}, {"text": "four", "box": )" +
                             Box(1, 10) + R"(}, {"text": "five"},
    {"text": "six"}, {"text": "\ud83d\ude00"})";

// The mixed-case names Scan.Bmp and blank.PNG also require the extension to be matched without
// regard to case.
INSTANTIATE_TEST_SUITE_P(
    Table, OcrRunStatusTest,
    ::testing::Values(StatusCase{"EveryLineShowable", "lines.png", PictureFormat::Png,
                                 plainLines.c_str(),
                                 u"CAD 上に表示できない文字が含まれている行はありません．"},
                      StatusCase{"LinesThreeAndSeven", "Scan.Bmp", PictureFormat::Bmp,
                                 badLines.c_str(),
                                 u"CAD 上に表示できない文字が含まれている行= 3, 7"},
                      StatusCase{"NoLines", "blank.PNG", PictureFormat::Png, "", u""}),
    [](const ::testing::TestParamInfo<StatusCase> &param) { return param.param.name; });

// With EmptyPicture the file's bytes are not parsed: plain text under a .jpg name must still run
// to the end. Both old outputs are replaced, the text by nothing and the drawing by one with
// extent 0, 0.
TEST_F(OcrRunTest, TheWindowRunsOverAnEmptyPictureForAnotherExtension) {
  WriteFile(folder / "picture.jpg", "not looked at");
  const OcrRunResult result =
      Run(folder / "picture.jpg", R"("run": 0, "lines": [])", OtherExtension::EmptyPicture);
  EXPECT_EQ(result.lineCount, 0);
  EXPECT_EQ(result.width, 0);
  EXPECT_EQ(result.height, 0);
  EXPECT_EQ(view.pictures, 1);
  EXPECT_TRUE(view.shown.Empty());
  EXPECT_EQ(EchoField(ReadFile(folder / "echo.json"), "null"), "true");
  EXPECT_EQ(ReadFile(txt()), "");
  EXPECT_NE(ReadFile(dxf()).find("$EXTMAX\r\n 10\r\n0\r\n 20\r\n0\r\n"), std::string::npos);
}

// A format takes precedence over content. With neither, no file is written, which is how the
// Missing case works.
struct LoadFailureCase {
  const char *name;
  const char *file;
  const char *content;                 // null: no such file
  std::optional<PictureFormat> format; // else: a real picture in this format
};

void PrintTo(const LoadFailureCase &c, std::ostream *out) {
  *out << c.name;
}

class OcrRunLoadFailureTest : public OcrRunTest,
                              public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(OcrRunLoadFailureTest, APictureThatCannotBeHadLeavesEverythingAsItWas) {
  if (GetParam().format)
    SavedPicture(GetParam().file, *GetParam().format);
  else if (GetParam().content)
    WriteFile(folder / GetParam().file, GetParam().content);
  EXPECT_THROW(Run(folder / GetParam().file, R"("run": 0, "lines": [])"), Failure);
  EXPECT_EQ(view.pictures, 0);
  EXPECT_TRUE(view.changes.empty());
  // The script names echo.json as the engine's echo, so its absence shows that loading failed
  // before the engine got to work.
  EXPECT_FALSE(std::filesystem::exists(folder / "echo.json"));
  ExpectPreviousFiles();
}

// PngNamedBmp holds a real PNG, so the content has to agree with the extension. The last two cases
// also hold real PNGs, which leaves the name as the reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, OcrRunLoadFailureTest,
    ::testing::Values(LoadFailureCase{"Missing", "missing.png", nullptr, std::nullopt},
                      LoadFailureCase{"NotAPng", "broken.png", "no picture here", std::nullopt},
                      LoadFailureCase{"PngNamedBmp", "named.bmp", nullptr, PictureFormat::Png},
                      LoadFailureCase{"RefusedExtension", "picture.jpg", nullptr,
                                      PictureFormat::Png},
                      LoadFailureCase{"NoExtension", "picture", nullptr, PictureFormat::Png}),
    [](const ::testing::TestParamInfo<LoadFailureCase> &param) { return param.param.name; });

TEST_F(OcrRunTest, ARefusedExtensionIsNamed) {
  try {
    Run(SavedPicture("picture.gif", PictureFormat::Png), R"("run": 0, "lines": [])");
    FAIL() << "ran";
  } catch (const Failure &failure) {
    // The message must spell the path with the platform's own separators, hence make_preferred on
    // the expected one.
    EXPECT_EQ(ToUtf16(failure.what()),
              u"\"" + std::filesystem::path(folder / "picture.gif").make_preferred().u16string() +
                  u"\" は BMP でも PNG でもありません。");
  }
}

// The picture is shown before recognition starts, so it stays in the view after the failure. One
// change notice still comes, without outlines, while no status is set and both files keep their
// old content.
TEST_F(OcrRunTest, AFailedRecognitionShowsThePictureButWritesNothing) {
  EXPECT_THROW(Run(SavedPicture("picture.png", PictureFormat::Png), R"("run": 5, "lines": [])"),
               Failure);
  EXPECT_EQ(view.pictures, 1);
  EXPECT_EQ(view.shown.width, 40);
  EXPECT_EQ(view.changes, std::vector<bool>{false});
  EXPECT_TRUE(view.statuses.empty());
  ExpectPreviousFiles();
}

// The text is saved first and is not rolled back when the drawing fails. The missing folder makes
// the save fail, since the run is expected not to create it.
TEST_F(OcrRunTest, ADrawingThatCannotBeWrittenComesAfterTheTextAndTheOutlinesShow) {
  const OcrEngineSettings engine =
      Engine(R"("run": 0, "lines": [{"text": "A", "box": )" + Box(0, 0) + "}]");
  EXPECT_THROW(RunOcr(SavedPicture("picture.png", PictureFormat::Png), 0.8, txt(),
                      folder / "no-such-folder" / "result.dxf", view, engine,
                      OtherExtension::Refuse),
               Failure);
  EXPECT_EQ(ReadFile(txt()), "1: A: (0,0),(20,0),(20,8),(0,8)\r\n");
  // The outlines were drawn, and the window was told so before the save failed.
  EXPECT_EQ(view.changes, std::vector<bool>{true});
}

// The counterpart of the test above: a failed text save ends the run before the drawing is
// touched, yet after the outlines were drawn and announced.
TEST_F(OcrRunTest, ATextFileThatCannotBeWrittenStillShowsTheOutlines) {
  const OcrEngineSettings engine =
      Engine(R"("run": 0, "lines": [{"text": "A", "box": )" + Box(0, 0) + "}]");
  EXPECT_THROW(RunOcr(SavedPicture("picture.png", PictureFormat::Png), 0.8,
                      folder / "no-such-folder" / "result.txt", dxf(), view, engine,
                      OtherExtension::Refuse),
               Failure);
  EXPECT_EQ(view.changes, std::vector<bool>{true});
  EXPECT_EQ(ReadFile(dxf()), "previous drawing");
}

struct FactorCase {
  std::u16string text;
  double factor;
};

void PrintTo(const FactorCase &c, std::ostream *out) {
  *out << '"' << ToUtf8(c.text) << '"';
}

class ParseHeightFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ParseHeightFactorTest, RegionalDecimalSeparatorOrPointEight) {
  // Exact comparison of doubles works here: 1.5, 2.25 and -0.5 have exact binary forms, and the
  // fallback is the same 0.8 literal on both sides.
  EXPECT_EQ(ParseHeightFactor(GetParam().text), GetParam().factor);
}

// Written with the separator of the regional settings the test runs under.
const std::u16string point(1, Platform::DecimalSeparator());
// The separator that is not in force. Where the comma is the decimal separator, "1,5" must give
// 1.5 and "1.5" must fall back to 0.8; with a point it is the other way round.
const std::u16string other = point == u"." ? u"," : u".";

// Surrounding blanks, a sign, zero and an exponent are accepted. One stray character rejects the
// whole text instead of keeping the number before it, and values that are not finite, "nan" and
// the overflowing "1e999", also give 0.8.
INSTANTIATE_TEST_SUITE_P(Table, ParseHeightFactorTest,
                         ::testing::Values(FactorCase{u"", 0.8}, FactorCase{u"abc", 0.8},
                                           FactorCase{u"1" + point + u"5", 1.5},
                                           FactorCase{u"  2" + point + u"25 ", 2.25},
                                           FactorCase{u"-0" + point + u"5", -0.5},
                                           FactorCase{u"0", 0}, FactorCase{u"1e2", 100},
                                           FactorCase{u"1" + other + u"5", 0.8},
                                           FactorCase{u"1" + point + u"5x", 0.8},
                                           FactorCase{u"nan", 0.8}, FactorCase{u"1e999", 0.8}));

// The argument is a list separated by white space, so a tab becomes ", " in the message, and a
// text of nothing but white space counts as no bad lines.
TEST(BadLinesStatus, NumbersSeparatedByCommasOrNone) {
  EXPECT_EQ(BadLinesStatus(u"3\t7"), u"CAD 上に表示できない文字が含まれている行= 3, 7");
  EXPECT_EQ(BadLinesStatus(u" \t\r\n"), u"CAD 上に表示できない文字が含まれている行はありません．");
}

} // namespace
