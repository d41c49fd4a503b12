// Hostile and broken input to the run: pictures that cannot be decoded or claim
// a huge size, odd pictures that still run, and records whose corners are not
// finite numbers or whose text holds line breaks. Whatever comes in, the run
// either works or fails with a clear message, and the drawing stays valid.
#include "DrawingExport.h"
#include "Failure.h"
#include "OcrRun.h"
#include "PictureFile.h"
#include "RunPictures.h"
#include "ScriptedEngineFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Stands in for the window. The run gets a reference to the member shown, so whatever it does to
// the picture afterwards can be read here when it has returned. Status, repaint and event calls do
// nothing because the tests read the status from the result instead.
class SilentView : public OcrRunView {
public:
  Picture shown;
  // Counts the calls of ShowPicture. The hostile cases need it to stay 0, which proves that a
  // picture is refused before the view gets it.
  int pictures = 0;
  std::vector<std::u16string> memo;
  Picture &ShowPicture(Picture picture) override {
    shown = std::move(picture);
    ++pictures;
    return shown;
  }
  void PictureChanged() override {}
  void SetStatus(std::u16string_view) override {}
  void Clear() override { memo.clear(); }
  void Append(std::u16string_view line) override { memo.emplace_back(line); }
  void ProcessPendingEvents() override {}
};

Picture Plain(std::int32_t width, std::int32_t height) {
  return FilledPicture(width, height, Argb(255, 200, 220, 240));
}

const std::string goodPng = EncodePng(Plain(300, 200));
const std::string goodBmp = Bmp24(Plain(300, 200));

// Each test gets a new fixture object, and so its own folder and view. The two result files are
// filled beforehand with known text, so a test can tell a file left alone from one written again
// or emptied.
class BadInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(folder / "picture.png", goodPng);
    WriteFile(folder / "result.txt", "previous text");
    WriteFile(folder / "result.dxf", "previous drawing");
    // The script gives one line with a finite box and asks for an echo file. That file is the
    // trace of the engine: a refused picture must leave none, and an accepted one is checked
    // through its step field.
    WriteFile(folder / "script.json",
              R"({"run": 0, "lines": [{"text": "A", "box": [1, 1, 9, 1, 9, 5, 1, 5]}], "echo": )" +
                  Quoted(folder / "echo.json") + "}");
  }

  // Runs with the height factor 0.8 and writes to the same two files that SetUp filled. Failures
  // are not caught here, so each test decides whether a Failure is expected.
  OcrRunResult Run(const std::filesystem::path &picture) {
    const OcrEngineSettings engine{SCRIPTED_OCR, folder / "script.json", ""};
    return RunOcr(picture, 0.8, folder / "result.txt", folder / "result.dxf", view, engine,
                  OtherExtension::Refuse);
  }

  TestFolder folder;
  SilentView view;
};

struct HostilePicture {
  const char *name;
  const char *file;
  std::string bytes;
  const char *reason; // what the message says after naming the file; null: any reason
};

// Googletest finds this function by the type of its argument and prints the case with it. Without
// it, a failing test would show the raw bytes of the struct.
void PrintTo(const HostilePicture &c, std::ostream *out) {
  *out << c.name;
}

class HostilePictureTest : public BadInputTest,
                           public ::testing::WithParamInterface<HostilePicture> {};

