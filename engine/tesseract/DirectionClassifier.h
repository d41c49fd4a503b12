// Tells a line that reads left to right from one turned upside down, with the
// PP-OCR direction classifier. Turned digits read about as surely either way
// round ("600" and "009"), so the recogniser's confidence cannot tell them.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <filesystem>

namespace TesseractEngine {

class DirectionClassifier {
public:
  // Throws ModelError when the model cannot be read.
  explicit DirectionClassifier(const std::filesystem::path &model);

  // bgr: a line cut out to read left to right, 8-bit, three channels. The
  // probability that it is upside down, 0 to 1.
  float UpsideDown(const cv::Mat &bgr);

private:
  cv::dnn::Net net_;
};

} // namespace TesseractEngine
