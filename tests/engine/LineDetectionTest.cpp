// Finding the lines: the second look at a dark picture, and the repairs of a
// short column and of a label's words that the detector split. The detector
// is stood in for by looks that answer fixed boxes.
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

// Words drawn with OpenCV's stroke font, white on black as a CAD screen
// shows them, and their boxes as the detector gives them: each word's ink,
// grown a little.
struct Words {
  cv::Mat picture = cv::Mat(120, 400, CV_8UC3, cv::Scalar(0, 0, 0));
  Boxes boxes;

  // A word with its baseline's left end at x, baseline; scale as putText's.
  Words &Add(const char *text, int x, int baseline, double scale = 0.8) {
    cv::Mat ink = cv::Mat::zeros(picture.size(), CV_8U);
    cv::putText(ink, text, {x, baseline}, cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(255), 1);
    picture.setTo(cv::Scalar(255, 255, 255), ink);
    const cv::Rect bounds = cv::boundingRect(ink);
    constexpr float kGrown = 4;
    boxes.push_back({{bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f},
                     {bounds.width + 2 * kGrown, bounds.height + 2 * kGrown},
                     0});
    return *this;
  }
  // A rule from top to bottom of the picture at x.
  Words &Rule(int x) {
    cv::line(picture, {x, 0}, {x, picture.rows - 1}, cv::Scalar(160, 160, 160));
    return *this;
  }
  Boxes Lines() {
    FakeDetector detector{boxes, {}, {}};
    return TesseractEngine::DetectLines(detector.Look(), picture);
  }
};

struct WordsCase {
  const char *name;
  Words words;
  std::size_t lines;
};

void PrintTo(const WordsCase &param, std::ostream *out) {
  *out << param.name;
}

class JoinWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(JoinWordsTest, JoinsTheWordsOfOneLineOnly) {
  WordsCase param = GetParam();
  const Boxes lines = param.words.Lines();
  ASSERT_EQ(lines.size(), param.lines);
  if (param.lines == 1) {
    // The line spans both words.
    const cv::Rect2f both =
        param.words.boxes[0].boundingRect2f() | param.words.boxes[1].boundingRect2f();
    const cv::Rect2f line = lines[0].boundingRect2f();
    EXPECT_NEAR(line.x, both.x, 1);
    EXPECT_NEAR(line.x + line.width, both.x + both.width, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinWordsTest,
    testing::Values(
        // A character's width apart on one baseline: one label.
        WordsCase{"OneLabel", Words().Add("PUMP", 20, 60).Add("ROOM", 104, 60), 1},
        WordsCase{"CodeAfterTheName", Words().Add("VALVE", 20, 60).Add("V-2", 108, 60), 1},
        // A rule between them: two cells of a table.
        WordsCase{"CellsOfATable", Words().Add("PUMP", 20, 60).Add("ROOM", 104, 60).Rule(97), 2},
        // Three characters apart: two fields; another height or another line.
        WordsCase{"FarApart", Words().Add("PUMP", 20, 60).Add("ROOM", 160, 60), 2},
        WordsCase{"ATitleAndItsScale",
                  Words().Add("SCALE", 20, 70, 1.6).Add("S=1:60", 170, 70, 0.6), 2},
        WordsCase{"LinesOneAboveTheOther", Words().Add("PUMP", 20, 40).Add("ROOM", 104, 60), 2}));

TEST(DetectLinesTest, JoinsWhatTheLooksSplit) {
  FakeDetector detector{{Box(40, 10, 16, 18), Box(40, 24, 16, 18)}, {}, {}};
  const Boxes boxes = TesseractEngine::DetectLines(detector.Look(), Picture({240, 240, 240}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].boundingRect2f(), Box(40, 10, 16, 32).boundingRect2f());
}

} // namespace