// An exception of another type than Failure is not caught here, and googletest reports it as a
// failed test.
TEST_P(HostilePictureTest, FailsWithAClearMessageAndChangesNothing) {
  const HostilePicture &c = GetParam();
  WriteFile(folder / c.file, c.bytes);
  const std::filesystem::path path = folder / c.file;
  try {
    Run(path);
    // FAIL leaves the test at once, so the checks after the try block run only when the picture
    // was refused.
    FAIL() << "the picture was accepted";
  } catch (const Failure &failure) {
    const std::string message = failure.what();
    // The path is copied because make_preferred changes it in place. The message is expected to
    // name the file with the system's own separators, which on Windows turns / into a backslash.
    const std::string start =
        ToUtf8(u"画像ファイル \"" + std::filesystem::path(path).make_preferred().u16string() +
               u"\" を読み込めません。");
    EXPECT_TRUE(message.starts_with(start)) << message;
    // The message must go on after the fixed start, so a refusal with no reason at all fails even
    // in the cases whose reason is null.
    EXPECT_GT(message.size(), start.size()) << "no reason: " << message;
    if (c.reason) {
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
  EXPECT_EQ(view.pictures, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "echo.json")) << "the engine was called";
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
  EXPECT_EQ(ReadFile(folder / "result.dxf"), "previous drawing");
}

// Expected in two cases. 8192 × 8193 is one row more than 8192 squared. 6000 × 6000 has only
// 36,000,000 pixels, but with four channels of 16 bits it needs 8 bytes for each, 288,000,000 in
// all, so a check on the pixel count alone would not tell them apart properly.
const char *const tooLarge = "画像が大きすぎます";

// The claimed sizes aim at the arithmetic. 100000 × 100000 is 10,000,000,000 pixels and does not
// fit in 32 bits. PNG allows widths up to 0x7FFFFFFF, so 0x80000000 is one too many. A negative
// BMP height means rows from the top down, and INT32_MIN has no positive counterpart in 32 bits,
// so it cannot simply be negated.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePictureTest,
    ::testing::Values(
        HostilePicture{"EmptyPng", "empty.png", "", nullptr},
        HostilePicture{"EmptyBmp", "empty.bmp", "", nullptr},
        HostilePicture{"TruncatedPng", "cut.png", goodPng.substr(0, goodPng.size() / 2), nullptr},
        HostilePicture{"CorruptImageData", "corrupt.png", Flipped(goodPng, goodPng.size() - 20),
                       nullptr},
        HostilePicture{"TextNamedPng", "text.png", "not a picture at all", nullptr},
        HostilePicture{"BmpNamedPng", "bmp.png", goodBmp, nullptr},
        HostilePicture{"PngClaiming100000Squared", "huge.png", PngClaiming(100000, 100000),
                       "(100000 × 100000 ピクセル)"},
        HostilePicture{"PngJustOverTheLimit", "over.png", PngClaiming(8192, 8193), tooLarge},
        HostilePicture{"SixteenBitPngOverTheLimit", "deep.png", PngClaiming(6000, 6000, 16, 6),
                       tooLarge},
        HostilePicture{"PngWiderThanPngAllows", "wide.png", PngClaiming(0x80000000u, 1), nullptr},
        HostilePicture{"BmpClaiming100000Squared", "huge.bmp", BmpClaiming(100000, 100000),
                       nullptr},
        HostilePicture{"BmpTopDownHuge", "down.bmp", BmpClaiming(100000, -100000), nullptr},
        HostilePicture{"BmpSmallestHeight", "least.bmp", BmpClaiming(-5, INT32_MIN), nullptr}),
    [](const ::testing::TestParamInfo<HostilePicture> &param) { return param.param.name; });

TEST_F(BadInputTest, AFolderNamedLikeAPictureIsNoPicture) {
  std::filesystem::create_directory(folder / "folder.png");
  EXPECT_THROW(Run(folder / "folder.png"), Failure);
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
}

TEST_F(BadInputTest, APictureWithoutReadPermissionIsNamedWithTheSystemsReason) {
  // Some systems or users cannot be denied a file. The helper then returns the reason as text, and
  // the test is skipped instead of failing.
  if (const std::string why = UnreadableFileUnavailable(); !why.empty())
    GTEST_SKIP() << why << "; tests/cli/faults.py checks this as another user";
  // The content is a good picture, so the missing permission is all that can make the run fail.
  WriteFile(folder / "locked.png", goodPng);
  MakeUnreadable(folder / "locked.png");
  try {
    Run(folder / "locked.png");
    FAIL() << "the picture was read";
  } catch (const Failure &failure) {
    EXPECT_NE(std::string(failure.what()).find(UnreadableFileReason()), std::string::npos)
        << failure.what();
  }
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
}

// The expected width and height stand beside a plain function pointer. Lambdas without captures
// convert to it, which lets short cases be written in place.
struct OddPicture {
  const char *name;
  const char *file;
  std::string (*bytes)(); // made when the case runs
  int width, height;
};

