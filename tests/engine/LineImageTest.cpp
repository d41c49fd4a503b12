// Cutting lines out of the picture and making their ink dark on white.
#include "LineImage.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <ostream>

namespace {

struct PlaceCase {
  const char *name;
  cv::RotatedRect box;
  float turn;
  // Corner 1 and corner 2 as the reading sees them.
  cv::Point2f first;
  cv::Point2f second;
};

void PrintTo(const PlaceCase &param, std::ostream *out) {
  *out << param.name;
}

class PlaceReadingTest : public testing::TestWithParam<PlaceCase> {};

// Corner 1 is where reading starts at the top of the glyphs; corner 2 ends the
// top edge, whichever way the box lies.
TEST_P(PlaceReadingTest, CornersInReadingOrder) {
  const TesseractEngine::LinePlace place =
      TesseractEngine::PlaceReading(GetParam().box, GetParam().turn);
  const std::array<cv::Point2f, 4> corners = place.Corners();
  EXPECT_NEAR(corners[0].x, GetParam().first.x, 0.01);
  EXPECT_NEAR(corners[0].y, GetParam().first.y, 0.01);
  EXPECT_NEAR(corners[1].x, GetParam().second.x, 0.01);
  EXPECT_NEAR(corners[1].y, GetParam().second.y, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceReadingTest,
    testing::Values(
        // A level line, 100 by 20, around (100, 50).
        PlaceCase{"Level", {{100, 50}, {100, 20}, 0}, 0, {50, 40}, {150, 40}},
        PlaceCase{"UpsideDown", {{100, 50}, {100, 20}, 0}, 180, {150, 60}, {50, 60}},
        // The same line given as OpenCV's tall box turned a quarter.
        PlaceCase{"GivenTall", {{100, 50}, {20, 100}, 90}, 0, {50, 40}, {150, 40}},
        // Upright boxes: reading upwards starts at the bottom left.
        PlaceCase{"Upwards", {{50, 100}, {100, 20}, 90}, 0, {40, 150}, {40, 50}},
        PlaceCase{"Downwards", {{50, 100}, {100, 20}, 90}, 180, {60, 50}, {60, 150}},
        // A column across its width, top edge first.
        PlaceCase{"Column", {{50, 100}, {100, 20}, 90}, -90, {40, 50}, {60, 50}}));

TEST(LineImageTest, CutMapsBackToThePicture) {
  cv::Mat picture(100, 200, CV_8UC3, cv::Scalar(255, 255, 255));
  const TesseractEngine::LinePlace place =
      TesseractEngine::PlaceReading({{100, 50}, {80, 20}, -30}, 0);
  const TesseractEngine::LineImage cut = TesseractEngine::CutLine(picture, place, 2, 3);
  EXPECT_EQ(cut.bgr.cols, 172); // (80 + 2 x 3) x 2
  EXPECT_EQ(cut.bgr.rows, 52);
  const cv::Point2f middle = cut.ToPicture({86, 26});
  EXPECT_NEAR(middle.x, 100, 0.01);
  EXPECT_NEAR(middle.y, 50, 0.01);
  // Reading starts at the cut's left: along the line, 40 picture pixels back.
  const cv::Point2f start = cut.ToPicture({6, 26});
  EXPECT_NEAR(std::hypot(start.x - 100, start.y - 50), 40, 0.01);
}

// Cyan text on a dark ground, and red text on black, come out as dark ink on
// white, the ground white.
TEST(LineImageTest, InkComesOutDarkOnWhite) {
  for (const cv::Scalar &ink : {cv::Scalar(255, 255, 0), cv::Scalar(0, 0, 255)}) {
    cv::Mat cut(40, 120, CV_8UC3, cv::Scalar(48, 40, 33));
    cv::rectangle(cut, cv::Rect(20, 10, 80, 20), ink, cv::FILLED);
    const cv::Mat grey = TesseractEngine::InkOnWhite(cut);
    EXPECT_EQ(grey.at<uchar>(2, 2), 255);
    EXPECT_LT(grey.at<uchar>(20, 60), 10);
  }
}

} // namespace
