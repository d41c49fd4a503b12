// OcrFromBitmap against the scripted engine: the picture the engine receives,
// the records, the memo, BadLines and the outlines; and the formats as tables.
#include "OcrFromBitmap.h"

#include "Failure.h"
#include "OcrEngineFiles.h"
#include "PathText.h"
#include "ScriptedEngineFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The memo's first line for the built-in engine; it names the library by file name only, without
// its folder.
const std::u16string engineLine = u"文字認識エンジン: Pelorix 内蔵 (" +
                                  std::filesystem::path(SCRIPTED_OCR).filename().u16string() + u")";
const std::u16string creating = u"OcrPipeline を作成中 ...";
const std::u16string running = u"OcrPipeline を実行中 ...";

using Events = std::vector<std::u16string>;

// The memo's calls, in order; a clear and an event round appear as markers.
class RecordingMemo : public OcrMemo {
public:
  // Starts with a line from before the run, so the tests can tell whether earlier text was kept or
  // cleared.
  Events events{u"earlier"};
  void Clear() override { events.push_back(u"<clear>"); }
  void Append(std::u16string_view line) override { events.emplace_back(line); }
  void ProcessPendingEvents() override { events.push_back(u"<events>"); }
};

// The whole memo of a run that loads the engine and starts recognition but yields no lines: the
// earlier text stays and no clear happens.
const Events progressOnly = {u"earlier", engineLine, creating, u"<events>", running, u"<events>"};

// Takes the first list by value, so a shared constant such as progressOnly stays as it is.
Events Then(Events first, const Events &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// 64-bit FNV-1a of the pixels as the engine must see them: rows of blue,
// green, red, alpha, no padding.
std::string ExpectedFnv1a(const Picture &picture) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint32_t pixel : picture.pixels)
    for (const int shift : {0, 8, 16, 24}) {
      // The shifts take the lowest byte first, which gives blue, green, red, alpha whatever the
      // byte order of the machine. FNV-1a needs the XOR before the multiplication.
      hash ^= static_cast<std::uint8_t>(pixel >> shift);
      hash *= 0x100000001b3u;
    }
  // Sixteen hex digits and the terminator; the format keeps leading zeros.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  // The quotes are needed because EchoField returns a string member with its quotes.
  return std::string("\"") + digits + "\"";
}

// A picture whose every pixel differs from its neighbours; alpha varies when
// the picture has some.
Picture Pattern(std::int32_t width, std::int32_t height, bool alpha = false, bool gray = false) {
  Picture picture = FilledPicture(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      // Red follows the column, green the row and blue both, so swapped channels or shifted rows
      // change the hash. Pixel (1,2) in colour has red 7, green 26 and blue 3.
      const auto r = static_cast<std::uint8_t>(x * 7 % 256);
      const auto g = gray ? r : static_cast<std::uint8_t>(y * 13 % 256);
      const auto b = gray ? r : static_cast<std::uint8_t>((x + y) % 256);
      // Varying alpha stays within 128 to 255, so no pixel is fully transparent.
      picture.At(x, y) = Argb(alpha ? static_cast<std::uint8_t>(128 + x % 128) : 255, r, g, b);
    }
  return picture;
}

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case> &info) {
  return info.param.name;
}

bool IsRed(const Picture &picture, int x, int y) {
  return picture.At(x, y) == OpaqueRed;
}

class OcrFromBitmapTest : public ::testing::Test {
protected:
  // Runs the binding on the picture with the script.
  int Run(const std::string &script) {
    // The script argument is a list of JSON members without the outer braces; the echo path is put
    // in front of them, so each run reports to the file that Echo reads.
    WriteFile(folder / "script.json",
              "{\"echo\": " + Quoted(folder / "echo.json") + ", " + script + "}");
    // Only library, model and key are given; kind and fallback keep their defaults, and the memo
    // then names the built-in engine.
    const OcrEngineSettings engine{SCRIPTED_OCR, folder / "script.json",
                                   "0123456789abcdef0123456789abcdef"};
    return OcrFromBitmap(picture, records, badLines, memo, engine);
  }
  // What the engine received in the latest run.
  std::string Echo() const { return ReadFile(folder / "echo.json"); }

