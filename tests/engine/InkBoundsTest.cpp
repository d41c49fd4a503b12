// A line's box from its ink in the cut: the characters' rows and columns,
// without the rules that cross them.
#include "InkBounds.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <ostream>
#include <utility>
#include <vector>

namespace {

struct RunCase {
  std::vector<int> values;
  int gap;
  std::pair<int, int> run;
};

TEST(MainRunTest, TheRunHoldingMost) {
  const RunCase cases[] = {
      {{}, 2, {-1, -1}},
      {{0, 0, 0}, 2, {-1, -1}},
      {{1, 0, 0, 1}, 2, {0, 3}},          // gaps up to the gap are bridged
      {{0, 1, 1, 0, 0, 0, 1}, 2, {1, 2}}, // a longer gap parts runs
      {{1, 0, 0, 0, 5}, 2, {4, 4}},       // the run holding most, not the longest
      {{3, 0, 1, 1, 1}, 0, {0, 0}},       // of equal runs, the first
  };
  for (const RunCase &c : cases) {
    EXPECT_EQ(TesseractEngine::MainRun(c.values, c.gap), c.run)
        << testing::PrintToString(c.values) << " gap " << c.gap;
  }
}

struct BridgeCase {
  std::vector<int> rows;
  std::vector<bool> ruleRows;
  std::vector<int> bridged;
};

TEST(BridgeRulesTest, RuleRowsBetweenInkCountAsInk) {
  const BridgeCase cases[] = {
      {{0, 5, 0, 0, 5, 0}, {false, false, true, true, false, false}, {0, 5, 1, 1, 5, 0}},
      // Ink a row off still bridges; two rows off does not.
      {{5, 0, 0, 0, 5}, {false, false, true, false, false}, {5, 0, 1, 0, 5}},
      {{5, 0, 0, 0, 0, 0, 5},
       {false, false, false, true, false, false, false},
       {5, 0, 0, 0, 0, 0, 5}},
      // A rule along the edge of the cut has ink on one side only.
      {{0, 0, 5}, {true, false, false}, {0, 0, 5}},
      {{0, 5, 0}, {false, false, true}, {0, 5, 0}},
  };
  for (const BridgeCase &c : cases) {
    std::vector<int> rows = c.rows;
    TesseractEngine::BridgeRules(rows, c.ruleRows);
    EXPECT_EQ(rows, c.bridged) << testing::PrintToString(c.rows);
  }
}

// A cut 200 x 60 with the ink of a line's characters in (40, 20, 80, 20), and
// what else is drawn on it in black.
struct InkCase {
  const char *name;
  std::vector<cv::Rect> more;
  cv::Rect2f bounds;
};

void PrintTo(const InkCase &param, std::ostream *out) {
  *out << param.name;
}

const cv::Rect kCharacters(40, 20, 80, 20);

cv::Mat Cut(const std::vector<cv::Rect> &more) {
  cv::Mat grey(60, 200, CV_8U, cv::Scalar(255));
  grey(kCharacters).setTo(0);
  for (const cv::Rect &rect : more) {
    grey(rect).setTo(0);
  }
  return grey;
}

class InkBoundsTest : public testing::TestWithParam<InkCase> {};

TEST_P(InkBoundsTest, BoundsTheCharactersInk) {
  EXPECT_EQ(TesseractEngine::InkBounds(Cut(GetParam().more), 40, 120), GetParam().bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InkBoundsTest,
    testing::Values(InkCase{"Characters", {}, {40, 20, 80, 20}},
                    InkCase{"RuleBelow", {{0, 50, 200, 2}}, {40, 20, 80, 20}},
                    // What is left of a cell's border beside the characters, and a mark
                    // beyond their reach.
                    InkCase{"CellBorder", {{125, 20, 2, 20}}, {40, 20, 80, 20}},
                    InkCase{"FarMark", {{180, 22, 4, 4}}, {40, 20, 80, 20}},
                    // A mark above the characters, parted from them by clear rows.
                    InkCase{"MarkAbove", {{60, 2, 6, 6}}, {40, 20, 80, 20}}));

TEST(InkBoundsTest, NoInkKeepsTheSpan) {
  const cv::Mat blank(60, 200, CV_8U, cv::Scalar(255));
  EXPECT_EQ(TesseractEngine::InkBounds(blank, 40, 120), cv::Rect2f(40, 0, 80, 60));
  EXPECT_EQ(TesseractEngine::InkBounds(blank, 120, 40), cv::Rect2f(0, 0, 200, 60));
}

// A centre line three rows thick through the middle of a label: the label's
// rows on both sides of it are one line.
TEST(InkBoundsTest, ACentreLineKeepsTheLineWhole) {
  const cv::Rect2f bounds = TesseractEngine::InkBounds(Cut({{0, 29, 200, 3}}), 40, 120);
  EXPECT_EQ(bounds.y, 20);
  EXPECT_EQ(bounds.height, 20);
}

TEST(ReadingInkTest, ALineWithinItsCharactersAColumnWhole) {
  const cv::Mat line = Cut({});
  TesseractEngine::Reading reading;
  reading.glyphs.push_back({"A", {40, 18, 38, 24}, 90, false});
  reading.glyphs.push_back({"B", {80, 18, 40, 24}, 90, false});
  EXPECT_EQ(TesseractEngine::ReadingInk(line, reading, false), cv::Rect2f(40, 20, 80, 20));
  // A column, read top to bottom: the vertical model's characters say nothing.
  const cv::Mat column = line.t();
  EXPECT_EQ(TesseractEngine::ReadingInk(column, {}, true), cv::Rect2f(20, 40, 20, 80));
}

TEST(CornersOnPictureTest, ClockwiseFromTheStartOfReading) {
  TesseractEngine::LineImage cut;
  cut.toPicture = (cv::Mat_<double>(2, 3) << 0, -0.5, 30, 0.5, 0, 20); // reading downwards
  const std::array<float, 8> corners = TesseractEngine::CornersOnPicture(cut, {0, 0, 20, 10});
  EXPECT_EQ(corners, (std::array<float, 8>{30, 20, 30, 30, 25, 30, 25, 20}));
}

} // namespace
