// A line's text from its characters: spaces, full-width forms, echoes and
// cell borders.
#include "LineText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using TesseractEngine::Glyph;

// Characters as Tesseract gives them: text, left, width, whether the line
// model read a space before it; all 30 pixels high on one baseline unless
// raised.
struct Char {
  const char *text;
  int left;
  int width;
  bool spaceBefore = false;
  int top = 0;
  int height = 30;
  float confidence = 95;
};

std::vector<Glyph> Glyphs(const std::vector<Char> &chars) {
  std::vector<Glyph> glyphs;
  for (const Char &c : chars) {
    glyphs.push_back(
        {c.text, cv::Rect(c.left, c.top, c.width, c.height), c.confidence, c.spaceBefore});
  }
  return glyphs;
}

struct JoinCase {
  const char *name;
  std::vector<Char> chars;
  const char *text;
};

void PrintTo(const JoinCase &param, std::ostream *out) {
  *out << param.name;
}

class JoinLineTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinLineTest, Text) {
  EXPECT_EQ(TesseractEngine::JoinLine(Glyphs(GetParam().chars), 30), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinLineTest,
    testing::Values(
        // Spaces are those the line model read, whatever Tesseract's rough
        // boxes say: a space between touching boxes, none between boxes apart.
        JoinCase{"LatinWords", {{"A", 0, 15}, {"B", 17, 15}, {"C", 42, 15, true}}, "AB C"},
        JoinCase{"LatinSpaceBetweenTouchingBoxes", {{"A", 0, 16}, {"B", 16, 15, true}}, "A B"},
        JoinCase{"LatinApartWithoutSpace", {{"2", 0, 12}, {",", 20, 4}, {"4", 40, 12}}, "2,4"},
        JoinCase{"KanjiSpaceRead", {{"配", 0, 28}, {"管", 30, 28, true}}, "配 管"},
        JoinCase{"KanjiApartWithoutSpace", {{"配", 0, 28}, {"管", 70, 28}}, "配管"},
        JoinCase{
            "KanaBeforeKanjiWithoutSpace", {{"ﾌ", 0, 12}, {"ﾞ", 14, 6}, {"接", 40, 28}}, "ﾌﾞ接"},
        // A kana read twice over one place is one kana.
        JoinCase{"Echo", {{"ヘ", 0, 22}, {"へ", 12, 7}, {"ル", 32, 26}}, "ヘル"},
        JoinCase{"RealDouble", {{"ッ", 0, 26}, {"ッ", 30, 26}}, "ッッ"},
        // So is a letter or digit read once in each width; the surer stays,
        // with the space before the pair.
        JoinCase{"WidthTwins",
                 {{"7", 0, 12, false, 0, 30, 80},
                  {"７", 4, 20, false, 0, 30, 60},
                  {",", 20, 4},
                  {"2", 30, 12}},
                 "7,2"},
        JoinCase{"WidthTwinsAfterASpace",
                 {{"A", 0, 14}, {"Ｃ", 30, 24, true, 0, 30, 60}, {"C", 38, 12, false, 0, 30, 90}},
                 "A C"},
        JoinCase{"SameLetterTwice", {{"C", 0, 14}, {"C", 16, 14}}, "CC"},
        JoinCase{"WidthsApart", {{"7", 0, 12}, {"７", 40, 24, true}}, "7 ７"},
        // Bars at the ends are the borders of a cell; a line of bars alone is
        // left for the rule filter.
        JoinCase{
            "CellBorders", {{"|", 0, 4}, {"備", 10, 28}, {"考", 40, 28}, {"|", 72, 4}}, "備考"},
        JoinCase{"OnlyBars", {{"|", 0, 4}, {"|", 20, 4}}, "||"},
        // Brackets stand against what they enclose, and in Japanese against
        // the word they follow, however far Tesseract's boxes lie apart.
        JoinCase{"JapaneseBeforeABracket",
                 {{"開", 0, 28},
                  {"く", 30, 24},
                  {"(", 64, 6, true},
                  {"O", 78, 14, true},
                  {")", 100, 6, true}},
                 "開く(O)"},
        JoinCase{"LatinBeforeABracket",
                 {{"B", 0, 14}, {"(", 30, 6, true}, {"1", 40, 12}, {")", 56, 6}},
                 "B (1)"},
        JoinCase{"InsideBrackets",
                 {{"(", 0, 6}, {"新", 20, 28, true}, {"設", 50, 28}, {")", 100, 6, true}},
                 "(新設)"},
        JoinCase{"QuestionAfterJapanese", {{"か", 0, 26}, {"?", 44, 12, true}}, "か？"},
        JoinCase{"QuestionAfterLatin", {{"O", 0, 14}, {"K", 16, 14}, {"?", 32, 12}}, "OK?"},
        // A monospaced font sets narrow marks in wide cells, read as spaces.
        JoinCase{"ThousandsComma",
                 {{"1", 0, 12}, {"2", 16, 12}, {",", 40, 4}, {"0", 60, 12, true}, {"0", 76, 12}},
                 "12,00"},
        JoinCase{"DiameterSign", {{"φ", 0, 14}, {"5", 30, 12, true}, {"0", 46, 12}}, "φ50"},
        JoinCase{"PlusMinusSign", {{"±", 0, 14}, {"0", 30, 12, true}}, "±0"},
        JoinCase{"SignBeforeAWord", {{"φ", 0, 14}, {"管", 30, 28, true}}, "φ 管"},
        JoinCase{"FullWidthDecimalPoint",
                 {{"３", 0, 24}, {"．", 30, 8}, {"５", 60, 24, true}, {"ｋ", 90, 24}},
                 "３．５ｋ"}));

TEST(LineTextTest, RuleLikeReadings) {
  EXPECT_TRUE(TesseractEngine::IsRuleLike("ーー-"));
  EXPECT_TRUE(TesseractEngine::IsRuleLike("| _"));
  EXPECT_FALSE(TesseractEngine::IsRuleLike("ー1"));
  EXPECT_FALSE(TesseractEngine::IsRuleLike("一級"));
}

TEST(LineTextTest, ColumnJoinsWithoutSpaces) {
  EXPECT_EQ(TesseractEngine::JoinColumn(Glyphs({{"設", 0, 30}, {"計", 0, 30, true}})), "設計");
}

} // namespace