  TestFolder folder;
  Picture picture = Pattern(121, 50);
  // This and badLines start with leftovers, so a test sees whether the binding replaces them or
  // merely adds to them.
  TextList records{u"stale"};
  std::u16string badLines = u"9\t";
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
  const Picture original = picture;
  EXPECT_EQ(Run(std::string("\"run\": 0, ") + exampleLines), 2);

  // Records round the corners: 10.4 gives 10, 20.5 gives 21, 110.5 gives 111, 44.6 gives 45 and
  // 9.6 gives 10. The outline below truncates them instead.
  const std::u16string first = u"1: ABC 12: (10,21),(111,20),(110,45),(10,45)";
  // The scripted bytes are 41 FF 42; FF cannot occur in UTF-8, so it becomes U+FFFD between A and
  // B.
  const std::u16string fourth = u"4: A\uFFFDB: (0,0),(1,0),(1,1),(0,1)";
  EXPECT_EQ(records, (TextList{first, fourth}));
  EXPECT_EQ(badLines, u"4"); // U+FFFD is not in code page 932
  // The line without a box reaches the memo, ending at its colon, but not the records. The clear
  // comes after recognition and before the first result.
  EXPECT_EQ(memo.events, Then(progressOnly, {u"<clear>", first, fourth, u"5: no box:"}));

  // Outlined in red on the caller's picture, corners truncated: (10,20) to (110,20) ...
  EXPECT_TRUE(IsRed(picture, 60, 20) || IsRed(picture, 60, 19));
  // Either of two neighbouring pixels will do, as the stroke may fall on either side of the
  // coordinate.
  EXPECT_TRUE(IsRed(picture, 110, 30) || IsRed(picture, 109, 30));
  EXPECT_TRUE(IsRed(picture, 0, 0) || IsRed(picture, 1, 1));
  EXPECT_EQ(picture.At(60, 30), original.At(60, 30)); // inside the box: untouched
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
  EXPECT_EQ(badLines, u"2\t5");
  EXPECT_EQ(records,
            (TextList{u"1: ok: (0,0),(1,0),(1,1),(0,1)", u"2: café: (0,0),(1,0),(1,1),(0,1)",
                      u"4: : (2,3),(4,3),(4,5),(2,5)"}));
  EXPECT_EQ(memo.events.back(), u"5: 😀:");
}

struct PictureCase {
  const char *name;
  std::int32_t width;
  bool alpha;
  bool gray;
};

// The parameter comes through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class EnginePictureTest : public OcrFromBitmapTest,
                          public ::testing::WithParamInterface<PictureCase> {};

TEST_P(EnginePictureTest, TheEngineReceivesWholeRowsOf32BitPixels) {
  picture = Pattern(GetParam().width, 7, GetParam().alpha, GetParam().gray);
  const Picture original = picture;
  Run(R"("run": 0, "lines": [])");
  EXPECT_EQ(EchoField(Echo(), "kind"), "3");
  EXPECT_EQ(EchoField(Echo(), "width"), std::to_string(GetParam().width));
  EXPECT_EQ(EchoField(Echo(), "height"), "7");
  EXPECT_EQ(EchoField(Echo(), "reserved"), "0");
  // The step is in bytes: a width of 5 gives 20, where 24-bit rows would hold 15 and be padded to
  // 16.
  EXPECT_EQ(EchoField(Echo(), "step"), std::to_string(GetParam().width * 4));
  EXPECT_EQ(EchoField(Echo(), "fnv1a"), ExpectedFnv1a(original));
  // Without lines there is no outline, so the caller's pixels must come back unchanged.
  EXPECT_EQ(picture.pixels, original.pixels);
}

// Rows whose width in 24-bit pixels would need padding, opaque and
// translucent pixels, gray ones: the engine gets them all as 32-bit rows.
INSTANTIATE_TEST_SUITE_P(Formats, EnginePictureTest,
                         ::testing::Values(PictureCase{"Rgb888PaddedRows", 5, false, false},
                                           PictureCase{"Rgb32", 3, false, false},
                                           PictureCase{"Argb32KeepsAlpha", 4, true, false},
                                           PictureCase{"Grayscale", 9, false, true}),
                         CaseName<PictureCase>);

