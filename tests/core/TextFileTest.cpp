/*
 * Checks how the bytes of a text file become UTF-16 text and lines. A byte-order mark decides
 * first; without one the caller's mode chooses between the system's code page and UTF-8 when
 * valid. Expected code page text mostly comes from Platform::DecodeWithoutBom, so the cases hold
 * on systems with other code pages. The last tests read real files from a TestFolder, including
 * one that does not exist.
 */
#include "TextFile.h"

#include "Failure.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Lines = std::vector<std::u16string>;

// Builds the failure message. The bar after each line makes empty lines visible: "a" and "" print
// as "a||".
std::string Joined(const Lines &lines) {
  std::u16string text;
  for (const std::u16string &line : lines)
    text += line + u"|";
  return ToUtf8(text);
}

struct LinesCase {
  const char *name;
  std::string bytes;
  Lines lines;
};

class TextFileLines : public testing::TestWithParam<LinesCase> {};

// A line end closes a line and opens none: "x\r" gives one line and "\n" one empty line, while
// empty input gives no lines at all.
TEST_P(TextFileLines, DecodeAndSplit) {
  const LinesCase &c = GetParam();
  const Lines lines = DecodeTextFileLines(c.bytes);
  EXPECT_EQ(lines, c.lines) << Joined(lines);
}

// One replacement character, joined as often as a case expects bad units.
const std::u16string Fffd(1, u'\uFFFD');

// The s suffix keeps zero bytes, at which a plain literal would end when turned into a string.
// Literals are split where a following letter such as a would be taken into the hex escape. Bad
// UTF-8 costs one U+FFFD for each byte here: ED A0 80 gives three. In UTF-16 a lone surrogate or a
// left-over byte gives one.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMarks, TextFileLines,
    testing::Values(
        LinesCase{"Utf8BomJapanese",
                  "\xEF\xBB\xBF使い方\r\n画像を貼り付けます。\r\n",
                  {u"使い方", u"画像を貼り付けます。"}},
        // 日本 then a line end, a and b.
        LinesCase{"Utf16LittleEndian",
                  "\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0a\0\n\0b\0"s,
                  {u"日本", u"a", u"b"}},
        LinesCase{"Utf16BigEndian", "\xFE\xFF\x65\xE5\x67\x2C\0\r\0\n\0a"s, {u"日本", u"a"}},
        LinesCase{"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, {u"😀"}},
        LinesCase{"Empty", "", {}}, LinesCase{"BomOnly", "\xFE\xFF", {}},
        LinesCase{"SecondBomIsText", "\xEF\xBB\xBF\xEF\xBB\xBFx", {u"\uFEFFx"}},
        LinesCase{"MalformedUtf8",
                  "\xEF\xBB\xBF"
                  "a\xFF\xC3",
                  {u"a" + Fffd + Fffd}},
        LinesCase{"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80z", {Fffd + Fffd + Fffd + u"z"}},
        LinesCase{"OddTrailingByte",
                  "\xFF\xFE"
                  "a\0b"s,
                  {u"a" + Fffd}},
        LinesCase{"LoneSurrogates",
                  "\xFF\xFE\x00\xD8"
                  "a\0\x00\xDC"s,
                  {Fffd + u"a" + Fffd}},
        LinesCase{"SurrogatesTheWrongWayRound", "\xFF\xFE\x00\xDC\x00\xD8"s, {Fffd + Fffd}}),
    [](const testing::TestParamInfo<LinesCase> &param) { return std::string(param.param.name); });

// Line ends, the same in every encoding.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, TextFileLines,
    testing::Values(
        LinesCase{"MixedLineEnds", "a\r\nb\nc\rd\n\re", {u"a", u"b", u"c", u"d", u"", u"e"}},
        LinesCase{"EmptyLinesKept", "\r\n\r\nx\n\n", {u"", u"", u"x", u""}},
        LinesCase{"CarriageReturnAtTheEnd", "x\r", {u"x"}}, LinesCase{"OnlyALineEnd", "\n", {u""}},
        LinesCase{"Utf16MixedLineEnds",
                  "\xFF\xFE"
                  "a\0\r\0b\0\n\0\r\0\n\0c\0"s,
                  {u"a", u"b", u"", u"c"}}),
    [](const testing::TestParamInfo<LinesCase> &param) { return std::string(param.param.name); });

// Without a byte-order mark the system's code page decides: code page 932
// here, the ANSI code page on Windows.
struct CodePageCase {
  const char *name;
  std::string bytes;
  std::optional<std::u16string> inCodePage932; // nothing: bytes 932 leaves undefined
};

class TextFileWithoutBom : public testing::TestWithParam<CodePageCase> {};

// The first check holds on any system. The literal text is compared only where the code page is
// 932, since other pages read the same bytes differently.
TEST_P(TextFileWithoutBom, IsInTheSystemsCodePage) {
  const CodePageCase &c = GetParam();
  EXPECT_EQ(DecodeTextFile(c.bytes), Platform::DecodeWithoutBom(c.bytes));
  if (c.inCodePage932 && Platform::OutputCodePage() == 932) {
    EXPECT_EQ(DecodeTextFile(c.bytes), *c.inCodePage932);
  }
}