void PrintTo(const OddPicture &c, std::ostream *out) {
  *out << c.name;
}

class OddPictureTest : public BadInputTest, public ::testing::WithParamInterface<OddPicture> {};

TEST_P(OddPictureTest, RunsAt32BitsPerPixel) {
  const OddPicture &c = GetParam();
  WriteFile(folder / c.file, c.bytes());
  const OcrRunResult result = Run(folder / c.file);
  EXPECT_EQ(result.lineCount, 1);
  EXPECT_EQ(result.width, c.width);
  EXPECT_EQ(result.height, c.height);
  EXPECT_EQ(view.shown.width, c.width);
  EXPECT_EQ(view.shown.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
  // The step is the length of one pixel row in bytes as the engine received it. At 4 bytes per
  // pixel the 9 pixel wide monochrome picture must give 36, although its own rows hold only 2
  // bytes of pixels.
  EXPECT_EQ(EchoField(ReadFile(folder / "echo.json"), "step"), std::to_string(c.width * 4));
  // The corners come from the script and are written as given, without being cut to the picture:
  // on the 1 × 1 pictures (9,5) lies outside and still appears.
  EXPECT_EQ(ReadFile(folder / "result.txt"), "1: A: (1,1),(9,1),(9,5),(1,5)\r\n");
}

// 16 bits per channel, RGBA: 5 x 4.
std::string SixteenBitPng() {
  // Each of the 4 rows has 5 pixels of 8 bytes, four channels of two bytes, which makes 40 bytes
  // per row.
  return PngOf(5, 16, 6, std::vector<std::string>(4, std::string(5 * 8, '\x7F')));
}

// Two palette entries, the second fully transparent: 7 x 3.
std::string PalettePng() {
  // Every pixel has index 1, the transparent entry, so the whole picture is transparent. The
  // lengths 6 and 2 are passed explicitly because the data holds zero bytes, at which a string
  // made from a plain literal would end.
  return PngOf(7, 8, 3, std::vector<std::string>(3, std::string(7, '\x01')),
               PngChunk("PLTE", std::string("\0\0\0\xFF\xFF\xFF", 6)) +
                   PngChunk("tRNS", std::string("\xFF\x00", 2)));
}

// Black and white, 1 bit per pixel, a checker pattern: 9 x 2.
std::string MonochromeBmp() {
  // A palette entry takes four bytes, so two entries are 8. The length is given because the first
  // byte is already zero.
  BmpFields fields{.width = 9,
                   .height = 2,
                   .bits = 1,
                   .palette = std::string("\0\0\0\0\xFF\xFF\xFF\0", 8),
                   .coloursUsed = 2};
  // Nine pixels need two bytes, with the ninth in the top bit of the second. AA 80 gives
  // 1,0,1,0,1,0,1,0,1 and 55 00 the opposite, 0,1,0,1,0,1,0,1,0.
  fields.rows = {std::string("\xAA\x80", 2), std::string("\x55\x00", 2)};
  return Bmp(fields);
}

// 9000 × 2000 is 18,000,000 pixels, or 72,000,000 bytes at 4 bytes each. It has to pass, which
// keeps the size limit from being drawn too tightly.
INSTANTIATE_TEST_SUITE_P(
    Pictures, OddPictureTest,
    ::testing::Values(OddPicture{"OnePixelPng", "one.png", [] { return EncodePng(Plain(1, 1)); }, 1,
                                 1},
                      OddPicture{"OnePixelBmp", "one.bmp", [] { return Bmp24(Plain(1, 1)); }, 1, 1},
                      OddPicture{"SixteenBitsPerChannel", "deep.png", SixteenBitPng, 5, 4},
                      OddPicture{"PaletteWithTransparency", "palette.png", PalettePng, 7, 3},
                      OddPicture{"MonochromeBmp", "mono.bmp", MonochromeBmp, 9, 2},
                      // A BMP cut short still gives its size; the missing rows stay blank.
                      OddPicture{"TruncatedBmp", "cut.bmp",
                                 [] { return goodBmp.substr(0, goodBmp.size() / 2); }, 300, 200},
                      OddPicture{"LargerThanAnyScreen", "wide.png",
                                 [] { return EncodePng(Plain(9000, 2000)); }, 9000, 2000}),
    [](const ::testing::TestParamInfo<OddPicture> &param) { return param.param.name; });

TEST(DecodePicture, FromBytesAt32BitsPerPixel) {
  // Eight bits of gray with no colour or alpha. The last pixel, (3,2), is checked: the gray value
  // must be in all three channels and the alpha must be 255.
  const std::string gray = PngOf(4, 8, 0, std::vector<std::string>(3, std::string(4, '\x80')));
  const Picture picture = DecodePicture(gray, PictureFormat::Png, u"memory");
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.At(3, 2), Argb(255, 0x80, 0x80, 0x80));
}