struct FailureCase {
  const char *name;
  const char *script;
  bool throws;
};

class OcrFromBitmapFailureTest : public OcrFromBitmapTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

// Covers both ways to get no lines: a failed run, which throws, and a successful one, which
// returns 0. The outputs and the memo must look the same after either.
TEST_P(OcrFromBitmapFailureTest, NothingIsReadDrawnOrClearedWithoutLines) {
  const Picture original = picture;
  // The example lines follow each case, so there would be something to record and draw if the run
  // code or the count were ignored. Their own count of 5 comes second; the two count cases rely on
  // the first one being used.
  const std::string script = std::string(GetParam().script) + ", " + exampleLines;
  if (GetParam().throws)
    EXPECT_THROW(Run(script), Failure);
  else
    EXPECT_EQ(Run(script), 0);
  // The fixture's leftovers must be gone even when the run throws, so a caller never takes old
  // results for new ones.
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(badLines.empty());
  EXPECT_EQ(memo.events, progressOnly);
  EXPECT_EQ(picture.pixels, original.pixels);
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
  picture = Picture{};
  // The failing run still leaves an echo, which is what the checks below read.
  EXPECT_THROW(Run(R"("run": 7, "lines": [])"), Failure);
  EXPECT_EQ(EchoField(Echo(), "width"), "0");
  EXPECT_EQ(EchoField(Echo(), "height"), "0");
  EXPECT_EQ(EchoField(Echo(), "step"), "0");
  EXPECT_EQ(EchoField(Echo(), "null"), "true");

  // Lines the engine finds anyway are recorded; there is nothing to draw on.
  EXPECT_EQ(Run(R"("run": 0, "lines": [{"text": "A", "box": [0, 0, 1, 0, 1, 1, 0, 1]}])"), 1);
  // The recorded box must neither be drawn nor make the picture grow.
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(picture.pixels.empty());
}

TEST_F(OcrFromBitmapTest, AMissingLibraryLeavesMemoAndPictureAlone) {
  const Picture original = picture;
  // Model and key can stay empty, since loading the library fails before either is needed.
  const OcrEngineSettings engine{folder / "nonexistent" / "liboneocr.so", {}, ""};
  try {
    OcrFromBitmap(picture, records, badLines, memo, engine);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    // The message shows the path with the system's own separators, so the expected path is
    // converted in the same way.
    EXPECT_EQ(ToUtf16(failure.what()),
              u"Failed to load " +
                  std::filesystem::path(folder / "nonexistent" / "liboneocr.so")
                      .make_preferred()
                      .u16string() +
                  u".");
  }
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(badLines.empty());
  // The engine's name is written only after its library has loaded, so the memo gains nothing
  // here, though the records and BadLines were already emptied.
  EXPECT_EQ(memo.events, Events{u"earlier"});
  EXPECT_EQ(picture.pixels, original.pixels);
}

// Auto with the Snipping Tool's engine chosen: when that engine cannot be
// loaded or cannot create its pipeline, ours reads, and the memo's first line
// says so and why.
class FallbackTest : public OcrFromBitmapTest {
protected:
  // Writes the script that the fallback engine reads and sets the first engine's kind itself, so
  // callers pass only library, model and key.
  int RunWithFallback(const OcrEngineSettings &snippingTool) {
    WriteFile(folder / "script.json", std::string("{\"run\": 0, ") + exampleLines + "}");
    OcrEngineSettings engine = snippingTool;
    engine.kind = OcrEngineKind::SnippingTool;
    // The fallback has none of its own, which ends the chain after one change of engine.
    engine.fallback = std::make_shared<const OcrEngineSettings>(OcrEngineSettings{
        SCRIPTED_OCR, folder / "script.json", "key", OcrEngineKind::Builtin, nullptr});
    return OcrFromBitmap(picture, records, badLines, memo, engine);
  }

  const std::u16string first = u"1: ABC 12: (10,21),(111,20),(110,45),(10,45)";
  const std::u16string fourth = u"4: A\uFFFDB: (0,0),(1,0),(1,1),(0,1)";
};

