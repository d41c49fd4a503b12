/*
 * Checks how recognised glyphs become lines of text, and how a picture becomes the grey page that
 * is read. The line tests build glyph runs with matching ink, pass them to BuildLines and compare
 * texts or boxes. The page tests paint a small picture, pass it to PreparePage and probe single
 * pixels of the result. Both halves rest on the same mapping, page = picture x scale + margin,
 * which BuildLines undoes for its boxes. The tests share constants and helpers but no changing
 * state.
 */
#include "TextLines.h"
#include "PageImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace OneOcr;

namespace {

// Glyph widths and gaps in the cases below are to be read against this height.
constexpr int kHeight = 20; // page pixels of every test line

// One glyph to draw, in page pixels from the left edge. The defaults give a confident glyph inside
// a word, so a case spells out only what it is about.
struct GlyphShape {
  const char *text;
  int left;
  int width;
  bool wordStart = false;
  float confidence = 95;
};

// A line whose ink fills every glyph's box; a bar is a 2-pixel stroke.
GlyphRun MakeRun(const std::vector<GlyphShape> &shapes, int top = 0) {
  GlyphRun run;
  // The rightmost edge of the glyphs is both the width of the run's box and the length of an ink
  // row, so a glyph's left must not be negative.
  int right = 0;
  for (const GlyphShape &shape : shapes) {
    right = std::max(right, shape.left + shape.width);
  }
  // The box starts at 0 even when the first glyph does not, so a test can tell a box taken from
  // the run from one fitted to the ink.
  run.box = {0, top, right, top + kHeight};
  run.ink.assign(static_cast<std::size_t>(right) * kHeight, 0);
  for (const GlyphShape &shape : shapes) {
    run.glyphs.push_back({shape.text,
                          {shape.left, top, shape.left + shape.width, top + kHeight},
                          shape.confidence,
                          shape.wordStart});
    // Ink rows count from the top of the run, not of the page: with top 30 the glyph boxes span 30
    // to 50 while the ink still has rows 0 to 19.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = shape.left; x < shape.left + shape.width; ++x) {
        run.ink[static_cast<std::size_t>(y) * right + x] = 1;
      }
    }
  }
  return run;
}

// Scale 1 and margin 0 make page pixels and picture pixels the same.
const PageGeometry kSameSize{1, 0, 1000, 1000};

std::vector<std::string> Texts(const std::vector<TextLine> &lines) {
  std::vector<std::string> texts;
  for (const TextLine &line : lines) {
    texts.push_back(line.text);
  }
  return texts;
}

// One row of the table: the glyphs of a single run and the lines it must give. An empty list means
// that the run is dropped altogether.
struct LineCase {
  const char *name;
  std::vector<GlyphShape> glyphs;
  std::vector<std::string> expected;
};

// Names the case in test listings (and in CTest) instead of dumping its bytes.
void PrintTo(const LineCase &param, std::ostream *out) {
  *out << param.name;
}

class BuildLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(BuildLinesTest, GivesTheLinesOfTheScreen) {
  const LineCase &param = GetParam();
  EXPECT_EQ(Texts(BuildLines({MakeRun(param.glyphs)}, kSameSize)), param.expected);
}

// The numbers place each case on one side of a rule. After 管 the ink leaves 26 - 18 = 8 pixels and
// a space is kept; after 尺 it leaves 2 and the space goes, though both glyphs carry the word mark.
// A gap of 80 - 38 = 42, over twice the line height, starts a new line. X becomes × after a digit,
// but stays in AX1, where it follows a letter. A lone glyph is dropped at confidence 60 and kept
// at 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildLinesTest,
    testing::Values(
        // Tesseract marks a word break before most Japanese characters.
        LineCase{
            "JapaneseHasNoSpaces",
            {{"図", 0, 18, true}, {"面", 20, 18, true}, {"番", 40, 18, true}, {"号", 60, 18, true}},
            {"図面番号"}},
        LineCase{"LatinWordsKeepTheirSpaces",
                 {{"S", 0, 9, true}, {"G", 10, 9}, {"P", 20, 9}, {"2", 34, 9, true}, {"0", 44, 9}},
                 {"SGP 20"}},
        LineCase{"SpaceWhereTheInkShowsOneBetweenJapaneseAndLatin",
                 {{"管", 0, 18, true}, {"S", 26, 9, true}, {"P", 36, 9}},
                 {"管 SP"}},
        LineCase{"NoSpaceWhereTheInkShowsNone",
                 {{"尺", 0, 18, true}, {"1", 20, 9, true}, {"0", 30, 9}},
                 {"尺10"}},
        LineCase{"NoSpaceBeforeABracket",
                 {{"類", 0, 18, true}, {"(", 26, 5, true}, {"T", 32, 9}, {")", 42, 5}},
                 {"類(T)"}},
        LineCase{
            "WideGapSplits",
            {{"縮", 0, 18, true}, {"尺", 20, 18}, {"1", 80, 9, true}, {":", 90, 3}, {"5", 94, 9}},
            {"縮尺", "1:5"}},
        LineCase{"BarSplitsAndGoes",
                 {{"図", 0, 18, true},
                  {"番", 20, 18},
                  {"|", 42, 2, true},
                  {"A", 48, 9, true},
                  {"1", 58, 9}},
                 {"図番", "A1"}},
        LineCase{"MultiplicationSignMended",
                 {{"1", 0, 9, true},
                  {"0", 10, 9},
                  {"X", 20, 9},
                  {"6", 30, 9},
                  {"X", 40, 9},
                  {"D", 50, 9},
                  {"6", 60, 9}},
                 {"10×6×D6"}},
        LineCase{"LetterXKept", {{"A", 0, 9, true}, {"X", 10, 9}, {"1", 20, 9}}, {"AX1"}},
        LineCase{"RulesAndDotsDropped", {{"-", 0, 9, true}, {"_", 10, 9}, {".", 20, 3}}, {}},
        LineCase{"UnsureLineDropped",
                 {{"A", 0, 9, true, 30}, {"B", 10, 9, false, 40}, {"C", 20, 9, false, 35}},
                 {}},
        LineCase{"UnsureLoneGlyphDropped", {{"1", 0, 9, true, 60}}, {}},
        LineCase{"SureLoneGlyphKept", {{"B", 0, 9, true, 90}}, {"B"}}));

