/*
 * Merges the detector's boxes in place until no pair is left to merge. Each join pass changes at
 * most one pair in the shared vector and returns true, so the caller starts again with fresh
 * iterators and the merged box can take part in further joins. Stacked characters are judged by
 * geometry alone. Words of a line first pass cheap tests in the line's own frame; then the pixels
 * under and between both boxes are cut out and their ink is compared.
 */
#include "LineDetection.h"

#include "EngineTuning.h"
#include "InkBounds.h"
#include "LineImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TesseractEngine {
namespace {

// Partial overlap and full containment both count; OpenCV's call needs somewhere to put the common
// points, which go unused here.
bool Overlaps(const cv::RotatedRect &a, const cv::RotatedRect &b) {
  std::vector<cv::Point2f> common;
  return cv::rotatedRectangleIntersection(a, b, common) != cv::INTERSECT_NONE;
}

// A box in the frame of a line: its extent along the line's axis and across
// it, from the line's middle.
struct Extent {
  float alongFrom, alongTo, acrossFrom, acrossTo;
};

// Projects the four corners on the line's two axes and keeps the extremes. Starting from reversed
// infinities lets the first corner set all four bounds.
Extent InFrame(const cv::RotatedRect &box, const LinePlace &line) {
  cv::Point2f corners[4];
  box.points(corners);
  const float far = std::numeric_limits<float>::infinity();
  Extent extent{far, -far, far, -far};
  for (const cv::Point2f &corner : corners) {
    const cv::Point2f offset = corner - line.centre;
    const float along = offset.dot(line.along);
    const float across = offset.dot(line.Down());
    extent = {std::min(extent.alongFrom, along), std::max(extent.alongTo, along),
              std::min(extent.acrossFrom, across), std::max(extent.acrossTo, across)};
  }
  return extent;
}

// The rows of the cut's text between columns from and to (rules running
// along the cut left out): their main run, {-1, -1} when there is none.
std::pair<int, int> InkRows(const cv::Mat &ink, const std::vector<bool> &ruleRows, int from,
                            int to) {
  // Rule rows, and every row when from is not below to, keep a count of zero, so an empty column
  // range comes out as {-1, -1}.
  std::vector<int> rows(static_cast<std::size_t>(ink.rows));
  for (int y = 0; y < ink.rows; ++y) {
    if (!ruleRows[static_cast<std::size_t>(y)] && from < to) {
      rows[static_cast<std::size_t>(y)] = cv::countNonZero(ink.row(y).colRange(from, to));
    }
  }
  return MainRun(rows, kRowGap);
}

// Whether a column of the cut (dark ink on white) and the next hold a rule
// across the line: ink, faint or split between the two, in nearly every row
// from rowFrom to rowTo.
bool RuleAcross(const cv::Mat &grey, int x, int rowFrom, int rowTo) {
  // At the last column the pixel is paired with itself, so its darkness counts twice.
  const int next = std::min(x + 1, grey.cols - 1);
  int marked = 0;
  for (int y = rowFrom; y < rowTo; ++y) {
    // Adding both pixels finds a stroke that falls between two columns: grey 127 in each gives 510
    // - 254 = 256, as much as one fully black pixel beside a white one.
    const int darkness = 2 * 255 - grey.at<uchar>(y, x) - grey.at<uchar>(y, next);
    marked += darkness >= 255 - kFaintInk;
  }
  return static_cast<float>(marked) >= kWordRuleShare * static_cast<float>(rowTo - rowFrom);
}

// Whether the inks of a line and of a box beyond its end (from alongFrom to
// alongTo in the line's frame) read as words of one line: a clear gap of
// about a character between them with no rule across it, alike in height and
// on one centre line.
bool WordsOfOneLine(const cv::Mat &bgr, const LinePlace &line, float alongFrom, float alongTo) {
  const float from = std::min(-line.length / 2, alongFrom);
  const float to = std::max(line.length / 2, alongTo);
  LinePlace both = line;
  both.centre = line.centre + line.along * ((from + to) / 2);
  both.length = to - from;
  both.thickness = kWordCut * line.thickness;
  // Scale 1 and no margin keep one cut pixel per picture pixel, so a position along the line
  // becomes a column just by subtracting from: 60 turns into column 110.
  const cv::Mat grey = InkOnWhite(CutLine(bgr, both, 1, 0).bgr);
  const cv::Mat ink = grey < kInkThreshold;
  std::vector<bool> ruleRows(static_cast<std::size_t>(ink.rows));
  for (int y = 0; y < ink.rows; ++y) {
    ruleRows[static_cast<std::size_t>(y)] = static_cast<float>(cv::countNonZero(ink.row(y))) >
                                            kRuleShare * static_cast<float>(ink.cols);
  }
  const auto column = [&](float along) {
    // Clamping keeps the far end, which rounds to ink.cols, a valid index for the lookups below.
    return std::clamp(static_cast<int>(std::lround(along - from)), 0, ink.cols - 1);
  };
  // Text is ink in the rows of the line's own thickness; the gap is the clear
  // run where the two boxes meet, each grown about as far beyond its ink.
  const int bandFrom = ink.rows / 4;
  const int bandTo = ink.rows - ink.rows / 4;
  const int ruleReach = static_cast<int>(kWordRuleReach * line.thickness / 2);
  const int ruleFrom = std::max(0, ink.rows / 2 - ruleReach);
  const int ruleTo = std::min(ink.rows, ink.rows / 2 + ruleReach);
  std::vector<bool> rule(static_cast<std::size_t>(ink.cols));
  std::vector<bool> text(static_cast<std::size_t>(ink.cols));
  for (int x = 0; x < ink.cols; ++x) {
    rule[static_cast<std::size_t>(x)] = RuleAcross(grey, x, ruleFrom, ruleTo);
    // A rule column is never marked as text. It therefore does not end the clear gap, and the test
    // for rules within the gap can still find it.
    for (int y = bandFrom; y < bandTo && !rule[static_cast<std::size_t>(x)]; ++y) {
      if (ink.at<uchar>(y, x) != 0 && !ruleRows[static_cast<std::size_t>(y)]) {
        text[static_cast<std::size_t>(x)] = true;
        break;
      }
    }
  }
  // Tells whether the box lies past the end of the line or before its start; the facing and outer
  // ends of both are chosen by it.
  const bool after = alongFrom > 0;
  const int lineEnd = column(after ? line.length / 2 : -line.length / 2);
  const int wordStart = column(after ? alongFrom : alongTo);
  int meet = (lineEnd + wordStart) / 2;
  // Where the two boxes meet on a stroke, the nearest clear column.
  const int reach = static_cast<int>(kWordOffset * line.thickness);
  // Searches outwards one column at a time on both sides, the left first, for at most reach
  // columns. The loop ends as soon as meet has moved to a clear column.
  for (int step = 0; step <= reach && text[static_cast<std::size_t>(meet)]; ++step) {
    for (const int x : {meet - step, meet + step}) {
      if (x >= 0 && x < ink.cols && !text[static_cast<std::size_t>(x)]) {
        meet = x;
        break;
      }
    }
  }
  // The gap is half-open, [gapFrom, gapTo), and grows from meet until text or the edge of the cut
  // stops it on either side.
  int gapFrom = meet;
  int gapTo = meet;
  if (!text[static_cast<std::size_t>(meet)]) {
    while (gapFrom > 0 && !text[static_cast<std::size_t>(gapFrom - 1)]) {
      --gapFrom;
    }
    while (gapTo < ink.cols && !text[static_cast<std::size_t>(gapTo)]) {
      ++gapTo;
    }
  }
  if (std::any_of(rule.begin() + gapFrom, rule.begin() + gapTo, [](bool r) { return r; })) {
    return false;
  }
  // The ends that face away from each other bound the two inks, whichever box comes first; min and
  // max put them in column order.
  const int lineOuter = column(after ? -line.length / 2 : line.length / 2);
  const int wordOuter = column(after ? alongTo : alongFrom);
  const std::pair<int, int> first = InkRows(ink, ruleRows, std::min(lineOuter, wordOuter), gapFrom);
  const std::pair<int, int> second =
      InkRows(ink, ruleRows, gapTo, std::max(lineOuter, wordOuter) + 1);
  // One side without text leaves nothing to compare, so the pair is not joined.
  if (first.first < 0 || second.first < 0) {
    return false;
  }
  const float firstHeight = static_cast<float>(first.second - first.first + 1);
  const float secondHeight = static_cast<float>(second.second - second.first + 1);
  const float height = std::max(firstHeight, secondHeight);
  // Half the difference of the sums is the distance between the middles: rows 10 to 29 and 12 to
  // 31 give |39 - 43| / 2 = 2.
  const float middles = std::abs(static_cast<float>(first.first + first.second) -
                                 static_cast<float>(second.first + second.second)) /
                        2;
  // All three limits are measured against the taller ink, so the verdict does not depend on the
  // picture's resolution alone.
  return std::min(firstHeight, secondHeight) >= kWordHeights * height &&
         middles <= kWordMiddles * height &&
         static_cast<float>(gapTo - gapFrom) <= kWordGap * height;
}

} // namespace