// --- Records that do not give finite places ---------------------------------

std::vector<std::string> SplitAt(const std::string &text, const std::string &separator) {
  // There is always at least one part, and a text ending in the separator gives an empty last one:
  // "a\r\nb\r\n" becomes "a", "b" and "". The separator must not be empty, or start would never
  // move on.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
       start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

bool IsFiniteReal(const std::string &value) {
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars takes only a full stop, whatever the regional settings. It also reads words such as
  // "inf" and "nan" without an error, so success alone is not enough. The end must be reached too,
  // so "1,5" is refused.
  return error == std::errc() && end == value.data() + value.size() && std::isfinite(number) &&
         value.find_first_of("nNiI") == std::string::npos;
}

// The drawing as its lines, checked to be what a DXF reader can take: lines
// in pairs of a group code and a value, every real a finite number.
std::vector<std::string> DrawingLines(const std::filesystem::path &file) {
  const std::string text = ReadFile(file);
  EXPECT_TRUE(text.ends_with("EOF\r\n"));
  std::vector<std::string> lines = SplitAt(text, "\r\n");
  // Drops the empty part after the last line break. Left in, it would make the number of lines
  // odd.
  lines.pop_back();
  EXPECT_EQ(lines.size() % 2, 0u);
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    // SplitAt cuts only at a carriage return followed by a line feed, so one standing alone stays
    // in the value and is caught here. Many readers would see a new line there and take the
    // following pairs out of step.
    EXPECT_EQ(lines[i + 1].find_first_of("\r\n"), std::string::npos);
    int code = -1;
    const std::string trimmed = lines[i].substr(lines[i].find_first_not_of(' '));
    const auto parsed = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), code);
    // Group codes are written right-aligned in three characters, such as "  0" or " 10". The
    // blanks are skipped first because from_chars does not accept them.
    EXPECT_TRUE(parsed.ec == std::errc() && lines[i].size() == 3) << lines[i];
    // In DXF, group codes 10 to 59 hold coordinates and other reals. Values under other codes may
    // be names or texts and are not read as numbers.
    if (code >= 10 && code < 60) {
      EXPECT_TRUE(IsFiniteReal(lines[i + 1])) << code << " " << lines[i + 1];
    }
  }
  return lines;
}

