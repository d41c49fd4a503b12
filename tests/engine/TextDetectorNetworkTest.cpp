// The detector's network on pictures of many sizes.
#include "TextDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The detector's network lies with the engine's models (beside the library, or
// in the models folder beside it); scripts/models.sh fetches and converts it.
const std::filesystem::path kDetectorModel =
    std::filesystem::path(ENGINE_MODELS) / "ch_PP-OCRv4_det_infer.onnx";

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