// In code page 932 the first six bytes are three two-byte characters, and B1 and B2 are one
// half-width character each.
INSTANTIATE_TEST_SUITE_P(CodePage, TextFileWithoutBom,
                         testing::Values(CodePageCase{"NoBomIsCodePage932",
                                                      "\x93\xFA\x96\x7B\x8C\xEA\r\n\xB1\xB2",
                                                      u"日本語\r\nｱｲ"},
                                         // Half a byte-order mark is no mark: the bytes are text.
                                         CodePageCase{"HalfUtf8Bom", "\xEF\xBB", std::nullopt},
                                         CodePageCase{"HalfUtf16Bom",
                                                      "\xFE"
                                                      "A",
                                                      std::nullopt},
                                         CodePageCase{"Ascii", "plain", u"plain"}),
                         [](const testing::TestParamInfo<CodePageCase> &param) {
                           return std::string(param.param.name);
                         });

// ReadMe.txt as Notepad saves it: UTF-8 without a mark. A byte-order mark
// still decides, and bytes that are no UTF-8 are in the system's code page.
struct Utf8WhenValidCase {
  const char *name;
  std::string bytes;
  std::u16string expected; // empty: as the system's code page reads the bytes
};

class TextFileUtf8WhenValid : public testing::TestWithParam<Utf8WhenValidCase> {};

TEST_P(TextFileUtf8WhenValid, DecodesAsUtf8OnlyWhenValid) {
  const Utf8WhenValidCase &c = GetParam();
  // Because empty means asking the platform, a case cannot expect empty text by itself.
  const std::u16string expected =
      c.expected.empty() ? Platform::DecodeWithoutBom(c.bytes) : c.expected;
  EXPECT_EQ(DecodeTextFile(c.bytes, WithoutBom::Utf8WhenValid), expected);
}

// In MostlyUtf8 the byte 82 can only continue a UTF-8 character, and after a space there is none
// to continue. With a second EF BB BF, only the first is taken as the mark; the other stays as
// U+FEFF.
INSTANTIATE_TEST_SUITE_P(
    Notepad, TextFileUtf8WhenValid,
    testing::Values(
        Utf8WhenValidCase{"Utf8WithoutMark", "■使い方\r\n\u3000ペースト",
                          u"■使い方\r\n\u3000ペースト"},
        Utf8WhenValidCase{"CodePage932", "\x93\xFA\x96\x7B\x8C\xEA\r\n\xB1\xB2", u""},
        // One byte that is no UTF-8 makes the whole file code page text.
        Utf8WhenValidCase{"MostlyUtf8", "使い方 \x82\xA0", u""},
        Utf8WhenValidCase{"Utf16MarkStillDecides", "\xFF\xFE\xE5\x65\x2C\x67"s, u"日本"},
        Utf8WhenValidCase{"Utf8MarkStillDecides", "\xEF\xBB\xBF\xEF\xBB\xBFx", u"\uFEFFx"}),
    [](const testing::TestParamInfo<Utf8WhenValidCase> &param) {
      return std::string(param.param.name);
    });

// The same bytes go through both modes: the default must not guess UTF-8 even where it would fit.
TEST(TextFileWithoutBom, ValidUtf8StaysInTheCodePageUnlessAsked) {
  const std::string bytes = "使い方";
  EXPECT_EQ(DecodeTextFile(bytes), Platform::DecodeWithoutBom(bytes));
  EXPECT_EQ(DecodeTextFileLines(bytes + "\n", WithoutBom::Utf8WhenValid),
            std::vector<std::u16string>{u"使い方"});
}

// A value of the settings file carries no byte-order mark.
TEST(DecodeUtf8OrCodePage, Utf8WhenValidElseTheSystemsCodePage) {
  EXPECT_EQ(DecodeUtf8OrCodePage("倍率 0.8"), u"倍率 0.8");
  // The three bytes are valid UTF-8 and are kept as a character, where DecodeTextFile would drop
  // them as a mark.
  EXPECT_EQ(DecodeUtf8OrCodePage("\xEF\xBB\xBFx"), u"\uFEFFx");
  // 94 cannot begin a UTF-8 character, so the code page reads both bytes.
  EXPECT_EQ(DecodeUtf8OrCodePage("\x94\x7B"), Platform::DecodeWithoutBom("\x94\x7B"));
  // Encoded surrogates and overlong forms are no UTF-8.
  EXPECT_EQ(DecodeUtf8OrCodePage("\xED\xA0\x80"), Platform::DecodeWithoutBom("\xED\xA0\x80"));
  // C0 AF would be a slash spread over two bytes, a form UTF-8 forbids.
  EXPECT_EQ(DecodeUtf8OrCodePage("\xC0\xAF"), Platform::DecodeWithoutBom("\xC0\xAF"));
}

TEST(ReadFileBytes, ReadsTheWholeFile) {
  TestFolder folder;
  // Zero bytes and a CR LF pair show up reading that stops early or translates line ends; the
  // 100000 letters make the file larger than a small buffer.
  const std::string bytes = "\xFF\xFE\0\0\r\n"s + std::string(100000, 'x');
  WriteFile(folder / "ReadMe.txt", bytes);
  EXPECT_EQ(ReadFileBytes(folder / "ReadMe.txt"), bytes);
}

TEST(ReadFileBytes, AFileThatCannotBeReadIsNamedWithTheSystemsReason) {
  TestFolder folder;
  const std::filesystem::path file = folder / "ReadMe.txt";
  try {
    // If nothing is thrown, FAIL reports it and leaves the test.
    ReadFileBytes(file);
    FAIL() << "read";
  } catch (const Failure &failure) {
    // The whole message is compared, with the path in the system's own separators and the reason
    // from MissingFileReason, so one expectation serves every system.
    EXPECT_EQ(std::string(failure.what()),
              "ファイル \"" + ToUtf8(std::filesystem::path(file).make_preferred().u16string()) +
                  "\" を読み込めません。" + MissingFileReason());
  }
}

} // namespace
