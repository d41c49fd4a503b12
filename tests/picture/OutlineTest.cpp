// The red outline: which pixels a box paints, and boxes that are no boxes.
#include "Outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t paper = 0xFFFFFFFF;

bool IsRed(const Picture &picture, int x, int y) {
  return picture.At(x, y) == OpaqueRed;
}

int RedCount(const Picture &picture) {
  int count = 0;
  for (const std::uint32_t pixel : picture.pixels)
    count += pixel == OpaqueRed;
  return count;
}

TEST(DrawOutline, TheLinesOwnRowsAndColumnsArePainted) {
  Picture picture = FilledPicture(121, 50, paper);
  DrawOutline(picture, {10.4f, 20.5f, 110.5f, 20, 110, 44.6f, 9.6f, 45});
  // Corners (10,20), (110,20), (110,44), (9,45): each line covers its own row
  // or column and the one above or to the left of it.
  EXPECT_TRUE(IsRed(picture, 60, 20));
  EXPECT_TRUE(IsRed(picture, 60, 19));
  EXPECT_FALSE(IsRed(picture, 60, 18));
  EXPECT_FALSE(IsRed(picture, 60, 21));
  EXPECT_TRUE(IsRed(picture, 110, 30));
  EXPECT_TRUE(IsRed(picture, 109, 30));
  EXPECT_FALSE(IsRed(picture, 111, 30));
  EXPECT_FALSE(IsRed(picture, 108, 30));
  EXPECT_EQ(picture.At(60, 30), paper); // inside the box
  EXPECT_EQ(picture.At(0, 0), paper);
}

TEST(DrawOutline, AnUprightBoxIsTwoPixelsWideAllRound) {
  Picture picture = FilledPicture(120, 80, paper);
  DrawOutline(picture, {10, 10, 90, 10, 90, 30, 10, 30});
  EXPECT_TRUE(IsRed(picture, 50, 10));
  EXPECT_TRUE(IsRed(picture, 50, 30));
  EXPECT_TRUE(IsRed(picture, 10, 20));
  EXPECT_TRUE(IsRed(picture, 90, 20));
  EXPECT_EQ(picture.At(50, 20), paper);
  // Rows 9-10 and 29-30 from column 9 to 90, columns 9-10 and 89-90 between.
  EXPECT_EQ(RedCount(picture), 2 * 2 * 82 + 2 * 2 * 18);
}

TEST(DrawOutline, CoordinatesAreTruncatedTowardZero) {
  Picture picture = FilledPicture(30, 30, paper);
  DrawOutline(picture, {2.9f, 5.9f, 20.9f, 5.9f, 20.9f, 15.9f, -0.7f, 15.9f});
  EXPECT_TRUE(IsRed(picture, 10, 5));
  EXPECT_TRUE(IsRed(picture, 10, 4));
  EXPECT_FALSE(IsRed(picture, 10, 6));
  EXPECT_TRUE(IsRed(picture, 20, 10));
  EXPECT_FALSE(IsRed(picture, 21, 10));
  // -0.7 is 0: the line from (20,15) to (0,15) and on to (2,5).
  EXPECT_TRUE(IsRed(picture, 0, 15));
  EXPECT_TRUE(IsRed(picture, 1, 10));
}

TEST(DrawOutline, ASlantedBoxLeavesNoGapInItsLines) {
  Picture picture = FilledPicture(100, 100, paper);
  DrawOutline(picture, {20, 10, 90, 40, 70, 90, 5, 50});
  // Along the first side every column from 20 to 90 holds red within a pixel
  // of the line's own place.
  for (int x = 20; x <= 90; ++x) {
    const int y = 10 + (x - 20) * 30 / 70;
    EXPECT_TRUE(IsRed(picture, x, y) || IsRed(picture, x, y + 1)) << x;
  }
  EXPECT_EQ(picture.At(50, 50), paper);
}

TEST(DrawOutline, CornersFarOutsideDrawOnlyWhatCrossesThePicture) {
  Picture picture = FilledPicture(50, 30, paper);
  DrawOutline(picture, {-3e38f, 10, 3e38f, 10, 3e38f, 20, -3e38f, 20});
  for (int x = 0; x < 50; ++x) {
    EXPECT_TRUE(IsRed(picture, x, 10) && IsRed(picture, x, 9)) << x;
    EXPECT_TRUE(IsRed(picture, x, 20) && IsRed(picture, x, 19)) << x;
  }
  EXPECT_EQ(RedCount(picture), 4 * 50);

  Picture untouched = FilledPicture(50, 30, paper);
  DrawOutline(untouched, {1e9f, 1e9f, 2e9f, 1e9f, 2e9f, 2e9f, 1e9f, 2e9f});
  DrawOutline(untouched, {-5, -5, -1, -5, -1, -1, -5, -1});
  EXPECT_EQ(RedCount(untouched), 0);
}

TEST(DrawOutline, ABoxWithACornerThatIsNoNumberIsNotDrawn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  Picture picture = FilledPicture(20, 20, paper);
  DrawOutline(picture, {nan, 1, 9, 1, 9, 5, 1, 5});
  DrawOutline(picture, {1, 1, 9, 1, 9, 5, 1, -infinity});
  EXPECT_EQ(RedCount(picture), 0);
}

TEST(DrawOutline, AnEmptyPictureIsLeftAlone) {
  Picture picture;
  DrawOutline(picture, {0, 0, 1, 0, 1, 1, 0, 1});
  EXPECT_TRUE(picture.pixels.empty());
}

TEST(FilledPicture, HoldsOneColourInEveryPixel) {
  const Picture picture = FilledPicture(3, 2, 0x80112233);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(6, 0x80112233));
  EXPECT_TRUE(FilledPicture(0, 5, 0).Empty());
  EXPECT_TRUE(FilledPicture(-1, 5, 0).pixels.empty());
}

} // namespace
