// Finding the lines: the second look at a dark picture and the repair of a
// short column the detector split in two. The detector is stood in for by
// looks that answer fixed boxes.
#include "LineDetection.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <ostream>
#include <vector>

namespace {

using Boxes = std::vector<cv::RotatedRect>;

// An upright box by its bounds.
cv::RotatedRect Box(float x, float y, float width, float height) {
  return {{x + width / 2, y + height / 2}, {width, height}, 0};
}

struct JoinCase {
  const char *name;
  Boxes boxes;
  Boxes joined; // after every stacked pair is joined
};

void PrintTo(const JoinCase &param, std::ostream *out) {
  *out << param.name;
}

class JoinStackedTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinStackedTest, JoinsStackedCharactersOnly) {
  Boxes boxes = GetParam().boxes;
  while (TesseractEngine::JoinTwoStackedCharacters(boxes)) {
  }
  ASSERT_EQ(boxes.size(), GetParam().joined.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].boundingRect2f(), GetParam().joined[i].boundingRect2f()) << "box " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinStackedTest,
    testing::Values(
        // Two characters of a column, the lower box overlapping the upper.
        JoinCase{"Stacked", {Box(40, 10, 16, 18), Box(41, 24, 15, 18)}, {Box(40, 10, 16, 32)}},
        JoinCase{"StackedGivenLowerFirst",
                 {Box(41, 24, 15, 18), Box(40, 10, 16, 18)},
                 {Box(40, 10, 16, 32)}},
        JoinCase{
            "TwoColumns",
            {Box(40, 10, 16, 18), Box(40, 24, 16, 18), Box(90, 10, 16, 18), Box(90, 24, 16, 18)},
            {Box(40, 10, 16, 32), Box(90, 10, 16, 32)}},
        // Cells of one character each stand clear of each other.
        JoinCase{"CellsApart",
                 {Box(40, 10, 16, 18), Box(40, 30, 16, 18)},
                 {Box(40, 10, 16, 18), Box(40, 30, 16, 18)}},
        JoinCase{"SideBySide",
                 {Box(40, 10, 16, 18), Box(52, 20, 16, 18)},
                 {Box(40, 10, 16, 18), Box(52, 20, 16, 18)}},
        JoinCase{"WidthsDiffer",
                 {Box(40, 10, 16, 18), Box(43, 24, 10, 12)},
                 {Box(40, 10, 16, 18), Box(43, 24, 10, 12)}},
        // A box within the other, and a line, are no pair of characters.
        JoinCase{"Inside",
                 {Box(40, 10, 16, 22), Box(40, 14, 16, 16)},
                 {Box(40, 10, 16, 22), Box(40, 14, 16, 16)}},
        JoinCase{"LineAbove",
                 {Box(40, 10, 60, 18), Box(40, 24, 16, 18)},
                 {Box(40, 10, 60, 18), Box(40, 24, 16, 18)}}));

TEST(JoinStackedTest, TiltedCharactersStayApart) {
  Boxes boxes{{{48, 19}, {16, 18}, 30}, {{48, 33}, {16, 18}, 30}};
  EXPECT_FALSE(TesseractEngine::JoinTwoStackedCharacters(boxes));
  EXPECT_EQ(boxes.size(), 2u);
}

struct ShapeCase {
  cv::Size2f size;
  bool shortOfALine;
};

TEST(ShortOfALineTest, HardlyLongerThanThick) {
  const ShapeCase cases[] = {{{20, 18}, true},  {{18, 26}, true},  {{30, 20}, false},
                             {{20, 60}, false}, {{0.5f, 1}, true}, {{0, 3}, false}};
  for (const ShapeCase &c : cases) {
    EXPECT_EQ(TesseractEngine::ShortOfALine({{50, 50}, c.size, 0}), c.shortOfALine)
        << c.size.width << " x " << c.size.height;
  }
}

// A look that answers the first boxes for the picture as it stands and the
// second for every later look, and keeps the pictures it was shown.
struct FakeDetector {
  Boxes first;
  Boxes second;
  std::vector<cv::Mat> shown;

  TesseractEngine::Look Look() {
    return [this](const cv::Mat &bgr) {
      shown.push_back(bgr.clone());
      return shown.size() == 1 ? first : second;
    };
  }
};

// Faint grey text on a ground of the colour given.
cv::Mat Picture(const cv::Scalar &ground) {
  cv::Mat picture(120, 200, CV_8UC3, ground);
  cv::putText(picture, "Rev.3", {20, 60}, cv::FONT_HERSHEY_SIMPLEX, 0.6,
              ground[0] > 128 ? cv::Scalar(90, 90, 90) : cv::Scalar(110, 110, 110));
  return picture;
}

TEST(DetectBoxesTest, ALightPictureIsLookedAtOnce) {
  FakeDetector detector{{Box(20, 40, 60, 20)}, {Box(100, 80, 60, 20)}, {}};
  const Boxes boxes = TesseractEngine::DetectBoxes(detector.Look(), Picture({240, 240, 240}));
  EXPECT_EQ(detector.shown.size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].boundingRect2f(), Box(20, 40, 60, 20).boundingRect2f());
}

// The second look, at the picture's ink on white, adds the boxes that touch
// none of the first look's.
TEST(DetectBoxesTest, ADarkPictureIsLookedAtAgainAsItsInkOnWhite) {
  FakeDetector detector{
      {Box(20, 40, 60, 20)}, {Box(22, 42, 50, 18), Box(100, 80, 60, 20), Box(70, 50, 40, 20)}, {}};
  const Boxes boxes = TesseractEngine::DetectBoxes(detector.Look(), Picture({40, 30, 30}));
  ASSERT_EQ(detector.shown.size(), 2u);
  EXPECT_GT(cv::mean(detector.shown[1])[0], 200) << "the second look is at ink on white";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].boundingRect2f(), Box(20, 40, 60, 20).boundingRect2f());
  EXPECT_EQ(boxes[1].boundingRect2f(), Box(100, 80, 60, 20).boundingRect2f());
}

TEST(DetectLinesTest, JoinsWhatTheLooksSplit) {
  FakeDetector detector{{Box(40, 10, 16, 18), Box(40, 24, 16, 18)}, {}, {}};
  const Boxes boxes = TesseractEngine::DetectLines(detector.Look(), Picture({240, 240, 240}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].boundingRect2f(), Box(40, 10, 16, 32).boundingRect2f());
}

} // namespace
