// Rules painted over before reading: long thin level and upright lines go,
// strokes of text stay.
#include "RuleEraser.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <ostream>

namespace {

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);
const cv::Scalar kDarkGround(48, 40, 33);

// One line drawn on a 200 x 200 picture of its ground, and whether the pixel
// at probe is the ground again afterwards.
struct RuleCase {
  const char *name;
  cv::Scalar ground;
  cv::Scalar ink;
  cv::Point from;
  cv::Point to;
  int thickness;
  cv::Point probe;
  bool erased;
};

void PrintTo(const RuleCase &param, std::ostream *out) {
  *out << param.name;
}

cv::Vec3b Pixel(const cv::Scalar &colour) {
  return {cv::saturate_cast<uchar>(colour[0]), cv::saturate_cast<uchar>(colour[1]),
          cv::saturate_cast<uchar>(colour[2])};
}

class RuleEraserTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleEraserTest, ErasesRulesOnly) {
  const RuleCase &c = GetParam();
  cv::Mat picture(200, 200, CV_8UC3, c.ground);
  cv::line(picture, c.from, c.to, c.ink, c.thickness);
  TesseractEngine::EraseRules(picture);
  EXPECT_EQ(picture.at<cv::Vec3b>(c.probe), Pixel(c.erased ? c.ground : c.ink));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleEraserTest,
    testing::Values(
        // Level rules are longer than the bridged strokes of a row of kanji.
        RuleCase{"LevelRule", kWhite, kBlack, {10, 100}, {90, 100}, 1, {50, 100}, true},
        RuleCase{"LevelStroke", kWhite, kBlack, {10, 100}, {50, 100}, 1, {30, 100}, false},
        // A column of Japanese lines up its upright strokes: upright rules
        // must be twice as long.
        RuleCase{"UprightRule", kWhite, kBlack, {100, 20}, {100, 170}, 1, {100, 100}, true},
        RuleCase{"UprightStrokes", kWhite, kBlack, {100, 20}, {100, 110}, 1, {100, 60}, false},
        // A pen colour on a dark CAD ground is painted over with the ground.
        RuleCase{"ColouredOnDark",
                 kDarkGround,
                 {0, 200, 255},
                 {10, 100},
                 {190, 100},
                 1,
                 {100, 100},
                 true},
        // Too faint to tell from the ground, or too thick to be a thin line.
        RuleCase{"Faint", kWhite, {230, 230, 230}, {10, 100}, {190, 100}, 1, {100, 100}, false},
        RuleCase{"Bar", kWhite, kBlack, {10, 100}, {190, 100}, 10, {100, 100}, false}));

// A dash-dot rule crossing a word is painted over, the word's upright strokes
// that cross it stay, and so does a short level stroke of a character.
TEST(RuleEraserTest, DashDotRuleThroughAWord) {
  cv::Mat picture(60, 200, CV_8UC3, kWhite);
  for (int x = 0; x < 200; x += 22) {
    cv::line(picture, {x, 30}, {x + 13, 30}, kBlack);
    cv::line(picture, {x + 17, 30}, {x + 18, 30}, kBlack);
  }
  cv::line(picture, {100, 20}, {100, 40}, kBlack); // a stroke across the rule
  cv::line(picture, {20, 10}, {35, 10}, kBlack);   // a character's level stroke
  TesseractEngine::EraseRules(picture);
  EXPECT_EQ(picture.at<cv::Vec3b>(30, 5), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec3b>(30, 150), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec3b>(30, 100), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(picture.at<cv::Vec3b>(25, 100), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(picture.at<cv::Vec3b>(10, 25), cv::Vec3b(0, 0, 0));
}

// A rule is followed on under a word that touches it, and painted over there
// with the ground found beside the rule where it runs alone; the word stays.
// The ground is that same colour whatever the memory held before (once it was
// whatever a freed picture of that size had left, and the result with it).
TEST(RuleEraserTest, ARuleIsFollowedUnderTextWithItsOwnGround) {
  cv::Mat drawn(60, 240, CV_8UC3, cv::Scalar(255, 255, 255));
  const cv::Scalar black(0, 0, 0);
  cv::line(drawn, {0, 30}, {239, 30}, black);
  cv::rectangle(drawn, {200, 22}, {230, 28}, black, cv::FILLED); // a word resting on the rule
  for (const int left : {0, 128, 255}) {
    {
      // A freed picture the size of the rule's ground, left in memory.
      const cv::Mat freed(drawn.size(), CV_8UC3, cv::Scalar::all(left));
    }
    cv::Mat picture = drawn.clone();
    TesseractEngine::EraseRules(picture);
    SCOPED_TRACE(left);
    EXPECT_EQ(picture.at<cv::Vec3b>(30, 100), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(30, 215), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(25, 215), cv::Vec3b(0, 0, 0));
  }
}

} // namespace
