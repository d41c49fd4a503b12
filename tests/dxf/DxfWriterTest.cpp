/*
 * Checks the DXF text that the writer functions append to a list, down to spaces and line ends. A
 * whole drawing is compared with a golden file, then single entities, number forms, quote
 * stripping and justification codes are checked one by one. Saved joins the list as a file would
 * hold it. Expectations that name a code page follow the system's own.
 */
#include "DxfWriter.h"

#include "Platform.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// An entry may hold several lines parted by CR LF; this adds the one after each entry, the last
// included.
std::u16string Saved(const TextList &list) {
  std::u16string text;
  for (const std::u16string &entry : list)
    text += entry + u"\r\n";
  return text;
}

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

// Binary mode keeps the CR LF pairs for the byte comparison. A file that cannot be opened fails
// the test but still returns, with empty text.
std::string Golden(const char *name) {
  std::ifstream file(std::string(PELORIX_DXF_GOLDEN "/") + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The golden file declares code page 932, the one this program writes on
// Linux and on Japanese Windows; elsewhere the file names the system's own.
std::string GoldenForThisSystem(std::string golden) {
  // All four lines are matched together, so that they can be replaced or removed as one piece.
  const std::string declared = "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n";
  const std::u16string name = DxfCodePageName(Platform::OutputCodePage());
  const std::size_t at = golden.find(declared);
  EXPECT_NE(at, std::string::npos);
  // Without the first condition a missing declaration would make replace throw. A page without a
  // name loses all four lines: a name line left empty would not match.
  if (at != std::string::npos && name != u"ANSI_932")
    golden.replace(at, declared.size(),
                   name.empty() ? "" : "  9\r\n$DWGCODEPAGE\r\n  3\r\n" + ToUtf8(name) + "\r\n");
  return golden;
}

TEST(DxfWriter, WorkedExampleMatchesGoldenFileByteForByte) {
  // The old entry must vanish in DxfWriteHeader; otherwise both the count and the text below would
  // differ.
  TextList list{u"left over from an earlier drawing"};
  DxfWriteHeader(list, {0, 0, 0}, {200, 100, 0});
  DxfWriteStyleTable(list, u"Standard", u"Txt.shx", u"BigFont.shx");
  DxfBeginEntities(list);
  DxfWriteLine(list, {0, 0, 0}, {200, 0, 0}, u"CADOCR", u"ByLayer", 256);
  DxfWriteText(list, u"ABC", {10.5, 49.25, 0}, {10.5, 49.25, 0}, 12.8, 0.8, 0, 0, 0, u"ML",
               u"CADOCR", u"Standard", 256);
  DxfWriteEnd(list);

  EXPECT_EQ(list.size(), 25u);
  EXPECT_EQ(ToUtf8(Saved(list)), GoldenForThisSystem(Golden("worked_example.dxf")));
  if (Platform::OutputCodePage() == 932) {
    // Under code page 932 the file is also compared untouched, so the result does not rest on the
    // replacement helper.
    EXPECT_EQ(ToUtf8(Saved(list)), Golden("worked_example.dxf"));
  }
}

TEST(DxfWriter, HeaderEmptiesTheListAndDeclaresTheCodePage) {
  TextList list{u"a", u"b", u"c"};
  // The second point reaches both exponent forms, 1E15 and 1E-5; the first gives the plain -1.5
  // and 0.
  DxfWriteHeader(list, {-1.5, 0, 7}, {1e15, 0.00001, 7});
  ASSERT_EQ(list.size(), 2u);
  if (Platform::OutputCodePage() == 932) {
    EXPECT_TRUE(Contains(list[0], u"$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n"));
  }
  EXPECT_TRUE(Contains(list[0], u"$DWGCODEPAGE\r\n  3\r\n" +
                                    DxfCodePageName(Platform::OutputCodePage()) + u"\r\n"));
  // The z values are fixed text, not the points' z.
  EXPECT_TRUE(list[0].ends_with(u" 10\r\n1E15\r\n 20\r\n1E-5\r\n 30\r\n0.0\r\n  0\r\nENDSEC"));
  EXPECT_TRUE(Contains(list[0], u" 10\r\n-1.5\r\n 20\r\n0\r\n 30\r\n0.0\r\n"));
}

TEST(DxfWriter, CodePageNames) {
  EXPECT_EQ(DxfCodePageName(932), u"ANSI_932");
  EXPECT_EQ(DxfCodePageName(1252), u"ANSI_1252");
  // 65001 is UTF-8, which gets an empty name.
  EXPECT_EQ(DxfCodePageName(65001), u"");
}

TEST(DxfWriter, TextWithoutStyleHasNineEntriesAndNoZ) {
  TextList list;
  // The quoted layer loses its quotes and the quoted empty line type becomes BYLAYER. The z of 99
  // must appear nowhere, and the empty style adds no entry.
  DxfWriteText(list, u"", {1, 2, 99}, {3, 4, 99}, 1, 1, 90, 0, 0, u"", u"\"L\"", u"\"\"", -1);
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(Saved(list), u"  0\r\nTEXT\r\n  8\r\nL\r\n  6\r\nBYLAYER\r\n 62\r\n-1\r\n 48\r\n1.0\r\n"
                         u" 10\r\n1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n  1\r\n\r\n 40\r\n1\r\n"
                         u" 41\r\n1\r\n 50\r\n90\r\n 72\r\n0\r\n 73\r\n0\r\n");
}

TEST(DxfWriter, LineKeepsQuotesLineTypeAndZ) {
  TextList list;
  // Unlike text, a line keeps the quotes around its layer and writes z for both ends.
  DxfWriteLine(list, {1, 2, 3}, {4, 5, -6}, u"\"Q\"", u"DASHED", 7);
  EXPECT_EQ(Saved(list),
            u"  0\r\nLINE\r\n  8\r\n\"Q\"\r\n  6\r\nDASHED\r\n 62\r\n7\r\n 48\r\n1.0\r\n"
            u" 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n 11\r\n4\r\n 21\r\n5\r\n 31\r\n-6\r\n");
}

struct RealCase {
  double value;
  const char *text;
};

class RealToText : public testing::TestWithParam<RealCase> {};

TEST_P(RealToText, WritesTheManualForm) {
  EXPECT_EQ(ToUtf8(DxfRealToText(GetParam().value)), GetParam().text);
}

// Numbers keep at most 15 significant digits, so 0.30000000000000004 becomes 0.3. Rounding comes
// before the choice of form: 999999999999999.9 rounds up to 1E15 and takes an exponent, while
// 999999999999999 stays plain. At the small end 0.0001 is plain and 0.00001 is 1E-5. Negative zero
// loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Reals, RealToText,
    testing::Values(RealCase{1234.5, "1234.5"}, RealCase{0.1, "0.1"},
                    RealCase{0.30000000000000004, "0.3"}, RealCase{2.0 / 3.0, "0.666666666666667"},
                    RealCase{100, "100"}, RealCase{-3.25, "-3.25"}, RealCase{0.0001, "0.0001"},
                    RealCase{0.00001, "1E-5"}, RealCase{1.5e-7, "1.5E-7"},
                    RealCase{123456789012345, "123456789012345"}, RealCase{1e15, "1E15"},
                    RealCase{999999999999999.9, "1E15"}, RealCase{1e20, "1E20"}, RealCase{0.0, "0"},
                    RealCase{-0.0, "0"}, RealCase{-1234567.125, "-1234567.125"},
                    RealCase{0.001, "0.001"}, RealCase{12.8, "12.8"}, RealCase{1e-300, "1E-300"},
                    RealCase{9.99999999999999e14, "999999999999999"},
                    RealCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                    RealCase{std::numeric_limits<double>::infinity(), "INF"},
                    RealCase{-std::numeric_limits<double>::infinity(), "-INF"},
                    // An exact half at the 16th digit rounds up.
                    RealCase{1234567890123452.5, "1.23456789012345E15"}, RealCase{0.125, "0.125"},
                    RealCase{5e-324, "4.94065645841247E-324"}));

struct QuoteCase {
  const char *name;
  const char *stripped;
};

class QuoteStripping : public testing::TestWithParam<QuoteCase> {};

// A leading quote costs the text its last character too, whatever that is: "abc with only the
// opening quote becomes ab. Without a leading quote nothing changes, even if a quote ends the
// text. A single quote gives empty text.
TEST_P(QuoteStripping, StripsOnlyALeadingQuoteAndTheLastCharacter) {
  EXPECT_EQ(ToUtf8(DxfStripQuotes(ToUtf16(GetParam().name))), GetParam().stripped);
}

INSTANTIATE_TEST_SUITE_P(Names, QuoteStripping,
                         testing::Values(QuoteCase{"\"CADOCR\"", "CADOCR"},
                                         QuoteCase{"\"abc", "ab"}, QuoteCase{"\"", ""},
                                         QuoteCase{"\"\"", ""}, QuoteCase{"\"x", ""},
                                         QuoteCase{"a\"b\"", "a\"b\""}, QuoteCase{"", ""},
                                         QuoteCase{"図面\"", "図面\""}));

struct JustificationCase {
  const char *code;
  int horizontal;
  int vertical;
};

class Justification : public testing::TestWithParam<JustificationCase> {};

TEST_P(Justification, CodeOverridesThePassedValues) {
  // Passed defaults 7 and 9 show which values a code leaves alone.
  const DxfJustification j = DxfApplyJustificationCode(ToUtf16(GetParam().code), {7, 9});
  EXPECT_EQ(j.horizontal, GetParam().horizontal);
  EXPECT_EQ(j.vertical, GetParam().vertical);
}

// Two letters give vertical, then horizontal: in TC, T sets 3 and C sets 1. Each is looked up by
// itself, so MX sets only the vertical 2 and XL only the horizontal 0. One letter sets the
// horizontal value alone, and M then means 4, not the 2 it gives in ML. Lower case, three letters
// and an empty code leave 7 and 9.
INSTANTIATE_TEST_SUITE_P(
    Codes, Justification,
    testing::Values(JustificationCase{"ML", 0, 2}, JustificationCase{"TC", 1, 3},
                    JustificationCase{"BR", 2, 1}, JustificationCase{"C", 1, 9},
                    JustificationCase{"L", 0, 9}, JustificationCase{"F", 5, 9},
                    JustificationCase{"A", 3, 9}, JustificationCase{"M", 4, 9},
                    JustificationCase{"ml", 7, 9}, JustificationCase{"MX", 7, 2},
                    JustificationCase{"XL", 0, 9}, JustificationCase{"MLX", 7, 9},
                    JustificationCase{"", 7, 9}, JustificationCase{"Z", 7, 9}));

} // namespace
