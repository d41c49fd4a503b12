// A line cut out of the picture, turned to read left to right and scaled to the
// height Tesseract reads best, and the way back to the picture.
#pragma once

#include <opencv2/core.hpp>

#include <array>

namespace TesseractEngine {

// Where a line lies on the picture: its middle, the direction of reading (a
// unit vector, y down), and its size along and across that direction. Corner 1
// is where reading starts at the top of the glyphs; the others follow
// clockwise in the text's own frame.
struct LinePlace {
  cv::Point2f centre;
  cv::Point2f along{1, 0};
  float length = 0;
  float thickness = 0;

  // Down in the text's own frame: along turned a quarter clockwise on screen.
  cv::Point2f Down() const { return {-along.y, along.x}; }
  std::array<cv::Point2f, 4> Corners() const;
};

// The direction of a box's long axis, degrees counterclockwise on screen, in
// (-90, 90]: the way a line along it reads when it is not upside down.
float LongAxis(const cv::RotatedRect &box);

// The place of a box read in the direction of its long axis turned by degrees
// counterclockwise on screen.
LinePlace PlaceReading(const cv::RotatedRect &box, float degrees);

struct LineImage {
  cv::Mat bgr;       // the cut, 8-bit, three channels
  cv::Mat toPicture; // 2 x 3, CV_64F: cut pixels to picture pixels
  float scale = 1;   // cut pixels per picture pixel
  cv::Point2f ToPicture(cv::Point2f point) const;
};

// Cuts the place out at scale, with margin picture pixels of the surroundings
// on every side; beyond the picture its edge is repeated.
LineImage CutLine(const cv::Mat &bgr, const LinePlace &place, float scale, float margin);

// A line as the reader is given it: cut at the scale that brings its box to
// kCutThickness (a column's character size is its width,
// which runs along the cut), and its ink on white.
struct ReadingCut {
  LineImage cut;
  cv::Mat grey;
};
ReadingCut CutToRead(const cv::Mat &bgr, const LinePlace &place, bool column);

// The cut in grey as dark ink on white, whatever its colours: each pixel's
// distance from the colour of the cut's border, scaled so that the strongest
// ink (99th percentile) is black. Not binarised: thin anti-aliased strokes keep
// their grey edges, which Tesseract reads better than a hard threshold.
cv::Mat InkOnWhite(const cv::Mat &bgr);

} // namespace TesseractEngine
