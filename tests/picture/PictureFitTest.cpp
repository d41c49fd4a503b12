// Where the picture control draws its picture, as a table.
#include "PictureFit.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a picture size and the area to fit it in, with the rectangle CenteredFit
// must return. The name becomes the test's suffix, so it must be unique and hold no spaces.
struct FitCase {
  const char *name;
  std::int32_t pictureWidth;
  std::int32_t pictureHeight;
  PixelRect area;
  // In the coordinates of area, so its left and top are included; {} where the picture or the area
  // has no size.
  PixelRect fitted;
};

class CenteredFitTest : public ::testing::TestWithParam<FitCase> {};

// Fields are compared one by one, so a failure shows which is off.
TEST_P(CenteredFitTest, KeepsTheAspectRatioAndCentres) {
  const FitCase &c = GetParam();
  const PixelRect fitted = CenteredFit(c.pictureWidth, c.pictureHeight, c.area);
  EXPECT_EQ(fitted.left, c.fitted.left);
  EXPECT_EQ(fitted.top, c.fitted.top);
  EXPECT_EQ(fitted.width, c.fitted.width);
  EXPECT_EQ(fitted.height, c.fitted.height);
}

// Multiplying two sides this long overflows 32 bits.
constexpr std::int32_t most = 2147483647;

// RoundedDown: width 20 gives height 3 * 20 / 7 = 8, and top 5 + (11 - 8) / 2 = 6. In
// HeightDecidesOnATie, scaling by width would give height 99.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CenteredFitTest,
    ::testing::Values(
        FitCase{"WideShrunk", 100, 50, {0, 0, 200, 200}, {0, 50, 200, 100}},
        FitCase{"TallInAWideArea", 50, 100, {10, 20, 200, 100}, {85, 20, 50, 100}},
        FitCase{"SmallEnlarged", 3, 2, {0, 0, 10, 10}, {0, 2, 10, 6}},
        // Sizes are rounded down, the offsets too.
        FitCase{"RoundedDown", 7, 3, {5, 5, 20, 11}, {5, 6, 20, 8}},
        FitCase{"HeightDecidesOnATie", 1000, 333, {0, 0, 300, 100}, {0, 0, 300, 100}},
        FitCase{"SameShape", 640, 480, {0, 0, 320, 240}, {0, 0, 320, 240}},
        FitCase{"AreaLeftOfTheOrigin", 1, 2, {-10, -10, 20, 20}, {-5, -10, 10, 20}},
        FitCase{"NeedsSixtyFourBits", most, 1, {0, 0, most, most}, {0, 1073741823, most, 1}},
        FitCase{"NoPicture", 0, 0, {0, 0, 100, 100}, {}},
        FitCase{"NoPictureHeight", 10, 0, {0, 0, 100, 100}, {}},
        FitCase{"NoArea", 10, 10, {5, 5, 0, 100}, {}},
        FitCase{"NegativeArea", 10, 10, {5, 5, 100, -3}, {}}),
    [](const ::testing::TestParamInfo<FitCase> &param) { return param.param.name; });

} // namespace
