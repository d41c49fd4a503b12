#include "TextDetector.h"

#include "DetectorTiles.h"
#include "ModelError.h"
#include "ModelFile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace TesseractEngine {
namespace {

// The network's strides need both sides a multiple of this.
constexpr int kStride = 32;
// The network's input: RGB, each channel less ImageNet's mean, over its deviation.
const cv::Scalar kMean(0.485, 0.456, 0.406);
const cv::Scalar kDeviation(0.229, 0.224, 0.225);

// Pictures are padded up to a multiple of a step, small snips further: short
// columns are found better with room around them.
int PaddedSide(int side) {
  return std::max(kDetectorSmallestSide,
                  (side + kDetectorSizeStep - 1) / kDetectorSizeStep * kDetectorSizeStep);
}

cv::dnn::Net ReadNet(const std::vector<char> &model) {
  cv::dnn::Net net;
  try {
    net = cv::dnn::readNetFromONNX(model.data(), model.size());
  } catch (const cv::Exception &error) {
    throw ModelError(std::string("Cannot load the text detector: ") + error.what());
  }
  if (net.empty()) {
    throw ModelError("Cannot load the text detector");
  }
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  return net;
}

// Mean probability inside the box's polygon.
float BoxScore(const cv::Mat &probability, const cv::RotatedRect &box) {
  cv::Point2f corners[4];
  box.points(corners);
  const cv::Rect bounds = cv::boundingRect(std::vector<cv::Point2f>(corners, corners + 4)) &
                          cv::Rect(0, 0, probability.cols, probability.rows);
  if (bounds.empty()) {
    return 0;
  }
  cv::Mat mask = cv::Mat::zeros(bounds.size(), CV_8U);
  std::vector<cv::Point> polygon;
  for (const cv::Point2f &corner : corners) {
    polygon.emplace_back(static_cast<int>(std::lround(corner.x)) - bounds.x,
                         static_cast<int>(std::lround(corner.y)) - bounds.y);
  }
  cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(1));
  return static_cast<float>(cv::mean(probability(bounds), mask)[0]);
}

} // namespace

std::vector<cv::RotatedRect> BoxesFromProbability(const cv::Mat &probability,
                                                  const DetectorSettings &settings, float scaleX,
                                                  float scaleY) {
  cv::Mat text;
  cv::threshold(probability, text, settings.pixelThreshold, 255, cv::THRESH_BINARY);
  text.convertTo(text, CV_8U);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(text, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  std::vector<cv::RotatedRect> boxes;
  for (const std::vector<cv::Point> &contour : contours) {
    cv::RotatedRect box = cv::minAreaRect(contour);
    if (std::min(box.size.width, box.size.height) < settings.minSide ||
        BoxScore(probability, box) < settings.boxThreshold) {
      continue;
    }
    // The network marks the line shrunk by area * (1 - 0.4^2) / perimeter on
    // every side; growing a rectangle by area * ratio / perimeter undoes that.
    const float area = box.size.area();
    const float perimeter = 2 * (box.size.width + box.size.height);
    const float grow = area * settings.unclipRatio / perimeter;
    box.size.width += 2 * grow;
    box.size.height += 2 * grow;
    if (std::min(box.size.width, box.size.height) < settings.minSide + kDetectorGrownSide) {
      continue;
    }
    // Map pixels to picture pixels; the scales differ only by rounding, so the
    // angle stays.
    box.center.x *= scaleX;
    box.center.y *= scaleY;
    const float angle = box.angle * static_cast<float>(CV_PI) / 180;
    const float along = std::hypot(std::cos(angle) * scaleX, std::sin(angle) * scaleY);
    const float across = std::hypot(std::sin(angle) * scaleX, std::cos(angle) * scaleY);
    box.size.width *= along;
    box.size.height *= across;
    boxes.push_back(box);
  }
  return boxes;
}

TextDetector::TextDetector(const std::filesystem::path &model, DetectorSettings settings)
    : settings_(settings) {
  net_ = ReadNet(ReadModelFile(model, "text detector"));
}

std::vector<cv::RotatedRect> TextDetector::Detect(const cv::Mat &bgr) {
  if (bgr.empty()) {
    return {};
  }
  const float longest = static_cast<float>(std::max(bgr.cols, bgr.rows));
  const float side = static_cast<float>(settings_.longestSide);
  if (longest * settings_.scale <= side) {
    return Look(bgr, settings_.scale);
  }
  if (longest * kTileScale <= side) {
    return Look(bgr, side / longest);
  }
  // The tiles all have one size, so that the network keeps its buffers from
  // one tile to the next; each tile runs on OpenCV's threads.
  const int tileSide = static_cast<int>(side / kTileScale);
  std::vector<TileBoxes> tiles;
  for (const cv::Rect &tile :
       DetectorTiles(bgr.size(), tileSide, kTileOverlap, kDetectorSizeStep)) {
    TileBoxes &found = tiles.emplace_back(TileBoxes{tile, Look(bgr(tile), kTileScale)});
    for (cv::RotatedRect &box : found.boxes) {
      box.center += cv::Point2f(static_cast<float>(tile.x), static_cast<float>(tile.y));
    }
  }
  return MergeTileBoxes(tiles);
}

DetectorInput TextDetector::Input(const cv::Mat &bgr, float scale) {
  const auto Side = [&](int side) {
    return std::max(kStride,
                    static_cast<int>(std::lround(static_cast<float>(side) * scale / kStride)) *
                        kStride);
  };
  DetectorInput input;
  input.scaled = cv::Size(Side(bgr.cols), Side(bgr.rows));
  cv::resize(bgr, input.resized, input.scaled, 0, 0, cv::INTER_LINEAR);
  cv::cvtColor(input.resized, input.normalised, cv::COLOR_BGR2RGB);
  input.normalised.convertTo(input.normalised, CV_32FC3, 1.0 / 255);
  cv::subtract(input.normalised, kMean, input.normalised);
  cv::divide(input.normalised, kDeviation, input.normalised);
  // Padding is zero after normalising: the mean colour, which holds no text.
  const cv::Size padded(PaddedSide(input.scaled.width), PaddedSide(input.scaled.height));
  cv::copyMakeBorder(input.normalised, input.normalised, 0, padded.height - input.scaled.height, 0,
                     padded.width - input.scaled.width, cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return input;
}

cv::Mat TextDetector::Probability(const DetectorInput &input) {
  net_.setInput(cv::dnn::blobFromImage(input.normalised));
  const cv::Mat output = net_.forward();
  // 1 x 1 x H x W: the probability map of the padded picture.
  const cv::Mat map(output.size[2], output.size[3], CV_32F,
                    const_cast<float *>(output.ptr<float>()));
  return map(cv::Rect(0, 0, input.scaled.width, input.scaled.height)).clone();
}

std::vector<cv::RotatedRect> TextDetector::Look(const cv::Mat &bgr, float scale) {
  const DetectorInput input = Input(bgr, scale);
  return BoxesFromProbability(Probability(input), settings_,
                              static_cast<float>(bgr.cols) / static_cast<float>(input.scaled.width),
                              static_cast<float>(bgr.rows) /
                                  static_cast<float>(input.scaled.height));
}

} // namespace TesseractEngine