TEST_F(FallbackTest, OursReadsWhenTheSnippingToolsCannotBeLoaded) {
  const std::filesystem::path missing = folder / "no-such-oneocr.dll";
  EXPECT_EQ(RunWithFallback({missing, folder / "oneocr.onemodel", "key"}), 2);
  EXPECT_EQ(records, (TextList{first, fourth}));
  EXPECT_EQ(badLines, u"4");
  // Stops the test here if the memo is too short, since the third event is read by index below.
  ASSERT_GE(memo.events.size(), 3u);
  const std::u16string why =
      u"Snipping Tool のエンジンを使えないため、内蔵エンジンで読み取ります: " + PathText(missing) +
      u" を読み込めません。";
  // The notice is taken from the memo because the system's reason at its end differs between
  // systems; only the part before it is compared with fixed text.
  const std::u16string notice = memo.events[2];
  EXPECT_EQ(notice.substr(0, why.size()), why);
  EXPECT_GT(notice.size(), why.size()) << "the system's reason is missing";
  // The notice appears twice: when the engine changes, and again after the clear that precedes the
  // results, so that it stays above them.
  EXPECT_EQ(memo.events,
            (Events{u"earlier", u"<clear>", notice, engineLine, creating, u"<events>", running,
                    u"<events>", u"<clear>", notice, first, fourth, u"5: no box:"}));
}

TEST_F(FallbackTest, OursReadsWhenTheSnippingToolsCannotCreateItsPipeline) {
  // The scripted engine cannot create its pipeline without its script.
  const std::filesystem::path model = folder / "oneocr.onemodel";
  // Both engines are the same scripted library here. The first one loads but finds no script at
  // the model path, so it fails at creation with code 2, while the fallback gets the script
  // written by RunWithFallback.
  EXPECT_EQ(RunWithFallback({SCRIPTED_OCR, model, "secret key"}), 2);
  EXPECT_EQ(records, (TextList{first, fourth}));
  // The notice is compared in full: it names the model file and the setting that holds the key,
  // but does not contain the key's text.
  const std::u16string notice =
      u"Snipping Tool のエンジンを使えないため、内蔵エンジンで読み取ります: "
      u"OcrPipeline を作成できません (CreateOcrPipeline のコード 2)。モデルファイル \"" +
      PathText(model) + u"\" とモデルキー (設定ファイルの [OCR] ModelKey) を確認してください。";
  const std::u16string snippingToolLine =
      u"文字認識エンジン: Snipping Tool (" +
      std::filesystem::path(SCRIPTED_OCR).filename().u16string() + u")";
  // What the Snipping Tool's engine wrote goes with the earlier text.
  EXPECT_EQ(memo.events, (Events{u"earlier", snippingToolLine, creating, u"<events>", u"<clear>",
                                 notice, engineLine, creating, u"<events>", running, u"<events>",
                                 u"<clear>", notice, first, fourth, u"5: no box:"}));
}

// A fallback is only for an engine that cannot be loaded or created. Here creation succeeds and
// the run returns 5, so the failure goes to the caller.
TEST_F(FallbackTest, AFailedRunIsNoReasonToChange) {
  WriteFile(folder / "failing.json", R"({"run": 5})");
  const OcrEngineSettings snippingTool{SCRIPTED_OCR, folder / "failing.json", "key"};
  try {
    RunWithFallback(snippingTool);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_NE(std::string(failure.what()).find("ModelKey"), std::string::npos) << failure.what();
  }
  // The fallback's script would have given two records, so an empty list shows that it was not
  // used.
  EXPECT_TRUE(records.empty());
  const std::u16string snippingToolLine =
      u"文字認識エンジン: Snipping Tool (" +
      std::filesystem::path(SCRIPTED_OCR).filename().u16string() + u")";
  // No clear and no notice: the memo stops where the first engine's run failed.
  EXPECT_EQ(memo.events,
            (Events{u"earlier", snippingToolLine, creating, u"<events>", running, u"<events>"}));
}

TEST_F(FallbackTest, WithoutAFallbackTheLoadFailureStands) {
  OcrEngineSettings engine{folder / "no-such-oneocr.dll", {}, "key", OcrEngineKind::SnippingTool};
  try {
    OcrFromBitmap(picture, records, badLines, memo, engine);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()),
              u"Failed to load " + PathText(folder / "no-such-oneocr.dll") + u".");
  }
  EXPECT_EQ(memo.events, Events{u"earlier"});
}

