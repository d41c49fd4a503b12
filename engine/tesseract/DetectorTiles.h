// A picture larger than the detector's input is looked at in overlapping
// tiles at its own size, so that small text keeps its pixels, and the tiles'
// boxes are merged into the picture's.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace TesseractEngine {

// Tiles of one size covering the picture, each side at most `side` rounded
// down to a multiple of `step` (the picture's own side when it fits), and
// neighbours overlapping by at least `overlap`.
std::vector<cv::Rect> DetectorTiles(cv::Size picture, int side, int overlap, int step);

// One tile's boxes, in picture pixels.
struct TileBoxes {
  cv::Rect tile;
  std::vector<cv::RotatedRect> boxes;
};

// Boxes of different tiles that show one line become one box around both: the
// same line seen whole in two tiles' overlap, or the pieces of a line
// crossing a tile's edge (along one axis, sharing most of their thickness and
// a stretch of their length). Boxes of one tile are kept as found.
std::vector<cv::RotatedRect> MergeTileBoxes(const std::vector<TileBoxes> &tiles);

} // namespace TesseractEngine
