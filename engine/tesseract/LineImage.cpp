#include "LineImage.h"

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
  place.along = {std::cos(radians), -std::sin(radians)};
  const float turned = std::fmod(std::abs(degrees), 180.0f);
  const bool across = turned > 45 && turned < 135;
  place.length = across ? thickness : length;
  place.thickness = across ? length : thickness;
  return place;
}

cv::Point2f LineImage::ToPicture(cv::Point2f point) const {
  const double *m = toPicture.ptr<double>();
  return {static_cast<float>(m[0] * point.x + m[1] * point.y + m[2]),
          static_cast<float>(m[3] * point.x + m[4] * point.y + m[5])};
}

LineImage CutLine(const cv::Mat &bgr, const LinePlace &place, float scale, float margin) {
  LineImage cut;
  cut.scale = scale;
  const float length = place.length + 2 * margin;
  const float thickness = place.thickness + 2 * margin;
  const int width = std::max(1, static_cast<int>(std::lround(length * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(thickness * scale)));
  const cv::Point2f down = place.Down();
  // Cut pixel (u, v) lies at centre + (u - width/2)/scale along + (v - height/2)/scale down.
  const cv::Point2f origin = place.centre -
                             place.along * (static_cast<float>(width) / (2 * scale)) -
                             down * (static_cast<float>(height) / (2 * scale));
  cut.toPicture = (cv::Mat_<double>(2, 3) << place.along.x / scale, down.x / scale, origin.x,
                   place.along.y / scale, down.y / scale, origin.y);
  cv::warpAffine(bgr, cut.bgr, cut.toPicture, cv::Size(width, height),
                 cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  return cut;
}

ReadingCut CutToRead(const cv::Mat &bgr, const LinePlace &place, bool column) {
  const float size = column ? place.length : place.thickness;
  const float scale = std::clamp(kCutThickness / std::max(size, 1.0f), 0.5f, 4.0f);
  const float margin = std::max(2.0f, 0.1f * size);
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
  std::vector<float> values(distance.begin<float>(), distance.end<float>());
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 99 / 100);
  std::nth_element(values.begin(), at, values.end());
  const float strongest = std::max(*at, 24.0f); // a ground without ink stays white
  cv::Mat grey;
  distance.convertTo(grey, CV_8U, -255.0 / strongest, 255);
  return grey;
}

} // namespace TesseractEngine

namespace TesseractEngine {
namespace {

// A pixel is on a thin line when it differs this much (largest channel
// difference) from the pixels a little way off on both sides, which match.
constexpr int kLineContrast = 40;
// Level rules are longer than this, in picture pixels: screen text is 10 to
// 20 pixels high, and the level strokes of a row of kanji, bridged, seldom
// run this far.
constexpr int kRuleLength = 60;
// Only rules this long are followed through text: grid, centre and leader
// lines run on past it, strokes of text do not.
constexpr int kFollowedRule = 100;
// Gaps of dash-dot lines bridged, in picture pixels.
constexpr int kRuleGap = 4;

int Difference(const cv::Vec3b &a, const cv::Vec3b &b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Strokes crossing a rule are this wide at most, in picture pixels.
constexpr int kCrossing = 6;

// Follows a rule found at (from, y) in direction step (1 right, -1 left)
// through text: where the rule's colour goes on with the ground on either
// side of it, it is painted over; where a stroke runs across it, it stays.
void FollowRule(const cv::Mat &original, cv::Mat &bgr, int y, int from, int step,
                const cv::Vec3b &ground) {
  if (y < 2 || y + 2 >= bgr.rows) {
    return;
  }
  const cv::Vec3b rule = original.at<cv::Vec3b>(y, from);
  int missed = 0;
  for (int x = from + step; x >= 0 && x < bgr.cols && missed <= kCrossing; x += step) {
    if (Difference(original.at<cv::Vec3b>(y, x), rule) >= kLineContrast) {
      ++missed;
      continue;
    }
    missed = 0;
    const bool groundAbove = Difference(original.at<cv::Vec3b>(y - 2, x), ground) < kLineContrast;
    const bool groundBelow = Difference(original.at<cv::Vec3b>(y + 2, x), ground) < kLineContrast;
    if (groundAbove || groundBelow) {
      bgr.at<cv::Vec3b>(y, x) =
          groundAbove ? original.at<cv::Vec3b>(y - 2, x) : original.at<cv::Vec3b>(y + 2, x);
    }
  }
}

// Level rules only; upright ones go through the transposed picture. Rules
// shorter than length are left, and rules are followed through text only when
// follow is set.
void EraseLevelRules(cv::Mat &bgr, int length, bool follow) {
  cv::Mat lineLike = cv::Mat::zeros(bgr.size(), CV_8U);
  cv::Mat ground(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      const cv::Vec3b pixel = bgr.at<cv::Vec3b>(y, x);
      for (const int off : {2, 3}) {
        if (y - off < 0 || y + off >= bgr.rows) {
          continue;
        }
        const cv::Vec3b above = bgr.at<cv::Vec3b>(y - off, x);
        const cv::Vec3b below = bgr.at<cv::Vec3b>(y + off, x);
        if (Difference(pixel, above) > kLineContrast && Difference(pixel, below) > kLineContrast &&
            Difference(above, below) < kLineContrast / 2) {
          lineLike.at<uchar>(y, x) = 255;
          ground.at<cv::Vec3b>(y, x) = above;
          break;
        }
      }
    }
  }
  cv::Mat rules;
  cv::morphologyEx(lineLike, rules, cv::MORPH_CLOSE,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kRuleGap + 1, 1)));
  cv::morphologyEx(rules, rules, cv::MORPH_OPEN,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(length, 1)));
  const cv::Mat original = bgr.clone();
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      if (rules.at<uchar>(y, x) != 0 && lineLike.at<uchar>(y, x) != 0) {
        bgr.at<cv::Vec3b>(y, x) = ground.at<cv::Vec3b>(y, x);
      }
    }
    if (!follow) {
      continue;
    }
    // Through text, the rule is not line-like where strokes touch it: it is
    // followed on from where it was found, past strokes of any colour.
    const uchar *row = rules.ptr<uchar>(y);
    for (int x = 0; x < bgr.cols; ++x) {
      if (row[x] == 0 || (x > 0 && row[x - 1] != 0)) {
        continue;
      }
      int end = x;
      while (end + 1 < bgr.cols && row[end + 1] != 0) {
        ++end;
      }
      if (end - x + 1 >= kFollowedRule) {
        FollowRule(original, bgr, y, x, -1, ground.at<cv::Vec3b>(y, x));
        FollowRule(original, bgr, y, end, 1, ground.at<cv::Vec3b>(y, end));
      }
      x = end;
    }
  }
}

} // namespace

void EraseRules(cv::Mat &bgr) {
  EraseLevelRules(bgr, kRuleLength, true);
  // A column of Japanese lines up the upright strokes of its characters, so
  // upright rules must be longer, and are not followed through text.
  cv::Mat turned;
  cv::transpose(bgr, turned);
  EraseLevelRules(turned, 2 * kRuleLength, false);
  cv::transpose(turned, bgr);
}

} // namespace TesseractEngine
