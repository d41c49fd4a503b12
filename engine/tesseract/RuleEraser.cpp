#include "RuleEraser.h"

#include "EngineTuning.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace TesseractEngine {
namespace {

// The largest difference of a channel: a pixel is on a thin line when it
// differs by kLineContrast from the pixels a little way off on both sides,
// which match.
int Difference(const cv::Vec3b &a, const cv::Vec3b &b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Follows a rule found at (from, y) in direction step (1 right, -1 left)
// through text: where the rule's colour goes on with the ground on either
// side of it, it is painted over; where a stroke runs across it, it stays.
void FollowRule(const cv::Mat &original, cv::Mat &bgr, int y, int from, int step,
                const cv::Vec3b &ground) {
  if (y < kLineSideNear || y + kLineSideNear >= bgr.rows) {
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
    const cv::Vec3b above = original.at<cv::Vec3b>(y - kLineSideNear, x);
    const cv::Vec3b below = original.at<cv::Vec3b>(y + kLineSideNear, x);
    const bool groundAbove = Difference(above, ground) < kLineContrast;
    const bool groundBelow = Difference(below, ground) < kLineContrast;
    if (groundAbove || groundBelow) {
      bgr.at<cv::Vec3b>(y, x) = groundAbove ? above : below;
    }
  }
}

// Level rules only; upright ones go through the transposed picture. Rules
// shorter than length are left, and rules are followed through text only when
// follow is set.
void EraseLevelRules(cv::Mat &bgr, int length, bool follow) {
  cv::Mat lineLike = cv::Mat::zeros(bgr.size(), CV_8U);
  cv::Mat ground = cv::Mat::zeros(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      const cv::Vec3b pixel = bgr.at<cv::Vec3b>(y, x);
      for (const int off : {kLineSideNear, kLineSideFar}) {
        if (y - off < 0 || y + off >= bgr.rows) {
          continue;
        }
        const cv::Vec3b above = bgr.at<cv::Vec3b>(y - off, x);
        const cv::Vec3b below = bgr.at<cv::Vec3b>(y + off, x);
        if (Difference(pixel, above) > kLineContrast && Difference(pixel, below) > kLineContrast &&
            Difference(above, below) < kSidesMatch) {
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
        // The ground is known where the rule was found line-like; the run's
        // ends may be a bridged gap or the picture's edge.
        const uchar *found = lineLike.ptr<uchar>(y);
        int first = x;
        while (first < end && found[first] == 0) {
          ++first;
        }
        int last = end;
        while (last > x && found[last] == 0) {
          --last;
        }
        FollowRule(original, bgr, y, x, -1, ground.at<cv::Vec3b>(y, first));
        FollowRule(original, bgr, y, end, 1, ground.at<cv::Vec3b>(y, last));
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
  EraseLevelRules(turned, kUprightRuleLength, false);
  cv::transpose(turned, bgr);
}

} // namespace TesseractEngine