TEST(DefaultOcrEngineSettings, TheModelAndKeyFromTheProgramFolder) {
  TestFolder folder;
  // The key has blanks on both sides and a section stands before its own; the value is expected
  // trimmed.
  WriteFile(folder / "Pelorix.ini", "[Form]\r\nLeft=1\r\n[OCR]\r\nModelKey = key-0123 \r\n");
  const OcrEngineSettings settings =
      DefaultOcrEngineSettings(folder.Path(), folder / "Pelorix.ini");
  EXPECT_EQ(settings.model, folder / "oneocr.onemodel");
  EXPECT_EQ(settings.key, "key-0123");

  // A settings file the Windows INI functions wrote, and none at all.
  std::string utf16 = "\xFF\xFE";
  // Follows the little-endian byte order mark with each ASCII character and a zero byte, which is
  // its UTF-16 form. The last line has no line end and must still be read.
  for (const char c : std::string("[OCR]\nModelKey=k"))
    utf16 += {c, '\0'};
  WriteFile(folder / "Pelorix.ini", utf16);
  EXPECT_EQ(DefaultOcrEngineSettings(folder.Path(), folder / "Pelorix.ini").key, "k");
  // A missing settings file is no failure; it leaves the key empty.
  EXPECT_EQ(DefaultOcrEngineSettings(folder.Path(), folder / "missing.ini").key, "");
}

// The settings file and the program folder as the choice sees them: the
// Snipping Tool's library counts only as a file in the program folder, and
// the key only when it is not blank.
TEST(DefaultOcrEngineSettings, ChoosesFromTheSettingAndTheProgramFolder) {
  TestFolder folder;
  const std::filesystem::path snippingTool = SnippingToolEngineLibrary(folder.Path());
  // Overwrites the settings file on each call, so no setting carries over from the case before.
  const auto settingsWith = [&](const std::string &ocrSection) {
    WriteFile(folder / "Pelorix.ini", "[OCR]\r\n" + ocrSection);
    return DefaultOcrEngineSettings(folder.Path(), folder / "Pelorix.ini");
  };
  // An empty library path stands for the platform's own engine, as in a default choice.
  const auto expectOurs = [&](const OcrEngineSettings &settings) {
    EXPECT_EQ(settings.kind, OcrEngineKind::Builtin);
    EXPECT_TRUE(settings.library.empty());
    EXPECT_EQ(settings.fallback, nullptr);
  };
  // No Engine setting means Auto; with a key but no library in the folder yet, the choice is ours.
  expectOurs(settingsWith("ModelKey=k\r\n"));
  expectOurs(settingsWith("Engine=builtin\r\nModelKey=k\r\n"));
  // The path is empty on a system that has no such engine, and the remaining cases need a real
  // path.
  if (snippingTool.empty()) {
    // Only ours on this system, whatever the setting.
    expectOurs(settingsWith("Engine=oneocr\r\nModelKey=k\r\n"));
    return;
  }
  // A folder of that name is no library.
  std::filesystem::create_directory(snippingTool);
  expectOurs(settingsWith("ModelKey=k\r\n"));
  // The folder must go before a file of the same name can be written.
  std::filesystem::remove(snippingTool);

  // An empty file is enough, because the choice only looks for the file and does not load it.
  WriteFile(snippingTool, "");
  // With the library now present, a blank key alone keeps Auto on ours. The next line shows that
  // the built-in engine can still be named, in any letter case.
  expectOurs(settingsWith("ModelKey=  \r\n"));
  expectOurs(settingsWith("Engine=Builtin\r\nModelKey=k\r\n"));
  // Auto falls back on ours; the Snipping Tool's engine chosen by name does not.
  for (const auto &[section, fallback] :
       {std::pair{"ModelKey=k\r\n", true}, std::pair{"Engine = AUTO \r\nModelKey=k\r\n", true},
        std::pair{"Engine=oneocr\r\n", false},
        std::pair{"Engine=oneocr\r\nModelKey=k\r\n", false}}) {
    SCOPED_TRACE(section);
    const OcrEngineSettings settings = settingsWith(section);
    EXPECT_EQ(settings.kind, OcrEngineKind::SnippingTool);
    EXPECT_TRUE(settings.library.empty());
    // Asserted rather than expected, because the checks below dereference the fallback. Named
    // outright, the Snipping Tool's engine is chosen even without a key.
    ASSERT_EQ(settings.fallback != nullptr, fallback);
    if (fallback) {
      EXPECT_EQ(settings.fallback->kind, OcrEngineKind::Builtin);
      EXPECT_TRUE(settings.fallback->library.empty());
      EXPECT_EQ(settings.fallback->fallback, nullptr);
    }
  }
}

