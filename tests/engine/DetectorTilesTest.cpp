// Big pictures in tiles: how they are cut, and how the boxes of neighbouring
// tiles come together again.
#include "DetectorTiles.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <ostream>
#include <vector>

namespace {

using TesseractEngine::TileBoxes;

struct TilingCase {
  const char *name;
  cv::Size picture;
  int tiles;
};

void PrintTo(const TilingCase &param, std::ostream *out) {
  *out << param.name;
}

class DetectorTilesTest : public testing::TestWithParam<TilingCase> {};

// One size of tile, within the input, covering the picture with every pair of
// neighbours overlapping by at least the overlap.
TEST_P(DetectorTilesTest, CoverThePictureWithOverlaps) {
  constexpr int kSide = 1600;
  constexpr int kOverlap = 128;
  constexpr int kStep = 128;
  const cv::Size picture = GetParam().picture;
  const std::vector<cv::Rect> tiles =
      TesseractEngine::DetectorTiles(picture, kSide, kOverlap, kStep);
  ASSERT_EQ(static_cast<int>(tiles.size()), GetParam().tiles);
  cv::Mat covered = cv::Mat::zeros(picture, CV_8U);
  for (const cv::Rect &tile : tiles) {
    EXPECT_EQ(tile.size(), tiles[0].size());
    EXPECT_LE(tile.width, kSide);
    EXPECT_LE(tile.height, kSide);
    EXPECT_EQ(tile & cv::Rect({}, picture), tile) << "a tile outside the picture";
    covered(tile).setTo(1);
    for (const cv::Rect &other : tiles) {
      const cv::Rect common = tile & other;
      const bool beside = tile.y == other.y && other.x > tile.x && other.x < tile.br().x;
      const bool below = tile.x == other.x && other.y > tile.y && other.y < tile.br().y;
      if (beside) {
        EXPECT_GE(common.width, kOverlap);
      }
      if (below) {
        EXPECT_GE(common.height, kOverlap);
      }
    }
  }
  EXPECT_EQ(cv::countNonZero(covered), picture.area());
}

INSTANTIATE_TEST_SUITE_P(Pictures, DetectorTilesTest,
                         testing::Values(TilingCase{"WithinTheInputWhole", {1500, 900}, 1},
                                         TilingCase{"FullHdTwoAcross", {1920, 1080}, 2},
                                         TilingCase{"FourKThreeByTwo", {3840, 2160}, 6},
                                         TilingCase{"TallScroll", {800, 5000}, 4},
                                         TilingCase{"JustOverTheInput", {1601, 300}, 2}),
                         testing::PrintToStringParamName());

// An upright box by its bounds.
cv::RotatedRect Box(float x, float y, float width, float height) {
  return {{x + width / 2, y + height / 2}, {width, height}, 0};
}

// A box of a line turned by degrees around its middle.
cv::RotatedRect Turned(cv::Point2f middle, float length, float thickness, float degrees) {
  return {middle, {length, thickness}, degrees};
}

const cv::Rect kLeft(0, 0, 1024, 1080);
const cv::Rect kRight(896, 0, 1024, 1080);
const cv::Rect kTop(0, 0, 1024, 1024);
const cv::Rect kBottom(0, 896, 1024, 1024);

struct MergeCase {
  const char *name;
  std::vector<TileBoxes> tiles;
  std::vector<cv::RotatedRect> merged;
};

void PrintTo(const MergeCase &param, std::ostream *out) {
  *out << param.name;
}

class MergeTileBoxesTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTileBoxesTest, OneBoxForEachLine) {
  const std::vector<cv::RotatedRect> merged = TesseractEngine::MergeTileBoxes(GetParam().tiles);
  ASSERT_EQ(merged.size(), GetParam().merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const cv::Rect2f found = merged[i].boundingRect2f();
    const cv::Rect2f wanted = GetParam().merged[i].boundingRect2f();
    EXPECT_NEAR(found.x, wanted.x, 1) << "box " << i;
    EXPECT_NEAR(found.y, wanted.y, 1) << "box " << i;
    EXPECT_NEAR(found.br().x, wanted.br().x, 1) << "box " << i;
    EXPECT_NEAR(found.br().y, wanted.br().y, 1) << "box " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MergeTileBoxesTest,
    testing::Values(
        // Cut at the left tile's edge, begun at the right one's: one line, whole.
        MergeCase{"LineCrossingAnEdge",
                  {{kLeft, {Box(800, 100, 224, 20)}}, {kRight, {Box(896, 101, 304, 19)}}},
                  {Box(800, 100, 400, 20)}},
        // Inside the overlap: found twice, a pixel apart.
        MergeCase{"LineInTheOverlapSeenTwice",
                  {{kLeft, {Box(900, 300, 110, 24)}}, {kRight, {Box(901, 300, 109, 25)}}},
                  {Box(900, 300, 110, 25)}},
        // Two lines a pixel apart, each crossing the edge: two lines still.
        MergeCase{"LinesCloseTogetherKeptApart",
                  {{kLeft, {Box(800, 100, 224, 20), Box(780, 121, 244, 20)}},
                   {kRight, {Box(896, 100, 300, 20), Box(896, 121, 250, 20)}}},
                  {Box(800, 100, 396, 20), Box(780, 121, 366, 20)}},
        // Grown boxes of neighbouring lines overlap a little: apart all the same.
        MergeCase{"LinesTouchingKeptApart",
                  {{kLeft, {Box(800, 100, 224, 22), Box(800, 118, 224, 22)}},
                   {kRight, {Box(896, 100, 200, 22), Box(896, 118, 200, 22)}}},
                  {Box(800, 100, 296, 22), Box(800, 118, 296, 22)}},
        // Words of one row, each in a tile of its own, with room between.
        MergeCase{"WordsOfARowApart",
                  {{kLeft, {Box(700, 200, 150, 20)}}, {kRight, {Box(1030, 200, 150, 20)}}},
                  {Box(700, 200, 150, 20), Box(1030, 200, 150, 20)}},
        // Cut by a tile's lower edge: the upper tile sees a sliver, the lower the line.
        MergeCase{"SliverOfALineBelow",
                  {{kTop, {Box(300, 1010, 200, 14)}}, {kBottom, {Box(300, 1010, 200, 28)}}},
                  {Box(300, 1010, 200, 28)}},
        // A turned line across the edge comes back as one turned box.
        MergeCase{"TurnedLineCrossingAnEdge",
                  {{kLeft, {Turned({960, 500}, 140, 20, -30)}},
                   {kRight, {Turned({1020, 465.4f}, 140, 20, -30)}}},
                  {Turned({990, 482.7f}, 209.3f, 20, -30)}},
        // Lines in one tile are the detector's own, overlapping or not.
        MergeCase{"OneTilesBoxesAsFound",
                  {{kLeft, {Box(100, 100, 200, 30), Box(150, 110, 200, 30)}}},
                  {Box(100, 100, 200, 30), Box(150, 110, 200, 30)}}),
    testing::PrintToStringParamName());

} // namespace
