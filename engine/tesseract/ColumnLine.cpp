/*
 * Cuts a column of dark ink on white into characters and pastes them side by side on a white line.
 * The ink's width stands for one character's size, so the count follows from the ink's height;
 * partings set from top to bottom give spans of rows, which are trimmed and then copied. No ink,
 * or room for fewer than two characters, gives an empty picture.
 */
#include "ColumnLine.h"

#include "EngineTuning.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TesseractEngine {
namespace {

struct Span {
  int first = 0;
  int end = 0; // one past the last
};

} // namespace

cv::Mat ColumnAsLine(const cv::Mat &grey) {
  const cv::Mat ink = grey < kInkThreshold;
  cv::Mat rowInk;
  cv::Mat columnInk;
  cv::reduce(ink, rowInk, 1, cv::REDUCE_MAX);
  cv::reduce(ink, columnInk, 0, cv::REDUCE_MAX);
  std::vector<cv::Point> inked;
  cv::findNonZero(columnInk, inked);
  if (inked.empty()) {
    return {};
  }
  const int left = inked.front().x;
  const int width = inked.back().x - left + 1;

  // Full-width characters stand on one pitch down a column: so many squares
  // fit the ink's height, and each parting lies at the clear row nearest
  // where the pitch puts it.
  std::vector<cv::Point> inkRows;
  cv::findNonZero(rowInk, inkRows);
  const int top = inkRows.front().y;
  const int bottom = inkRows.back().y + 1;
  const float size = static_cast<float>(width);
  const float inkHeight = static_cast<float>(bottom - top);
  // n squares with n - 1 gaps of 0.2 take 1.2 * n - 0.2 widths, solved here for n: ink 40 wide and
  // 136 high gives (136 + 8) / 48 = 3.
  const int count = std::max(1, static_cast<int>(std::lround((inkHeight + kLaidOutSpacing * size) /
                                                             ((1 + kLaidOutSpacing) * size))));
  if (count < 2) {
    return {};
  }
  const float pitch = inkHeight / static_cast<float>(count);
  std::vector<Span> characters;
  int first = top;
  for (int k = 1; k < count; ++k) {
    const float at = static_cast<float>(top) + static_cast<float>(k) * pitch;
    // Starting past the last parting leaves the character above one row at least.
    const int from = std::max(first + 1, static_cast<int>(at - kPartingLeeway * pitch));
    const int to = std::min(bottom - 1, static_cast<int>(at + kPartingLeeway * pitch));
    // Touching characters are parted where the pitch puts them.
    int parting = std::clamp(static_cast<int>(std::lround(at)), from, std::max(from, to));
    // The first clear row must replace the pitch's own place although it lies further off; after
    // that only a nearer row wins, and the upper of two equally near stays.
    bool clear = false;
    for (int row = from; row <= to; ++row) {
      if (rowInk.at<uchar>(row, 0) == 0 &&
          (!clear ||
           std::abs(static_cast<float>(row) - at) < std::abs(static_cast<float>(parting) - at))) {
        clear = true;
        parting = row;
      }
    }
    characters.push_back({first, parting});
    first = parting;
  }
  characters.push_back({first, bottom});
  // Clear rows at either end of a character are no part of it.
  for (Span &character : characters) {
    while (character.first < character.end - 1 && rowInk.at<uchar>(character.first, 0) == 0) {
      ++character.first;
    }
    while (character.end - 1 > character.first && rowInk.at<uchar>(character.end - 1, 0) == 0) {
      --character.end;
    }
  }

  int tallest = 0;
  for (const Span &character : characters) {
    tallest = std::max(tallest, character.end - character.first);
  }
  const int spacing =
      std::max(kLaidOutMinSpacing, static_cast<int>(kLaidOutSpacing * static_cast<float>(width)));
  const int margin =
      std::max(kLaidOutMinMargin, static_cast<int>(kLaidOutMargin * static_cast<float>(width)));
  const int height = tallest + 2 * margin;
  // No spacing follows the last character: three 40 wide, spaced 8 with margins of 12, give 24 + 3
  // * 48 - 8 = 160.
  const int length = 2 * margin + static_cast<int>(characters.size()) * (width + spacing) - spacing;
  cv::Mat line(height, length, CV_8U, cv::Scalar(255));
  int x = margin;
  for (const Span &character : characters) {
    const int rows = character.end - character.first;
    const cv::Rect from(left, character.first, width, rows);
    // copyTo fills the line in place only while size and type match, so grey has to be 8-bit with
    // one channel.
    grey(from).copyTo(line(cv::Rect(x, margin + (tallest - rows) / 2, width, rows)));
    x += width + spacing;
  }
  return line;
}

} // namespace TesseractEngine