struct CoordinateCase {
  float value;
  const char16_t *text;
};

// GoogleTest finds this by the type's namespace and prints the value instead of the raw bytes of
// the struct.
void PrintTo(const CoordinateCase &c, std::ostream *out) {
  *out << c.value;
}

class FormatBoxCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(FormatBoxCoordinateTest, WholeNumbersWithHalvesAwayFromZero) {
  EXPECT_EQ(FormatBoxCoordinate(GetParam().value), GetParam().text);
}

// The value 0.49999997 catches rounding by adding 0.5, which in float gives exactly 1. Values that
// round to zero from below lose their minus sign, and 1e10 does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatBoxCoordinateTest,
    ::testing::Values(
        CoordinateCase{20.5f, u"21"}, CoordinateCase{110.5f, u"111"}, CoordinateCase{-2.5f, u"-3"},
        CoordinateCase{-0.4f, u"0"}, CoordinateCase{44.6f, u"45"}, CoordinateCase{0.5f, u"1"},
        CoordinateCase{-0.5f, u"-1"}, CoordinateCase{-0.6f, u"-1"}, CoordinateCase{2.5f, u"3"},
        CoordinateCase{3.5f, u"4"}, CoordinateCase{0.0f, u"0"}, CoordinateCase{-0.0f, u"0"},
        CoordinateCase{0.49999997f, u"0"}, CoordinateCase{1919.75f, u"1920"},
        CoordinateCase{16777216.0f, u"16777216"}, CoordinateCase{1e10f, u"10000000000"}));

// When hasBox is false the box is ignored and the formatter gets a null pointer.
struct RecordCase {
  std::int64_t number;
  const char16_t *text;
  bool hasBox;
  TOcrLineBox box;
  const char16_t *record;
};

void PrintTo(const RecordCase &c, std::ostream *out) {
  *out << ToUtf8(c.record);
}

class FormatLineRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FormatLineRecordTest, NumberTextAndCorners) {
  const RecordCase &c = GetParam();
  EXPECT_EQ(FormatLineRecord(c.number, c.text, c.hasBox ? &c.box : nullptr), c.record);
}

// Colons in the text are not escaped, so a record cannot simply be split at the first one after
// the number. In the third case -2.5 gives -3, -0.4 gives 0 and -0.6 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatLineRecordTest,
    ::testing::Values(RecordCase{5,
                                 u"ABC 12",
                                 true,
                                 {10.4f, 20.5f, 110.5f, 20, 110, 44.6f, 9.6f, 45},
                                 u"5: ABC 12: (10,21),(111,20),(110,45),(10,45)"},
                      RecordCase{
                          1, u"", true, {0, 0, 3, 0, 3, 2, 0, 2}, u"1: : (0,0),(3,0),(3,2),(0,2)"},
                      RecordCase{3,
                                 u"縮尺 1:50 : 図",
                                 true,
                                 {-2.5f, -0.4f, 8, -0.6f, 8, 9, -2.5f, 9},
                                 u"3: 縮尺 1:50 : 図: (-3,0),(8,-1),(8,9),(-3,9)"},
                      RecordCase{1000, u"no box", false, {}, u"1000: no box:"}));

struct CharsCase {
  const char *name;
  const char16_t *text;
  bool nonCp932;
};

class HasNonCp932CharsTest : public ::testing::TestWithParam<CharsCase> {};

TEST_P(HasNonCp932CharsTest, RoundTripThroughCodePage932) {
  EXPECT_EQ(HasNonCp932Chars(GetParam().text), GetParam().nonCp932);
}

// The last case and FullWidthTilde look alike, but code page 932 on Windows maps its wave-shaped
// character to U+FF5E, so U+301C does not survive the round trip.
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
