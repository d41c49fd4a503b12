// The window's places at a monitor's dots per inch: the design scaled, and
// the anchors applied to the client area's growth in pixels.
#include "Dpi.h"

#include "Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlPlace, AtTheDesignDpiEveryControlStandsWhereItWasDesigned) {
  for (const ControlDesign &design : Form105Controls())
    EXPECT_EQ(ControlPlace(design, DesignClientWidth, DesignClientHeight, 96), design.place)
        << ToUtf8(design.name);
}

struct PlaceCase {
  Control control;
  PixelRect place;
};

class ControlPlaceAt144Dpi : public ::testing::TestWithParam<PlaceCase> {};

// At 150 % the designed client area is 612 x 531; this one is 100 pixels wider
// and 50 higher.
TEST_P(ControlPlaceAt144Dpi, ScaledAndAnchored) {
  EXPECT_EQ(ControlPlace(DesignOf(GetParam().control), 712, 581, 144), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlPlaceAt144Dpi,
                         ::testing::Values(PlaceCase{Control::Button2, {5, 8, 102, 56}},
                                           PlaceCase{Control::Edit4, {278, 38, 63, 33}},
                                           PlaceCase{Control::Button6, {5, 279, 87, 38}},
                                           PlaceCase{Control::Edit1, {5, 72, 700, 33}},
                                           PlaceCase{Control::Memo1, {0, 111, 700, 167}},
                                           PlaceCase{Control::Image1, {5, 279, 700, 266}},
                                           PlaceCase{Control::Edit2, {0, 548, 712, 33}}));

TEST(ControlPlace, AWindowSmallerThanDesignedShrinksAndGivesNoNegativeSizes) {
  // 512 pixels narrower and 431 lower than designed at 150 %.
  EXPECT_EQ(ControlPlace(DesignOf(Control::Image1), 100, 100, 144), (PixelRect{5, 279, 88, 0}));
  EXPECT_EQ(ControlPlace(DesignOf(Control::Edit2), 100, 100, 144), (PixelRect{0, 67, 100, 33}));
}

TEST(DesignFont, HasTheCharacterHeightScaled) {
  for (const UINT dpi : {96u, 120u, 144u, 192u}) {
    const UniqueFont font = DesignFont(MemoFontPixels, dpi);
    LOGFONTW description{};
    GetObjectW(font.get(), sizeof description, &description);
    EXPECT_EQ(description.lfHeight, -ScaleForDpi(MemoFontPixels, dpi)) << dpi;
    EXPECT_STREQ(description.lfFaceName, L"Tahoma");
  }
}

} // namespace
