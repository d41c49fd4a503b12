// The window's place and the two factors kept in the settings file, and the
// help text taken from ReadMe.txt.
#include "Form105Fixture.h"

#include "Platform.h"
#include "Text.h"

#include <algorithm>

#include <sstream>

namespace {

// The lines of a settings file that hold something, without blanks around.
std::vector<std::string> Lines(const std::string &bytes) {
  // Only CR and spaces at the end of a line are cut, so CRLF and LF files compare alike. A line
  // left empty by that is dropped, while blanks at the start of a line stay and would fail a
  // comparison.
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class SettingsTest : public Form105Test {
protected:
  // The centred place of a window of the design size without a frame, on the
  // view's 1920 x 1080 screen.
  static constexpr int CentreLeft = (1920 - 408) / 2;
  // With CentreLeft this makes 756, 363, the place expected when the settings give no usable
  // number.
  static constexpr int CentreTop = (1080 - 354) / 2;
};

TEST_F(SettingsTest, FirstStart) {
  Open();
  EXPECT_EQ(View().left, CentreLeft);
  EXPECT_EQ(View().top, CentreTop);
  EXPECT_EQ(View().Text8(Control::Edit3), "0.8");
  EXPECT_EQ(View().Text8(Control::Edit4), "0.8");
  EXPECT_EQ(View().Text8(Control::Edit1), "");
  EXPECT_EQ(View().Text8(Control::Edit2), "");
  Close();
  // The whole list is compared, so the order of sections and keys counts, as does the absence of
  // further entries. No settings file was written beforehand; closing has to create it.
  EXPECT_EQ(Lines(ReadBytes(Path("Pelorix.ini"))),
            (std::vector<std::string>{"[Form]", "Left=" + std::to_string(CentreLeft),
                                      "Top=" + std::to_string(CentreTop), "[Text]", "HScale=0.8",
                                      "WScale=0.8"}));
}

struct PlaceCase {
  const char *name;
  const char *settings;
  int left;
  int top;
};

class PlaceTest : public SettingsTest, public ::testing::WithParamInterface<PlaceCase> {};

// A value that cannot be used is replaced quietly: the log must stay empty even for the cases with
// bad numbers.
TEST_P(PlaceTest, ThePlaceIsReadAndKeptOnTheScreen) {
  WriteBytes(Path("Pelorix.ini"), GetParam().settings);
  Open();
  EXPECT_EQ(View().left, GetParam().left);
  EXPECT_EQ(View().top, GetParam().top);
  EXPECT_TRUE(View().log.empty());
}

// The largest left and top at which a frameless window of 408 x 354 still lies wholly on the
// screen: 1512 and 726.
constexpr int Right = 1920 - 408;
constexpr int Bottom = 1080 - 354;

// Each key is judged by itself, so a bad Left is centred while a good Top beside it is kept.
// Numbers that fit in 32 bits are moved to the nearest allowed place: 2147483647 becomes 1512 and
// -2147483648 becomes 0. One more, 2147483648, counts as no number and gives the centre, 756.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceTest,
    ::testing::Values(
        PlaceCase{"Negative", "[Form]\nLeft=-50\nTop=-10\n", 0, 0},
        PlaceCase{"BeyondTheScreen", "[Form]\nLeft=5000\nTop=5000\n", Right, Bottom},
        PlaceCase{"Hexadecimal", "[Form]\nLeft=0x20\nTop=$10\n", 32, 16},
        PlaceCase{"NotANumberCentresThatKey", "[Form]\nLeft=abc\nTop=40\n", (1920 - 408) / 2, 40},
        PlaceCase{"EndsOfThe32BitRange", "[Form]\nLeft=2147483647\nTop=-2147483648\n", Right, 0},
        PlaceCase{"OutsideThe32BitRangeCentres", "[Form]\nLeft=2147483648\nTop=7\n",
                  (1920 - 408) / 2, 7},
        PlaceCase{"NamesInOtherCaseBlanksAroundValues", "[FORM]\nleft= 20 \nTOP=30\n", 20, 30},
        PlaceCase{"OnlyOneKey", "[Form]\nTop=25\n", (1920 - 408) / 2, 25}),
    [](const auto &test) { return std::string(test.param.name); });

// Mended: the place is kept on the screen with the window's outer size, frame
// included, not with its client area.
struct FrameCase {
  const char *name;
  const char *settings;
  int left;
  int top;
};

class FrameTest : public SettingsTest, public ::testing::WithParamInterface<FrameCase> {
protected:
  // Makes the outer size 1 + 408 + 1 = 410 by 20 + 354 + 5 = 379. The sides differ, so leaving one
  // out of the sum changes the expected place.
  void SetFrame(RecordingView &view) {
    view.frameLeft = 1;
    view.frameRight = 1;
    view.frameTop = 20;
    view.frameBottom = 5;
  }
};

TEST_P(FrameTest, TheOuterSizeCounts) {
  WriteBytes(Path("Pelorix.ini"), GetParam().settings);
  // The frame is known from the start (Windows) ...
  {
    RecordingView view;
    SetFrame(view);
    TForm105 form(view, Environment());
    form.Created();
    EXPECT_EQ(view.left, GetParam().left);
    EXPECT_EQ(view.top, GetParam().top);
  }
  // ... or only once the window is shown (X11): the place is worked out again.
  RecordingView view;
  // The form is declared after the view it is given, so it is destroyed first and the view
  // outlives it.
  TForm105 form(view, Environment());
  form.Created();
  SetFrame(view);
  // Created has placed the window as if it had no frame, for instance at 1512, 726. The call must
  // go back to the settings rather than only push the window onto the screen: the frameless centre
  // 756, 363 would already fit, yet 755, 350 is expected.
  form.FrameKnown();
  EXPECT_EQ(view.left, GetParam().left);
  EXPECT_EQ(view.top, GetParam().top);
}

// The limits are 1920 - 410 = 1510 and 1080 - 379 = 701. Halving the odd 701 rounds down, so the
// centred top is 350. The empty settings text still writes a file, one without keys.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTest,
    ::testing::Values(FrameCase{"BeyondTheScreen", "[Form]\nLeft=5000\nTop=5000\n", 1510, 701},
                      FrameCase{"Centred", "", (1920 - 410) / 2, (1080 - 379) / 2},
                      FrameCase{"Negative", "[Form]\nLeft=-50\nTop=-10\n", 0, 0}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(SettingsTest, AWindowWiderThanTheScreenEndsOnItsRightEdge) {
  WriteBytes(Path("Pelorix.ini"), "[Form]\nLeft=100\nTop=100\n");
  RecordingView view;
  // The screen has to be set before Created, which works out the place from it.
  view.screen = {0, 0, 300, 200};
  TForm105 form(view, Environment());
  form.Created();
  // The limit on the right is negative here, 300 - 408 = -108, and wins over the usual lower limit
  // of 0. The same holds for the top, 200 - 354 = -154.
  EXPECT_EQ(view.left, 300 - 408);
  EXPECT_EQ(view.top, 200 - 354);
}

TEST_F(SettingsTest, APlaceOnASecondMonitorIsPulledBack) {
  WriteBytes(Path("Pelorix.ini"), "[Form]\nLeft=2500\nTop=300\n");
  Open();
  // Only the primary screen's size counts: 2500 is cut to 1512, while 300 already fits and stays.
  EXPECT_EQ(View().left, Right);
  EXPECT_EQ(View().top, 300);
}

TEST_F(SettingsTest, PlaceAndFactorsAreKept) {
  WriteBytes(Path("Pelorix.ini"), "[Text]\r\nHScale=abc\r\nWScale=1.25\r\n");
  Open();
  // Not looked at here: the run reads the height factor itself.
  EXPECT_EQ(View().Text8(Control::Edit3), "abc");
  EXPECT_EQ(View().Text8(Control::Edit4), "1.25");
  View().MoveWindow(123, 45);
  View().SetText(Control::Edit3, u"1.5");
  // The comma must come back as typed; the factors are stored as text and not rewritten as
  // numbers.
  View().SetText(Control::Edit4, u"0,9");
  Close();

  Open();
  EXPECT_EQ(View().left, 123);
  EXPECT_EQ(View().top, 45);
  EXPECT_EQ(View().Text8(Control::Edit3), "1.5");
  EXPECT_EQ(View().Text8(Control::Edit4), "0,9");
}

TEST_F(SettingsTest, AMaximisedWindowSavesItsNormalPlace) {
  WriteBytes(Path("Pelorix.ini"), "[Form]\nLeft=100\nTop=80\n");
  Open();
  // The frame must be taken before the move. WindowFrame reports the current corner, so afterwards
  // it would give 0, 0 instead of the 100, 80 that Close has to save.
  View().restoredFrame = View().WindowFrame();
  View().MoveWindow(0, 0); // maximised
  Close();
  const std::vector<std::string> lines = Lines(ReadBytes(Path("Pelorix.ini")));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Left=100"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Top=80"), lines.end());
}