std::vector<cv::RotatedRect> DetectLines(const Look &look, const cv::Mat &bgr) {
  std::vector<cv::RotatedRect> boxes = DetectBoxes(look, bgr);
  // Each true means one box fewer, so both loops come to an end.
  while (JoinTwoStackedCharacters(boxes)) {
  }
  while (JoinWordsOfALine(boxes, bgr)) {
  }
  return boxes;
}

std::vector<cv::RotatedRect> DetectBoxes(const Look &look, const cv::Mat &bgr) {
  std::vector<cv::RotatedRect> boxes = look(bgr);
  cv::Mat grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  // A picture light enough on average gets one look only.
  if (cv::mean(grey)[0] >= kDarkGround) {
    return boxes;
  }
  cv::Mat view;
  cv::cvtColor(InkOnWhite(bgr), view, cv::COLOR_GRAY2BGR);
  // The count is fixed before anything is added, so boxes of the second look are compared with the
  // first look's and not with each other.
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
  // The floor of one pixel keeps a box of zero thickness from making the limit zero.
  const float thickness = std::max(1.0f, std::min(box.size.width, box.size.height));
  return length < kLineAspect * thickness;
}

bool JoinTwoStackedCharacters(std::vector<cv::RotatedRect> &boxes) {
  const auto character = [](const cv::RotatedRect &box) {
    // The axis of an almost square box may come out near 0 or near 90 for the same upright
    // character, so both are accepted.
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
      // The lower box must start inside the upper one's height and end below it: 10 to 30 with 28
      // to 50 qualifies, while a start at 32 leaves a clear space and a box lying inside the other
      // is passed over.
      if (upper.y < lower.y && lower.y < upper.y + upper.height &&
          upper.y + upper.height < lower.y + lower.height && middles < kStackedMiddles * width &&
          std::min(upper.width, lower.width) > kStackedWidths * width) {
        const cv::Rect2f both = upper | lower;
        // The union is stored before the erase, which shifts later elements and would leave top
        // referring to another box.
        top = cv::RotatedRect({both.x + both.width / 2, both.y + both.height / 2}, both.size(), 0);
        boxes.erase(below);
        return true;
      }
    }
  }
  return false;
}

