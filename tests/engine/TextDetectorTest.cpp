// Boxes from the detector's probability map, and the detector on pictures of many sizes.
#include "TextDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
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

// The detector's network lies beside the engine library; scripts/models.sh
// fetches and converts it.
const std::filesystem::path kDetectorModel =
    std::filesystem::path(TESSERACT_ENGINE_LIBRARY).parent_path() / "ch_PP-OCRv4_det_infer.onnx";

// Dark words on a light ground, a few lines of them, filling a picture of the size.
cv::Mat Words(cv::Size size) {
  cv::Mat picture(size, CV_8UC3, cv::Scalar(235, 240, 245));
  const char *words[] = {"Drawing A-102", "Scale 1:50", "PUMP ROOM", "Rev. 3"};
  int line = 0;
  for (int y = 30; y < size.height; y += 40, ++line) {
    cv::putText(picture, words[line % 4], {10 + 7 * line, y}, cv::FONT_HERSHEY_SIMPLEX, 0.6,
                cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
  }
  return picture;
}

// One detector kept for pictures of many sizes, as the engine keeps it, must
// find what a detector made for each picture alone finds: a network reused
// for a second size once answered zeros. Growing and shrinking sizes, and a
// size seen before.
TEST(TextDetectorTest, OneDetectorServesEverySize) {
  if (!std::filesystem::exists(kDetectorModel)) {
    GTEST_SKIP() << kDetectorModel << " is missing; scripts/models.sh fetches and converts it";
  }
  TesseractEngine::TextDetector kept(kDetectorModel);
  const cv::Size sizes[] = {{300, 120}, {640, 360}, {200, 90}, {720, 300}, {300, 120}, {260, 500}};
  for (const cv::Size &size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const cv::Mat picture = Words(size);
    const std::vector<cv::RotatedRect> alone =
        TesseractEngine::TextDetector(kDetectorModel).Detect(picture);
    const std::vector<cv::RotatedRect> found = kept.Detect(picture);
    ASSERT_FALSE(alone.empty());
    ASSERT_EQ(found.size(), alone.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].center, alone[i].center);
      EXPECT_EQ(found[i].size, alone[i].size);
      EXPECT_EQ(found[i].angle, alone[i].angle);
    }
  }
}

} // namespace