// Compares whole lines, so a name that merely contains the word is not counted.
std::size_t Count(const std::vector<std::string> &lines, const std::string &line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// --- An engine gone wrong ---------------------------------------------------

TEST_F(BadInputTest, EngineAnswersGoneWrongGiveReadableRecordsAndAValidDrawing) {
  WriteFile(folder / "script.json", R"({"run": 0, "count": 1000000000000000000, "lines": [
      {"text": "nan", "box": ["nan", 1, 9, 1, 9, 5, 1, 5]},
      {"text": "inf", "box": [1, "inf", 9, 1, 9, 5, 1, "-inf"]},
      {"text": "far", "box": [-3e38, 1, 3e38, 1, 3e38, 5, -3e38, 5]},
      {"text": "two\r\nlines", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text_hex": "c0af41eda080f888808080e381", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text": null},
      {"text": "ok", "box": [1, 1, 9, 1, 9, 5, 1, 5]}]})");
  const OcrRunResult result = Run(folder / "picture.png");

  // A box with a corner that is no finite number is no box: the text shows
  // in the memo, and neither a record nor an outline is made for it.
  ASSERT_GE(view.memo.size(), 2u);
  EXPECT_EQ(view.memo[0], u"1: nan:");
  EXPECT_EQ(view.memo[1], u"2: inf:");
  ASSERT_EQ(result.lineCount, 4);
  // These are all the digits of the 32-bit float nearest to 3e38. Such a corner is finite, so it
  // counts as a place and is written out in full, without an exponent.
  const std::u16string far = u"300000000549775575777803994281145270272";
  EXPECT_EQ(result.records[0],
            u"3: far: (-" + far + u",1),(" + far + u",1),(" + far + u",5),(-" + far + u",5)");
  EXPECT_EQ(result.records[1], u"4: two\r\nlines: (1,1),(9,1),(9,5),(1,5)");
  // The leading number is the line's place in the engine's answer, not its index among the
  // records: the fourth record is number 7.
  EXPECT_EQ(result.records[3], u"7: ok: (1,1),(9,1),(9,5),(1,5)");

  // Malformed UTF-8 becomes U+FFFD, never a lone surrogate, and the record
  // reads back.
  const auto malformed = ParseLineRecord(result.records[2], 10);
  ASSERT_TRUE(malformed);
  EXPECT_NE(malformed->text.find(u'A'), std::u16string::npos);
  for (const char16_t c : malformed->text)
    EXPECT_TRUE(c == u'A' || c == u'\uFFFD') << static_cast<int>(c);
  EXPECT_EQ(result.status, u"CAD 上に表示できない文字が含まれている行= 5");

  EXPECT_EQ(Count(DrawingLines(folder / "result.dxf"), "TEXT"), 4u);
}

TEST(DrawingFromBadRecords, StaysValidAndKeepsTheTextsThatHaveAPlace) {
  TestFolder folder;
  // 1e999 is beyond the range of a double. The corners of record 4 are finite, but adding two of
  // them gives 3.4e308, which is not. The text of record 5 imitates the end of a drawing. Unless
  // its breaks were replaced, a reader would stop there and lose record 6. Each carriage return
  // and line feed becomes one blank, which gives "A    0  EOF".
  const TextList records = {
      u"1: nan: (nan,1),(9,1),(9,5),(1,5)",
      u"2: inf: (inf,-inf),(9,1),(9,5),(1,5)",
      u"3: beyond: (1e999,1),(9,1),(9,5),(1,5)",
      u"4: overflow: (1.7e308,0),(1.7e308,0),(1.7e308,5),(1.7e308,5)",
      u"5: A\r\n  0\r\nEOF: (1,1),(9,1),(9,5),(1,5)",
      u"6: plain: (1,1),(9,1),(9,5),(1,5)",
  };
  DxfFromLineRecords(records, 0.8, 200, 100, folder / "result.dxf");
  const std::vector<std::string> lines = DrawingLines(folder / "result.dxf");
  // In the entities, texts follow the group code 1.
  std::vector<std::string> texts;
  // ENTITIES is the value of a pair, so the next line is a group code and steps of two stay on the
  // codes. If it were not found, the loop would not run and the comparison below would fail on an
  // empty list.
  const auto entities = std::find(lines.begin(), lines.end(), "ENTITIES");
  for (std::size_t i = static_cast<std::size_t>(entities - lines.begin()) + 1; i + 1 < lines.size();
       i += 2)
    if (lines[i] == "  1")
      texts.push_back(lines[i + 1]);
  // A corner that is no finite number reads as 0; a place that overflows is
  // left out; a line break in a text becomes a blank.
  EXPECT_EQ(texts, (std::vector<std::string>{"nan", "inf", "beyond", "A    0  EOF", "plain"}));
}

TEST(DrawingFromBadRecords, AnAbsurdHeightFactorLeavesTheTextOut) {
  TestFolder folder;
  // The box is 4 high, and 4 × 1e308 is more than a double holds, so the text height would be
  // infinite. The drawing must still pass the checks in DrawingLines.
  DxfFromLineRecords({u"1: A: (1,1),(9,1),(9,5),(1,5)"}, 1e308, 20, 10, folder / "result.dxf");
  EXPECT_EQ(Count(DrawingLines(folder / "result.dxf"), "TEXT"), 0u);
}

} // namespace