bool JoinWordsOfALine(std::vector<cv::RotatedRect> &boxes, const cv::Mat &bgr) {
  for (cv::RotatedRect &line : boxes) {
    if (ShortOfALine(line)) {
      continue;
    }
    const LinePlace place = PlaceReading(line, 0);
    for (auto word = boxes.begin(); word != boxes.end(); ++word) {
      if (&*word == &line) {
        continue;
      }
      if (!ShortOfALine(*word)) {
        // Axes wrap at 180 degrees: 89 and -89 differ by 178 but are only 2 apart. Short boxes
        // skip this test, as their long axis says little about direction.
        const float turn = std::abs(LongAxis(*word) - LongAxis(line));
        if (std::min(turn, 180 - turn) > kWordAngle ||
            std::max(word->size.width, word->size.height) > place.length) {
          continue;
        }
      }
      const Extent extent = InFrame(*word, place);
      const float thickness = (extent.acrossTo - extent.acrossFrom) / place.thickness;
      const float middle = (extent.alongFrom + extent.alongTo) / 2;
      const float gap =
          std::max(extent.alongFrom - place.length / 2, -place.length / 2 - extent.alongTo);
      // The word's middle must lie beyond the line's end. The pixel test stands last because it
      // cuts out and scans an image, which the cheaper tests often spare.
      if (std::abs(middle) <= place.length / 2 || gap > kWordReach * place.thickness ||
          thickness < kWordThickness || thickness > 1 / kWordThickness ||
          std::abs(extent.acrossFrom + extent.acrossTo) / 2 > kWordOffset * place.thickness ||
          !WordsOfOneLine(bgr, place, extent.alongFrom, extent.alongTo)) {
        continue;
      }
      // The joined box covers both extents in the line's frame, so it keeps the line's direction
      // even if the word is slightly turned.
      const float alongFrom = std::min(-place.length / 2, extent.alongFrom);
      const float alongTo = std::max(place.length / 2, extent.alongTo);
      const float acrossFrom = std::min(-place.thickness / 2, extent.acrossFrom);
      const float acrossTo = std::max(place.thickness / 2, extent.acrossTo);
      const cv::Point2f centre = place.centre + place.along * ((alongFrom + alongTo) / 2) +
                                 place.Down() * ((acrossFrom + acrossTo) / 2);
      // LongAxis counts counterclockwise and OpenCV's angle clockwise, hence the minus sign. The
      // line is overwritten before the erase, which may move it.
      line = cv::RotatedRect(centre, {alongTo - alongFrom, acrossTo - acrossFrom}, -LongAxis(line));
      boxes.erase(word);
      return true;
    }
  }
  return false;
}

} // namespace TesseractEngine
