/*
 * Pins down the edge cases of the small text helpers: extreme numbers, empty input, overlapping
 * matches and characters outside ASCII.
 */
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NumberText, PlainDecimalDigits) {
  EXPECT_EQ(NumberText(0), u"0");
  EXPECT_EQ(NumberText(-12), u"-12");
  EXPECT_EQ(NumberText(1000), u"1000");
  // The minimum has no positive counterpart in 64 bits, so negating it first would overflow.
  EXPECT_EQ(NumberText(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int64_t>::max()), u"9223372036854775807");
}

TEST(TrimBlanksAndControls, BothEndsUpToBlank) {
  EXPECT_EQ(TrimBlanksAndControls(u"\t 3\t7\t\r\n\x01"), u"3\t7");
  EXPECT_EQ(TrimBlanksAndControls(u" \t "), u"");
  // Wider blanks are text.
  EXPECT_EQ(TrimBlanksAndControls(u"\u3000x"), u"\u3000x");
}

TEST(ReplaceAll, EveryOccurrence) {
  EXPECT_EQ(ReplaceAll(u"3\t7\t9", u"\t", u", "), u"3, 7, 9");
  // The search goes on after each match: the first two letters become b, the third stays.
  EXPECT_EQ(ReplaceAll(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
}

TEST(AsciiUpper, OnlyAToZ) {
  EXPECT_EQ(AsciiUpper(u"Scan.Bmp ß é ｂ"), u"SCAN.BMP ß é ｂ");
}

TEST(SplitLines, AtEveryKindOfLineEnd) {
  using Lines = std::vector<std::u16string>;
  // CR LF is one line end but LF CR is two, hence the empty line before e.
  EXPECT_EQ(SplitLines(u"a\r\nb\nc\rd\n\re"), (Lines{u"a", u"b", u"c", u"d", u"", u"e"}));
  EXPECT_EQ(SplitLines(u"x\r\n"), Lines{u"x"});
  EXPECT_EQ(SplitLines(u""), Lines{});
  EXPECT_EQ(SplitLines(u"\n\n"), (Lines{u"", u""}));
}

} // namespace
