// Finds the text on a picture with the PP-OCR text detector (DB): a network
// that marks every pixel with the probability of lying on text, whose blobs
// become the boxes of words and lines at any angle.
#pragma once

#include "EngineTuning.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <filesystem>
#include <vector>

namespace TesseractEngine {

struct DetectorSettings {
  float scale = kDetectorScale;
  int longestSide = kDetectorLongestSide; // the enlarged picture's longest side at most
  float pixelThreshold = kDetectorPixelThreshold;
  float boxThreshold = kDetectorBoxThreshold; // mean probability inside a box
  float unclipRatio = kDetectorUnclipRatio;
  float minSide = kDetectorMinSide; // in probability-map pixels
};

// What the network is given for a picture at a scale.
struct DetectorInput {
  cv::Size scaled;    // the picture's size at the scale, each side a multiple of the stride
  cv::Mat resized;    // the picture at that size
  cv::Mat normalised; // as the network takes it: RGB, normalised, padded
};

// The boxes of a probability map, each grown back from the shrunk core the
// network marks to the whole line, in the map's pixels times scaleX, scaleY.
std::vector<cv::RotatedRect> BoxesFromProbability(const cv::Mat &probability,
                                                  const DetectorSettings &settings, float scaleX,
                                                  float scaleY);

class TextDetector {
public:
  // Throws ModelError when the model cannot be read.
  explicit TextDetector(const std::filesystem::path &model, DetectorSettings settings = {});

  // bgr: 8-bit, three channels. Boxes in picture pixels. A picture larger than
  // the input at its own size is looked at in tiles (DetectorTiles.h).
  std::vector<cv::RotatedRect> Detect(const cv::Mat &bgr);

  // The stages of one look, apart, to compare builds stage by stage: the
  // network's input for bgr at a scale, and its probability map of the
  // scaled picture.
  static DetectorInput Input(const cv::Mat &bgr, float scale);
  cv::Mat Probability(const DetectorInput &input);

private:
  // One look at the whole of bgr at a scale; boxes in bgr's pixels.
  std::vector<cv::RotatedRect> Look(const cv::Mat &bgr, float scale);

  DetectorSettings settings_;
  // One network for every size: fed a new size, it sets itself up again and
  // drops the buffers of the size before, so that it holds one size's at a
  // time. (Its converted model leaves OpenCV nothing to fuse into a layer
  // twice; see convert_models.py.)
  cv::dnn::Net net_;
};

} // namespace TesseractEngine
