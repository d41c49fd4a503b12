// Finding the lines of a picture: the detector's boxes, from a second look at
// a dark picture too, repaired where the detector is known to part what
// belongs together.
#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

namespace TesseractEngine {

// One look of the detector at a picture (8-bit, three channels): the boxes of
// its words and lines, in picture pixels.
using Look = std::function<std::vector<cv::RotatedRect>(const cv::Mat &bgr)>;

// The boxes of the lines of a picture: the looks' boxes (DetectBoxes), with
// every stacked pair of characters joined (JoinTwoStackedCharacters), then
// every line's words (JoinWordsOfALine).
std::vector<cv::RotatedRect> DetectLines(const Look &look, const cv::Mat &bgr);

// The detector misses some thin light text on a dark ground that it finds
// once the picture is shown to it as its ink on white; there it finds other
// lines less well. A dark picture is looked at both ways, the second look
// adding only the boxes that touch none of the first look's.
std::vector<cv::RotatedRect> DetectBoxes(const Look &look, const cv::Mat &bgr);

// A box hardly longer than thick holds a character or two, not a line.
bool ShortOfALine(const cv::RotatedRect &box);

// The detector now and then finds the two characters of a short column as
// two boxes, one over the other and overlapping; a cell of one character
// stands clear of the cell below. The first such pair becomes one column;
// false when there is none.
bool JoinTwoStackedCharacters(std::vector<cv::RotatedRect> &boxes);

// Stroke fonts set the words of a label a character apart, and the detector
// finds each word as a box of its own. Two boxes on one line (one direction,
// one centre line, their inks alike in height) with a clear gap of about a
// character between their inks and no rule across it become one line; cells
// of a table stand apart by a rule, menu items and fields by a wider gap. The
// first such pair is joined; false when there is none.
bool JoinWordsOfALine(std::vector<cv::RotatedRect> &boxes, const cv::Mat &bgr);

} // namespace TesseractEngine
