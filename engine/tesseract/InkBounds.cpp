/*
 * Finds the rectangle that the ink of a reading fills in its cut, leaving out ruled lines, and
 * maps such a rectangle back to the picture. Ink is counted per row first, and the main run of
 * rows gives top and bottom; only within those rows are columns counted, for left and right. A
 * column of text goes through the same steps transposed.
 */
#include "InkBounds.h"

#include "EngineTuning.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TesseractEngine {

// Returns the first and last index, both inclusive, of the run with the largest sum, bridging up
// to gap empty values; the earlier run wins a tie, and {-1, -1} means no ink. With gap 2, the
// values 0 3 0 0 2 0 0 0 9 form runs 1 to 4 (sum 5) and 8 to 8 (sum 9), and the second wins.
std::pair<int, int> MainRun(const std::vector<int> &values, int gap) {
  std::pair<int, int> best{-1, -1};
  int bestSum = 0;
  int first = -1;
  int last = -1;
  int sum = 0;
  // One step past the end closes a run that reaches the last value.
  for (int i = 0; i <= static_cast<int>(values.size()); ++i) {
    const bool ink = i < static_cast<int>(values.size()) && values[static_cast<std::size_t>(i)] > 0;
    if (ink) {
      if (first < 0 || i - last > gap + 1) {
        first = i;
        sum = 0;
      }
      last = i;
      sum += values[static_cast<std::size_t>(i)];
    }
    if (first >= 0 && (i == static_cast<int>(values.size()) || (!ink && i - last > gap))) {
      if (sum > bestSum) {
        bestSum = sum;
        best = {first, last};
      }
      first = -1;
    }
  }
  return best;
}

// Rule rows come in counted as zero, so a thick rule through a character would split its run in
// MainRun. A block of them with ink close above and below is set to 1: enough to join the parts,
// too little to weigh much in the sum. A block at the cut's edge has no ink beyond it and stays
// zero.
void BridgeRules(std::vector<int> &rows, const std::vector<bool> &ruleRows) {
  const int count = static_cast<int>(rows.size());
  const auto inkNear = [&](int from, int step) {
    for (int y = from; y >= 0 && y < count && std::abs(y - from) < kBridgeReach; y += step) {
      if (rows[static_cast<std::size_t>(y)] > 0) {
        return true;
      }
    }
    return false;
  };
  for (int first = 0; first < count;) {
    if (!ruleRows[static_cast<std::size_t>(first)]) {
      ++first;
      continue;
    }
    int last = first;
    while (last + 1 < count && ruleRows[static_cast<std::size_t>(last + 1)]) {
      ++last;
    }
    if (inkNear(first - 1, -1) && inkNear(last + 1, 1)) {
      std::fill(rows.begin() + first, rows.begin() + last + 1, 1);
    }
    first = last + 1;
  }
}

// left and right are the characters' span in the cut's pixels, right exclusive. An empty span
// gives the whole cut; a span without inked rows comes back at full height.
cv::Rect2f InkBounds(const cv::Mat &grey, int left, int right) {
  left = std::clamp(left, 0, grey.cols);
  right = std::clamp(right, left, grey.cols);
  if (right - left < 1) {
    return {0, 0, static_cast<float>(grey.cols), static_cast<float>(grey.rows)};
  }
  const cv::Mat ink = grey < kInkThreshold;
  std::vector<int> rows(static_cast<std::size_t>(grey.rows));
  std::vector<bool> ruleRows(static_cast<std::size_t>(grey.rows));
  // The rows are counted a little beyond the characters' span, which
  // Tesseract places only roughly: the sides of a circle lie outside it.
  const int widen = static_cast<int>(kRowReach * static_cast<float>(grey.rows));
  const int rowLeft = std::max(0, left - widen);
  const int rowRight = std::min(grey.cols, right + widen);
  for (int y = 0; y < grey.rows; ++y) {
    const int count = cv::countNonZero(ink(cv::Rect(rowLeft, y, rowRight - rowLeft, 1)));
    // A rule crosses the whole cut; the stroke of a character, however long
    // beside the character's own width, does not.
    const bool rule = static_cast<float>(cv::countNonZero(ink.row(y))) >
                      kRuleShare * static_cast<float>(grey.cols);
    rows[static_cast<std::size_t>(y)] = rule ? 0 : count;
    ruleRows[static_cast<std::size_t>(y)] = rule;
  }
  BridgeRules(rows, ruleRows);
  const auto [top, bottom] = MainRun(rows, kRowGap);
  if (top < 0) {
    return {static_cast<float>(left), 0, static_cast<float>(right - left),
            static_cast<float>(grey.rows)};
  }
  // Across the rows found, the ink's columns within a character's reach of the span.
  const int height = bottom - top + 1;
  const int reach = static_cast<int>(kColumnReach * static_cast<float>(height));
  const int from = std::max(0, left - reach);
  const int to = std::min(grey.cols, right + reach);
  std::vector<int> columns(static_cast<std::size_t>(to - from));
  for (int x = from; x < to; ++x) {
    const int count = cv::countNonZero(ink(cv::Rect(x, top, 1, height)));
    // Only columns outside the span can be rules: inside it, an upright stroke as tall as the ink
    // belongs to a character.
    const bool rule = static_cast<float>(count) > kRuleShare * static_cast<float>(height) &&
                      (x < left || x >= right);
    columns[static_cast<std::size_t>(x - from)] = rule ? 0 : count;
  }
  // For ink 30 high, up to 60 clear columns are bridged, so spaces between words don't end the
  // run.
  auto [first, last] = MainRun(columns, kColumnGap * height);
  if (first < 0) {
    // The span itself, counted from the first column looked at, as columns starts at from.
    first = left - from;
    last = right - from - 1;
  }
  return {static_cast<float>(from + first), static_cast<float>(top),
          static_cast<float>(last - first + 1), static_cast<float>(height)};
}

cv::Rect2f ReadingInk(const cv::Mat &grey, const Reading &reading, bool column) {
  if (column) {
    // Transposed, the column's long side lies level; swapping x with y and width with height turns
    // the result back.
    const cv::Mat turned = grey.t();
    const cv::Rect2f bounds = InkBounds(turned, 0, turned.cols);
    return {bounds.y, bounds.x, bounds.height, bounds.width};
  }
  // Without glyphs these stay crossed, which InkBounds clamps to an empty span and answers with
  // the whole cut.
  int left = grey.cols;
  int right = 0;
  for (const Glyph &glyph : reading.glyphs) {
    left = std::min(left, glyph.box.x);
    right = std::max(right, glyph.box.x + glyph.box.width);
  }
  return InkBounds(grey, left, right);
}

// Gives x and y in turn for the top left, top right, bottom right and bottom left as seen in the
// cut. Each corner is mapped on its own, so the shape on the picture may be turned.
std::array<float, 8> CornersOnPicture(const LineImage &cut, const cv::Rect2f &box) {
  const cv::Point2f corners[4] = {{box.x, box.y},
                                  {box.x + box.width, box.y},
                                  {box.x + box.width, box.y + box.height},
                                  {box.x, box.y + box.height}};
  std::array<float, 8> onPicture{};
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2f point = cut.ToPicture(corners[i]);
    onPicture[2 * i] = point.x;
    onPicture[2 * i + 1] = point.y;
  }
  return onPicture;
}

} // namespace TesseractEngine
