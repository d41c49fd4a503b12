/*
 * Splits a picture into a grid of equal, overlapping tiles, and later joins the boxes found in
 * them. The tiling works out each side of the picture on its own and crosses the two lists of
 * starts. The merging compares boxes of different tiles pair by pair, gathers those that show one
 * line into groups with a union-find, and puts one rectangle around each group's corners.
 */
#include "DetectorTiles.h"

#include "EngineTuning.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TesseractEngine {
namespace {

// Where the tiles along one side start, each `tile` long.
std::vector<int> TileStarts(int length, int side, int overlap, int step, int &tile) {
  if (length <= side) {
    tile = length;
    return {0};
  }
  // Rounded up, as each further tile covers side - overlap more: length 2000, side 1536 and
  // overlap 128 give 2. A length above side gives 2 at least, so count - 1 below is not zero.
  const int count = (length - overlap + (side - overlap) - 1) / (side - overlap);
  const int least = (length + (count - 1) * overlap + count - 1) / count;
  // The shortest tile that keeps the overlap, raised to a multiple of step: least is 1064 in that
  // example, tile 1152 at a step of 128, and the starts are 0 and 848.
  tile = std::min(side, (least + step - 1) / step * step);
  std::vector<int> starts;
  for (int i = 0; i < count; ++i) {
    starts.push_back(static_cast<int>(
        std::lround(static_cast<double>(i) * (length - tile) / static_cast<double>(count - 1))));
  }
  return starts;
}

struct Extent {
  float low = 0;
  float high = 0;
};

// The box's corners projected on a direction.
Extent Along(const cv::RotatedRect &box, cv::Point2f direction) {
  cv::Point2f corners[4];
  box.points(corners);
  // Seeded from a corner, since the default zeros would stretch the extent to the origin.
  Extent extent{corners[0].dot(direction), corners[0].dot(direction)};
  for (const cv::Point2f &corner : corners) {
    extent.low = std::min(extent.low, corner.dot(direction));
    extent.high = std::max(extent.high, corner.dot(direction));
  }
  return extent;
}

// Negative when there is a gap: 0 to 10 and 12 to 20 give -2.
float Shared(Extent a, Extent b) {
  return std::min(a.high, b.high) - std::max(a.low, b.low);
}

// The direction of the box's long side.
cv::Point2f LongAxis(const cv::RotatedRect &box) {
  const float radians = box.angle * static_cast<float>(CV_PI) / 180;
  const cv::Point2f width(std::cos(radians), std::sin(radians));
  return box.size.width >= box.size.height ? width : cv::Point2f(-width.y, width.x);
}

float CommonArea(const cv::RotatedRect &a, const cv::RotatedRect &b) {
  std::vector<cv::Point2f> common;
  if (cv::rotatedRectangleIntersection(a, b, common) == cv::INTERSECT_NONE || common.size() < 3) {
    return 0;
  }
  // contourArea needs the corners in order around the outline, which the hull gives.
  std::vector<cv::Point2f> hull;
  cv::convexHull(common, hull);
  return static_cast<float>(cv::contourArea(hull));
}

// Tries the cheap test first: boxes whose upright bounds are apart are never one line. A large
// common area then means one line seen twice; otherwise both boxes are measured along and across
// a's long side, as pieces of a line.
bool OneLine(const cv::RotatedRect &a, const cv::RotatedRect &b) {
  if ((a.boundingRect2f() & b.boundingRect2f()).empty()) {
    return false;
  }
  if (CommonArea(a, b) >= kTileSameBox * std::min(a.size.area(), b.size.area())) {
    return true;
  }
  const cv::Point2f along = LongAxis(a);
  const cv::Point2f across(-along.y, along.x);
  // The absolute value makes opposite directions count as parallel.
  const float parallel = std::abs(along.dot(LongAxis(b)));
  const float thinner =
      std::min(std::min(a.size.width, a.size.height), std::min(b.size.width, b.size.height));
  return parallel >= std::cos(kTileAxes * static_cast<float>(CV_PI) / 180) &&
         Shared(Along(a, across), Along(b, across)) >= kTileSharedThickness * thinner &&
         Shared(Along(a, along), Along(b, along)) > 0;
}

// Finds the group's representative, pointing entries on the way at their grandparents so that
// later walks are shorter.
std::size_t Root(std::vector<std::size_t> &parent, std::size_t i) {
  while (parent[i] != i) {
    i = parent[i] = parent[parent[i]];
  }
  return i;
}

} // namespace

std::vector<cv::Rect> DetectorTiles(cv::Size picture, int side, int overlap, int step) {
  // Keeps side - overlap at step or more, as TileStarts divides by it.
  side = std::max(side / step * step, overlap + step);
  int width = 0;
  int height = 0;
  const std::vector<int> lefts = TileStarts(picture.width, side, overlap, step, width);
  const std::vector<int> tops = TileStarts(picture.height, side, overlap, step, height);
  std::vector<cv::Rect> tiles;
  for (const int top : tops) {
    for (const int left : lefts) {
      tiles.emplace_back(left, top, width, height);
    }
  }
  return tiles;
}

std::vector<cv::RotatedRect> MergeTileBoxes(const std::vector<TileBoxes> &tiles) {
  std::vector<cv::RotatedRect> boxes;
  std::vector<std::size_t> tileOf;
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (const cv::RotatedRect &box : tiles[t].boxes) {
      boxes.push_back(box);
      tileOf.push_back(t);
    }
  }
  std::vector<std::size_t> parent(boxes.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (tileOf[i] != tileOf[j] && OneLine(boxes[i], boxes[j])) {
        // Groups grow through shared members, so two boxes of one tile can still meet through a
        // box of another.
        parent[Root(parent, i)] = Root(parent, j);
      }
    }
  }
  std::vector<std::vector<cv::Point2f>> corners(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    cv::Point2f points[4];
    boxes[i].points(points);
    std::vector<cv::Point2f> &group = corners[Root(parent, i)];
    group.insert(group.end(), points, points + 4);
  }
  // Each group's box, in the place of its first; a box alone stays as found.
  std::vector<cv::RotatedRect> merged;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::vector<cv::Point2f> &group = corners[Root(parent, i)];
    // Four points are one box's corners. A larger group is emptied once its rectangle is out, so
    // its later members add nothing.
    if (group.size() == 4) {
      merged.push_back(boxes[i]);
    } else if (!group.empty()) {
      merged.push_back(cv::minAreaRect(group));
      group.clear();
    }
  }
  return merged;
}

} // namespace TesseractEngine
