#include "DirectionClassifier.h"

#include "ModelError.h"
#include "ModelFile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TesseractEngine {
namespace {

// The only input size the converted model takes.
constexpr int kHeight = 48;
constexpr int kWidth = 192;

} // namespace

DirectionClassifier::DirectionClassifier(const std::filesystem::path &model) {
  const std::vector<char> bytes = ReadModelFile(model, "direction classifier");
  try {
    net_ = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
  } catch (const cv::Exception &error) {
    throw ModelError("Cannot load the direction classifier " + model.string() + ": " +
                     error.what());
  }
  if (net_.empty()) {
    throw ModelError("Cannot load the direction classifier " + model.string());
  }
  net_.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net_.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
}

float DirectionClassifier::UpsideDown(const cv::Mat &bgr) {
  if (bgr.empty()) {
    return 0;
  }
  // Scaled to the network's height, the width following up to the network's;
  // the rest stays zero, as the network was trained.
  const double ratio = static_cast<double>(bgr.cols) / bgr.rows;
  const int width = std::clamp(static_cast<int>(std::ceil(kHeight * ratio)), 1, kWidth);
  cv::Mat resized;
  cv::resize(bgr, resized, cv::Size(width, kHeight));
  resized.convertTo(resized, CV_32FC3, 2.0 / 255, -1.0);
  cv::Mat input = cv::Mat::zeros(kHeight, kWidth, CV_32FC3);
  resized.copyTo(input(cv::Rect(0, 0, width, kHeight)));
  net_.setInput(cv::dnn::blobFromImage(input));
  const cv::Mat output = net_.forward();
  return output.ptr<float>()[1];
}

} // namespace TesseractEngine