TEST_F(SettingsTest, ForeignLinesAreKept) {
  const std::string before = "; kept as it is\r\n[Other]\r\nKey = Value\r\n\r\n[Form]\r\n"
                             "Left=10\r\nExtra=5\r\n[OCR]\r\nModelKey=secret\r\n";
  WriteBytes(Path("Pelorix.ini"), before);
  Open();
  View().MoveWindow(33, 44);
  Close();
  const std::string after = ReadBytes(Path("Pelorix.ini"));
  // The first piece runs from the comment to [Form], which also proves that the blank line and the
  // spaces around "=" survive. The new keys are looked for without a line end, so their exact
  // position is left open.
  for (const char *line :
       {"; kept as it is\r\n[Other]\r\nKey = Value\r\n\r\n[Form]\r\n", "Left=33\r\n", "Extra=5\r\n",
        "[OCR]\r\nModelKey=secret\r\n", "Top=44", "HScale=0.8", "WScale=0.8"})
    EXPECT_TRUE(Contains(after, line)) << line;
  // The old value has to be replaced; a second Left line added beside it would pass the checks
  // above.
  EXPECT_FALSE(Contains(after, "Left=10"));
}

// Mended: a settings file in UTF-16 (as the Windows INI functions write one) is
// read, and written back in UTF-16 with its other lines.
TEST_F(SettingsTest, AUtf16SettingsFileStaysUtf16) {
  const std::u16string text =
      u"[Form]\r\nLeft=64\r\nTop=32\r\n[Text]\r\nHScale=1,5\r\n[Mine]\r\n名前=値\r\n";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    // Low byte first, to match the mark FF FE: "L", 0x004C, becomes 4C 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  WriteBytes(Path("Pelorix.ini"), bytes);
  Open();
  EXPECT_EQ(View().left, 64);
  EXPECT_EQ(View().top, 32);
  EXPECT_EQ(View().Text8(Control::Edit3), "1,5");
  View().SetText(Control::Edit4, u"０.７");
  Close();

  const std::string after = ReadBytes(Path("Pelorix.ini"));
  ASSERT_TRUE(StartsWith(after, "\xFF\xFE"));
  // The loop below reads bytes in pairs, so an odd size would make it read past the last one.
  ASSERT_EQ(after.size() % 2, 0u);
  std::u16string written;
  // Starts after the two bytes of the mark. The casts to unsigned char matter where char is
  // signed: a low byte of 0x80 or more would be sign-extended and overwrite the high byte.
  for (std::size_t i = 2; i < after.size(); i += 2)
    written.push_back(static_cast<char16_t>(static_cast<unsigned char>(after[i]) |
                                            static_cast<unsigned char>(after[i + 1]) << 8));
  const std::string writtenText = ToUtf8(written);
  for (const char *line :
       {"Left=64\r\n", "Top=32\r\n", "HScale=1,5\r\n", "WScale=０.７\r\n", "[Mine]\r\n名前=値\r\n"})
    EXPECT_TRUE(Contains(writtenText, line)) << line << " in " << writtenText;
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWritten) {
  TForm105Environment environment = Environment();
  environment.settingsFile = Path("missing") / "Pelorix.ini";
  Open(environment);
  Close();
  // Opening and closing together may report just one error, and it must name the file. The failure
  // ends in the log instead of leaving Close as an exception.
  ASSERT_EQ(View().log.size(), 1u);
  EXPECT_TRUE(StartsWith(View().log[0], "error: ")) << View().log[0];
  EXPECT_TRUE(Contains(View().log[0], Shown8(environment.settingsFile))) << View().log[0];
}

