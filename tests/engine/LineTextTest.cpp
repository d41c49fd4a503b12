// A line's text from its characters: spaces, full-width forms, echoes and
// cell borders.
#include "LineText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using OneOcr::Glyph;

// Characters as Tesseract gives them: text, left, width, word start; all 30
// pixels high on one baseline unless raised.
struct Char {
  const char *text;
  int left;
  int width;
  bool wordStart = false;
  int top = 0;
  int height = 30;
  float confidence = 95;
};

std::vector<Glyph> Glyphs(const std::vector<Char> &chars) {
  std::vector<Glyph> glyphs;
  for (const Char &c : chars) {
    glyphs.push_back(
        {c.text, cv::Rect(c.left, c.top, c.width, c.height), c.confidence, c.wordStart});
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
  EXPECT_EQ(OneOcr::JoinLine(Glyphs(GetParam().chars), 30), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinLineTest,
    testing::Values(
        // A Latin space is a quarter of the height; Tesseract's word break alone is not one.
        JoinCase{"LatinWords", {{"A", 0, 15}, {"B", 17, 15}, {"C", 42, 15, true}}, "AB C"},
        JoinCase{"WordBreakWithoutGap", {{"A", 0, 15}, {"B", 17, 15, true}}, "AB"},
        // Between Japanese characters only a gap of 0.8 of the height is a space.
        JoinCase{"KanjiClose", {{"配", 0, 28}, {"管", 40, 28, true}}, "配管"},
        JoinCase{"KanjiApart", {{"配", 0, 28}, {"管", 60, 28, true}}, "配 管"},
        // Letters and digits set a whole character apart are full-width forms:
        // among Latin alone the ink is a capital high, beside Japanese a kanji high.
        JoinCase{"FullWidthDigits", {{"1", 0, 12}, {"2", 40, 12}, {"0", 80, 12}}, "１２０"},
        JoinCase{"HalfWidthDigits", {{"1", 0, 12}, {"2", 16, 12}, {"0", 32, 12}}, "120"},
        JoinCase{"HalfWidthCapitals", {{"S", 0, 20}, {"G", 22, 20}, {"P", 50, 20}}, "SGP"},
        JoinCase{"FullWidthBesideKanji",
                 {{"外", 0, 28}, {"壁", 30, 28}, {"S", 60, 20}, {"U", 86, 20}, {"S", 112, 20}},
                 "外壁ＳＵＳ"},
        JoinCase{
            "HalfWidthBesideKanji",
            {{"外", 0, 28}, {"壁", 30, 28}, {"S", 66, 16, true}, {"U", 84, 16}, {"S", 102, 16}},
            "外壁 SUS"},
        // A kana read twice over one place is one kana.
        JoinCase{"Echo", {{"ヘ", 0, 22}, {"へ", 12, 7}, {"ル", 32, 26}}, "ヘル"},
        JoinCase{"RealDouble", {{"ッ", 0, 26}, {"ッ", 30, 26}}, "ッッ"},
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
        JoinCase{"FullWidthDecimalPoint",
                 {{"３", 0, 24}, {"．", 30, 8}, {"５", 60, 24, true}, {"ｋ", 90, 24}},
                 "３．５ｋ"}));

// Between kana and kanji the clear columns of the cut, not Tesseract's rough
// boxes, tell a space: one well beyond the line's usual gap.
TEST(LineTextTest, JapaneseSpacesFromClearColumns) {
  // The boxes of を and 選 lie far apart, but the ink between them is as close
  // as everywhere else on the line.
  std::vector<Glyph> close = Glyphs(
      {{"印", 0, 28}, {"刷", 30, 28}, {"を", 60, 10}, {"選", 120, 28, true}, {"択", 150, 28}});
  for (std::size_t i = 1; i < close.size(); ++i) {
    close[i].inkGap = 6;
  }
  EXPECT_EQ(OneOcr::JoinLine(close, 30), "印刷を選択");

  // Boxes touching, but a clear gap four times the usual one between the words.
  std::vector<Glyph> apart = Glyphs(
      {{"本", 0, 30}, {"社", 30, 30}, {"改", 60, 30, true}, {"修", 90, 30}, {"工", 120, 30}});
  const float gaps[] = {4, 18, 4, 4};
  for (std::size_t i = 1; i < apart.size(); ++i) {
    apart[i].inkGap = gaps[i - 1];
  }
  EXPECT_EQ(OneOcr::JoinLine(apart, 30), "本社 改修工");

  // Full-width forms keep the rule of the boxes, however clear their gaps.
  std::vector<Glyph> fullWidth =
      Glyphs({{"Ａ", 0, 20}, {"Ｂ", 30, 20, true}, {"配", 80, 28, true}, {"管", 110, 28}});
  for (std::size_t i = 1; i < fullWidth.size(); ++i) {
    fullWidth[i].inkGap = 10;
  }
  EXPECT_EQ(OneOcr::JoinLine(fullWidth, 30), "ＡＢ 配管");
}

// Where Japanese meets Latin the clear columns tell a space too, but for a
// bracket, which stands apart by its own bearing.
TEST(LineTextTest, SpacesWhereJapaneseMeetsLatin) {
  // The boxes of 高 and H overlap; the ink stands a third of the height apart.
  std::vector<Glyph> spaced = Glyphs({{"高", 0, 40}, {"H", 30, 14, true}, {"=", 46, 12}});
  spaced[1].inkGap = 10;
  spaced[2].inkGap = 3;
  EXPECT_EQ(OneOcr::JoinLine(spaced, 30), "高 H=");

  // The ink of ( stands apart from 用 by the bracket's own bearing.
  std::vector<Glyph> bracket = Glyphs({{"用", 0, 28}, {"(", 30, 6, true}, {"A", 38, 14}});
  bracket[1].inkGap = 12;
  bracket[2].inkGap = 2;
  EXPECT_EQ(OneOcr::JoinLine(bracket, 30), "用(A");

  // Close ink is no space, however far apart the boxes.
  std::vector<Glyph> close = Glyphs({{"1", 0, 12}, {"階", 30, 28, true}});
  close[1].inkGap = 4;
  EXPECT_EQ(OneOcr::JoinLine(close, 30), "1階");
}

TEST(LineTextTest, RuleLikeReadings) {
  EXPECT_TRUE(OneOcr::IsRuleLike("ーー-"));
  EXPECT_TRUE(OneOcr::IsRuleLike("| _"));
  EXPECT_FALSE(OneOcr::IsRuleLike("ー1"));
  EXPECT_FALSE(OneOcr::IsRuleLike("一級"));
}

TEST(LineTextTest, ColumnJoinsWithoutSpaces) {
  EXPECT_EQ(OneOcr::JoinColumn(Glyphs({{"設", 0, 30}, {"計", 0, 30, true}})), "設計");
}

} // namespace