// The bar at 40 to 42 belongs to neither box: the first ends with B at 29, the second starts with
// C at 50.
TEST(BuildLines, BoxesHugTheInkOnEachSideOfABar) {
  const GlyphRun run = MakeRun(
      {{"A", 10, 9, true}, {"B", 20, 9}, {"|", 40, 2, true}, {"C", 50, 9, true}, {"D", 60, 9}}, 30);
  const std::vector<TextLine> lines = BuildLines({run}, {2, 4, 1000, 1000});
  ASSERT_EQ(lines.size(), 2u);
  // Page pixels back to picture pixels: (page - 4) / 2.
  EXPECT_FLOAT_EQ(lines[0].box.left, 3);
  // B ends at page pixel 29, so (29 - 4) / 2 = 12.5: the boxes keep half pixels instead of
  // rounding.
  EXPECT_FLOAT_EQ(lines[0].box.right, 12.5f);
  EXPECT_FLOAT_EQ(lines[0].box.top, 13);
  EXPECT_FLOAT_EQ(lines[0].box.bottom, 23);
  EXPECT_FLOAT_EQ(lines[1].box.left, 23);
  EXPECT_FLOAT_EQ(lines[1].box.right, 32.5f);
}

// The runs come in as D, B, A, C with tops 60, 2, 0 and 30, so the order given cannot pass for the
// sorted one.
TEST(BuildLines, SortsTopToBottomThenLeftToRight) {
  const std::vector<GlyphRun> runs = {
      MakeRun({{"D", 0, 9, true}, {"d", 10, 9}}, 60),
      MakeRun({{"B", 100, 9, true}, {"b", 110, 9}}, 2),
      MakeRun({{"A", 0, 9, true}, {"a", 10, 9}}, 0),
      MakeRun({{"C", 0, 9, true}, {"c", 10, 9}}, 30),
  };
  EXPECT_EQ(Texts(BuildLines(runs, kSameSize)), (std::vector<std::string>{"Aa", "Bb", "Cc", "Dd"}));
}

// Four bytes a pixel, blue first.
struct Picture {
  int width;
  int height;
  std::vector<std::uint8_t> bgrx;

  // Fills all four bytes of each pixel with the grey. Rows have no padding, hence the stride of
  // width x 4 given to PreparePage.
  Picture(int w, int h, std::uint8_t grey) : width(w), height(h), bgrx(w * h * 4, grey) {}
  void Set(int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::uint8_t *pixel = &bgrx[(static_cast<std::size_t>(y) * width + x) * 4];
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
  }
};

// Gives the page's value at the top left pixel of the block that a picture pixel grows to. With
// scale 2 and margin 4, picture x 5 would be read at page x 14.
std::uint8_t PageAt(const PageImage &page, int pictureX, int pictureY) {
  const int x = pictureX * page.scale + page.margin;
  const int y = pictureY * page.scale + page.margin;
  return page.pixels[static_cast<std::size_t>(y) * page.width + x];
}

// By the usual luminance weights pure blue comes to about 29 against a ground of 20, so a plain
// grey conversion would nearly lose the text. After inversion the ground must be light and the
// text dark.
TEST(PreparePage, DarkGroundIsInvertedAndColouredTextStandsOut) {
  Picture picture(40, 30, 20);
  for (int y = 4; y < 7; ++y) {
    for (int x = 4; x < 7; ++x) {
      picture.Set(x, y, 255, 0, 0); // pure blue text: almost no luminance
    }
  }
  const PageImage page = PreparePage(picture.bgrx.data(), 40, 30, 40 * 4);
  EXPECT_TRUE(page.inverted);
  EXPECT_EQ(page.width, 40 * page.scale + 2 * page.margin);
  EXPECT_EQ(page.height, 30 * page.scale + 2 * page.margin);
  EXPECT_GT(PageAt(page, 20, 20), 200); // ground
  EXPECT_LT(PageAt(page, 5, 5), 100);   // text
}

// The rule is one pixel high and runs the full width; the stroke is 2 wide and 13 high. Erasing
// the whole row would cut the stroke in two at y 20, which the last probe would show.
TEST(PreparePage, RulesGoButStrokesCrossingThemStay) {
  Picture picture(80, 40, 240);
  for (int x = 0; x < 80; ++x) {
    picture.Set(x, 20, 0, 0, 0); // a table rule across the picture
  }
  for (int y = 14; y < 27; ++y) {
    for (int x = 30; x < 32; ++x) {
      picture.Set(x, y, 0, 0, 0); // a text stroke crossing it
    }
  }
  const PageImage page = PreparePage(picture.bgrx.data(), 80, 40, 80 * 4);
  EXPECT_FALSE(page.inverted);
  EXPECT_GT(PageAt(page, 10, 20), 200); // the rule, away from the stroke
  EXPECT_LT(PageAt(page, 31, 16), 60);  // the stroke above the rule
  EXPECT_LT(PageAt(page, 31, 20), 60);  // and where it crosses it
}

} // namespace
