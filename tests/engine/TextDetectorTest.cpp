// Boxes from the detector's probability map.
#include "TextDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

cv::Mat Map() {
  return cv::Mat::zeros(200, 300, CV_32F);
}

void Mark(cv::Mat &map, const cv::RotatedRect &core, float probability) {
  cv::Point2f corners[4];
  core.points(corners);
  std::vector<cv::Point> polygon;
  for (const cv::Point2f &corner : corners) {
    polygon.emplace_back(static_cast<int>(std::lround(corner.x)),
                         static_cast<int>(std::lround(corner.y)));
  }
  cv::fillPoly(map, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(probability));
}

// The network marks a shrunk core of each line; the box grows it back by
// area x 1.6 / perimeter on every side, keeps its angle, and is scaled to the
// picture.
TEST(TextDetectorTest, CoreGrowsBackToTheLine) {
  cv::Mat map = Map();
  Mark(map, {{150, 100}, {120, 10}, 30}, 0.9f);
  const std::vector<cv::RotatedRect> boxes =
      TesseractEngine::BoxesFromProbability(map, {}, 0.5f, 0.5f);
  ASSERT_EQ(boxes.size(), 1u);
  const cv::RotatedRect &box = boxes[0];
  EXPECT_NEAR(box.center.x, 75, 1);
  EXPECT_NEAR(box.center.y, 50, 1);
  const float length = std::max(box.size.width, box.size.height);
  const float thickness = std::min(box.size.width, box.size.height);
  // 121 x 11 marked: grown by 121 x 11 x 1.6 / 264 = 8.1 on each side, then halved.
  EXPECT_NEAR(length, (121 + 16.1) / 2, 1.5);
  EXPECT_NEAR(thickness, (11 + 16.1) / 2, 1.5);
  const float angle = std::fmod(box.angle + 180, 90.0f);
  EXPECT_NEAR(std::min(angle, 90 - angle), 30, 2);
}

// Faint blobs, and specks thinner than a few pixels, are no text.
TEST(TextDetectorTest, FaintAndThinBlobsAreDropped) {
  cv::Mat map = Map();
  Mark(map, {{80, 50}, {100, 12}, 0}, 0.4f);
  Mark(map, {{200, 150}, {60, 2}, 0}, 0.95f);
  EXPECT_TRUE(TesseractEngine::BoxesFromProbability(map, {}, 1, 1).empty());
}

} // namespace
