// Where a line's ink lies in its cut: the line's box as the engine gives it,
// tighter than the detector's, leaving out rules that cross the line.
#pragma once

#include "LineImage.h"
#include "LineReader.h"

#include <opencv2/core.hpp>

#include <array>
#include <utility>
#include <vector>

namespace TesseractEngine {

// The run [first, last] of indices whose values are non-zero, allowing gaps of
// up to gap zeros, that holds the most of them; {-1, -1} when all are zero.
std::pair<int, int> MainRun(const std::vector<int> &values, int gap);

// A rule through the middle of a line (a centre line across a label) leaves
// its rows out of the ink; the line's characters go on across them. The rows
// of each run of ruleRows with ink (rows, ink per row) just above and just
// below it count as ink.
void BridgeRules(std::vector<int> &rows, const std::vector<bool> &ruleRows);

// The ink of a line in its cut (grey: dark ink on white, read left to right,
// or a column read top to bottom when transposed) between columns left and
// right, leaving out rules that cross it.
cv::Rect2f InkBounds(const cv::Mat &grey, int left, int right);

// The ink of a reading of a cut: a line's within the span of its characters,
// a column's all of it (the vertical model places no characters).
cv::Rect2f ReadingInk(const cv::Mat &grey, const Reading &reading, bool column);

// A box of the cut on the picture: x1, y1 ... x4, y4 from its top left
// clockwise in the cut's frame, corner 1 where reading starts.
std::array<float, 8> CornersOnPicture(const LineImage &cut, const cv::Rect2f &box);

} // namespace TesseractEngine
