#include "LineDetection.h"

#include "EngineTuning.h"
#include "LineImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace TesseractEngine {
namespace {

bool Overlaps(const cv::RotatedRect &a, const cv::RotatedRect &b) {
  std::vector<cv::Point2f> common;
  return cv::rotatedRectangleIntersection(a, b, common) != cv::INTERSECT_NONE;
}

} // namespace

std::vector<cv::RotatedRect> DetectLines(const Look &look, const cv::Mat &bgr) {
  std::vector<cv::RotatedRect> boxes = DetectBoxes(look, bgr);
  while (JoinTwoStackedCharacters(boxes)) {
  }
  return boxes;
}

std::vector<cv::RotatedRect> DetectBoxes(const Look &look, const cv::Mat &bgr) {
  std::vector<cv::RotatedRect> boxes = look(bgr);
  cv::Mat grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  if (cv::mean(grey)[0] >= kDarkGround) {
    return boxes;
  }
  cv::Mat view;
  cv::cvtColor(InkOnWhite(bgr), view, cv::COLOR_GRAY2BGR);
  const std::size_t found = boxes.size();
  for (const cv::RotatedRect &box : look(view)) {
    if (std::none_of(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(found),
                     [&](const cv::RotatedRect &seen) { return Overlaps(box, seen); })) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

bool ShortOfALine(const cv::RotatedRect &box) {
  const float length = std::max(box.size.width, box.size.height);
  const float thickness = std::max(1.0f, std::min(box.size.width, box.size.height));
  return length < kLineAspect * thickness;
}

bool JoinTwoStackedCharacters(std::vector<cv::RotatedRect> &boxes) {
  const auto character = [](const cv::RotatedRect &box) {
    const float axis = std::abs(LongAxis(box));
    return ShortOfALine(box) && (axis < kStackedUpright || axis > 90 - kStackedUpright);
  };
  for (cv::RotatedRect &top : boxes) {
    for (auto below = boxes.begin(); below != boxes.end(); ++below) {
      if (&*below == &top || !character(top) || !character(*below)) {
        continue;
      }
      const cv::Rect2f upper = top.boundingRect2f();
      const cv::Rect2f lower = below->boundingRect2f();
      const float width = std::max(upper.width, lower.width);
      const float middles = std::abs((upper.x + upper.width / 2) - (lower.x + lower.width / 2));
      if (upper.y < lower.y && lower.y < upper.y + upper.height &&
          upper.y + upper.height < lower.y + lower.height && middles < kStackedMiddles * width &&
          std::min(upper.width, lower.width) > kStackedWidths * width) {
        const cv::Rect2f both = upper | lower;
        top = cv::RotatedRect({both.x + both.width / 2, both.y + both.height / 2}, both.size(), 0);
        boxes.erase(below);
        return true;
      }
    }
  }
  return false;
}

} // namespace TesseractEngine