struct ReadMeCase {
  const char *name;
  // A std::string rather than a C string, because UTF-16 text holds zero bytes. That case passes
  // its length, 10, explicitly; without it the text would end at the first zero.
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadMeTest : public SettingsTest, public ::testing::WithParamInterface<ReadMeCase> {};

TEST_P(ReadMeTest, ReplacesTheHelpText) {
  // The name is made a std::string so that == compares characters and not pointers.
  if (std::string(GetParam().name) == "CodePage932WithoutAMark" &&
      Platform::OutputCodePage() != 932)
    GTEST_SKIP() << "a file without a byte-order mark is read in the system's code page, here "
                 << Platform::OutputCodePage();
  WriteBytes(Path("ReadMe.txt"), GetParam().bytes);
  Open();
  std::vector<std::string> memo;
  for (const std::u16string &line : View().memo)
    memo.push_back(ToUtf8(line));
  // Equality of the whole list shows that the file replaces the built-in help instead of being
  // added to it. A line break at the end of the file must not yield an extra empty line.
  EXPECT_EQ(memo, GetParam().lines);
  EXPECT_TRUE(View().log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadMeTest,
    ::testing::Values(
        ReadMeCase{"Utf8WithAByteOrderMark",
                   "\xEF\xBB\xBF■使い方\r\n\u3000ドラッグ＆ドロップ\r\n",
                   {"■使い方", "\u3000ドラッグ＆ドロップ"}},
        ReadMeCase{"Utf16LeWithAByteOrderMark",
                   std::string("\xFF\xFE\xE5\x65\x2C\x67\x0A\x00\x41\x00", 10),
                   {"日本", "A"}},
        // Notepad's default.
        ReadMeCase{"Utf8WithoutAMark",
                   "■使い方\r\n\u3000ドラッグ＆ドロップ\r\n",
                   {"■使い方", "\u3000ドラッグ＆ドロップ"}},
        ReadMeCase{"CodePage932WithoutAMark", "\x93\xfa\x96\x7b\x8c\xea\r\nOK", {"日本語", "OK"}}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(SettingsTest, AReadMeThatCannotBeRead) {
  // A folder by that name exists but cannot be read as a file.
  std::filesystem::create_directories(Path("ReadMe.txt"));
  // 1.1 differs from the default 0.8, so finding it in Edit3 proves that the settings were loaded
  // before the ReadMe failed.
  WriteBytes(Path("Pelorix.ini"), "[Text]\nHScale=1.1\n");
  Open();
  ASSERT_EQ(View().log.size(), 1u);
  EXPECT_TRUE(Contains(View().log[0], "ReadMe.txt")) << View().log[0];
  // The steps before it were made; the ones after it were skipped.
  EXPECT_EQ(View().Text8(Control::Edit3), "1.1");
  EXPECT_EQ(View().Text8(Control::Edit1), "");
  EXPECT_FALSE(View().acceptsDrops);
}

} // namespace
