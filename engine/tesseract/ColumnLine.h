// A column of upright characters laid out as a line: the vertical model finds
// nothing in many short columns ("検図"), while the line model reads the same
// characters set side by side.
#pragma once

#include <opencv2/core.hpp>

namespace TesseractEngine {

// grey: a column cut, dark ink on white, read top to bottom. The characters,
// told apart by the clear rows between them, set left to right in their
// order on a white line as tall as the tallest and a margin. A column of one
// character or none comes back empty: one character is read upright.
cv::Mat ColumnAsLine(const cv::Mat &grey);

} // namespace TesseractEngine
