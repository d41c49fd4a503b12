/*
 * Converts between a box on the picture and an upright cut of it. A box becomes a place with a
 * reading direction, the place becomes an affine matrix from cut pixels to picture pixels, and
 * that one matrix serves both to sample the cut and to carry points back. The cut's colours are
 * then reduced to grey by their distance from the ground colour.
 */
#include "LineImage.h"

#include "EngineTuning.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TesseractEngine {

std::array<cv::Point2f, 4> LinePlace::Corners() const {
  const cv::Point2f halfAlong = along * (length / 2);
  const cv::Point2f halfDown = Down() * (thickness / 2);
  return {centre - halfAlong - halfDown, centre + halfAlong - halfDown,
          centre + halfAlong + halfDown, centre - halfAlong + halfDown};
}

float LongAxis(const cv::RotatedRect &box) {
  // OpenCV's width runs along the box's angle, clockwise on screen.
  float axis = -(box.angle + (box.size.width >= box.size.height ? 0.0f : 90.0f));
  // Folding leaves 90 and never -90, so an upright box has one answer, reading upwards.
  while (axis <= -90) {
    axis += 180;
  }
  while (axis > 90) {
    axis -= 180;
  }
  return axis;
}

LinePlace PlaceReading(const cv::RotatedRect &box, float degrees) {
  const bool wide = box.size.width >= box.size.height;
  const float length = wide ? box.size.width : box.size.height;
  const float thickness = wide ? box.size.height : box.size.width;
  const float radians = (LongAxis(box) + degrees) * static_cast<float>(CV_PI) / 180;
  LinePlace place;
  place.centre = box.center;
  // The sine is negated because y grows downwards on the picture: 90 degrees gives (0, -1), which
  // is up.
  place.along = {std::cos(radians), -std::sin(radians)};
  // A quarter turn swaps length and thickness, a half turn does not: 270 leaves 90 and swaps, 180
  // leaves 0.
  const float turned = std::fmod(std::abs(degrees), 180.0f);
  const bool across = turned > 45 && turned < 135;
  place.length = across ? thickness : length;
  place.thickness = across ? length : thickness;
  return place;
}

cv::Point2f LineImage::ToPicture(cv::Point2f point) const {
  // Needs the matrix CutLine fills in, read as six doubles row by row.
  const double *m = toPicture.ptr<double>();
  return {static_cast<float>(m[0] * point.x + m[1] * point.y + m[2]),
          static_cast<float>(m[3] * point.x + m[4] * point.y + m[5])};
}

LineImage CutLine(const cv::Mat &bgr, const LinePlace &place, float scale, float margin) {
  LineImage cut;
  cut.scale = scale;
  const float length = place.length + 2 * margin;
  const float thickness = place.thickness + 2 * margin;
  // Rounding may change the size slightly; the origin is worked out from the rounded size, so the
  // place's centre stays in the middle of the cut. At least one pixel remains either way.
  const int width = std::max(1, static_cast<int>(std::lround(length * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(thickness * scale)));
  const cv::Point2f down = place.Down();
  // Cut pixel (u, v) lies at centre + (u - width/2)/scale along + (v - height/2)/scale down.
  const cv::Point2f origin = place.centre -
                             place.along * (static_cast<float>(width) / (2 * scale)) -
                             down * (static_cast<float>(height) / (2 * scale));
  cut.toPicture = (cv::Mat_<double>(2, 3) << place.along.x / scale, down.x / scale, origin.x,
                   place.along.y / scale, down.y / scale, origin.y);
  // WARP_INVERSE_MAP says the matrix already leads from cut to picture; without it OpenCV would
  // invert it first.
  cv::warpAffine(bgr, cut.bgr, cut.toPicture, cv::Size(width, height),
                 cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  return cut;
}

ReadingCut CutToRead(const cv::Mat &bgr, const LinePlace &place, bool column) {
  const float size = column ? place.length : place.thickness;
  // The floor of one pixel avoids dividing by zero for an empty box, and the clamp limits how far
  // a cut is enlarged or shrunk.
  const float scale = std::clamp(kCutThickness / std::max(size, 1.0f), kCutScaleMin, kCutScaleMax);
  const float margin = std::max(kCutMinMargin, kCutMargin * size);
  ReadingCut reading;
  reading.cut = CutLine(bgr, place, scale, margin);
  reading.grey = InkOnWhite(reading.cut.bgr);
  return reading;
}

cv::Mat InkOnWhite(const cv::Mat &bgr) {
  // The border's median colour is the ground: a line's box leaves a margin of
  // it all round, while a rule crossing the border takes only a few pixels.
  std::vector<cv::Vec3b> border;
  for (int x = 0; x < bgr.cols; ++x) {
    border.push_back(bgr.at<cv::Vec3b>(0, x));
    border.push_back(bgr.at<cv::Vec3b>(bgr.rows - 1, x));
  }
  // The first and last rows are left out because their corner pixels were taken above. The picture
  // must have at least one pixel.
  for (int y = 1; y + 1 < bgr.rows; ++y) {
    border.push_back(bgr.at<cv::Vec3b>(y, 0));
    border.push_back(bgr.at<cv::Vec3b>(y, bgr.cols - 1));
  }
  cv::Vec3f ground;
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<uchar> values;
    values.reserve(border.size());
    for (const cv::Vec3b &pixel : border) {
      values.push_back(pixel[channel]);
    }
    // Each channel's median is taken separately, so the ground may be a mix that no single border
    // pixel has.
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    ground[channel] = values[values.size() / 2];
  }
  cv::Mat distance(bgr.size(), CV_32F);
  for (int y = 0; y < bgr.rows; ++y) {
    const cv::Vec3b *in = bgr.ptr<cv::Vec3b>(y);
    float *out = distance.ptr<float>(y);
    for (int x = 0; x < bgr.cols; ++x) {
      const float b = in[x][0] - ground[0];
      const float g = in[x][1] - ground[1];
      const float r = in[x][2] - ground[2];
      out[x] = std::sqrt(b * b + g * g + r * r);
    }
  }
  // A copy, since nth_element reorders its values and the distances must keep their places.
  std::vector<float> values(distance.begin<float>(), distance.end<float>());
  const auto at =
      values.begin() + static_cast<std::ptrdiff_t>(values.size() * kInkPercentile / 100);
  std::nth_element(values.begin(), at, values.end());
  // The floor keeps a nearly blank cut from having its faint noise stretched to black, and the
  // division below from meeting zero.
  const float strongest = std::max(*at, kLeastInk);
  cv::Mat grey;
  // With strongest at 100, a distance of 40 becomes 255 - 102 = 153, and one of 120 saturates at
  // 0.
  distance.convertTo(grey, CV_8U, -255.0 / strongest, 255);
  return grey;
}

} // namespace TesseractEngine
