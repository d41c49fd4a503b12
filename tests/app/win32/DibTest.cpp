// DIBs of every layout the clipboard offers, turned into BMP files for the
// program's own picture decoder.
#include "ClipboardPicture.h"
#include "DibBytes.h"

#include "Failure.h"
#include "PictureFile.h"
#include "Text.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

class DibTest : public ::testing::TestWithParam<DibLayout> {};

// Each layout goes through Dib, BmpFileFromDib and DecodePicture and must give the same pixels
// whatever its row order, depth or header.
TEST_P(DibTest, DecodesAsABmpFile) {
  const DibLayout &layout = GetParam();
  const Picture picture = DecodePicture(BmpFileFromDib(Dib(layout)), PictureFormat::Bmp, u"dib");
  // Without alpha the picture is opaque.
  EXPECT_EQ(picture.pixels, DibPicture(layout.alpha).pixels);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
}

// The lambda names each case after its layout; GoogleTest accepts letters, digits and underscores
// there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibTest,
    ::testing::Values(
        DibLayout{"Rgb24BottomUp", DibHeader::Info, 24, BI_RGB, false, false},
        DibLayout{"Rgb24TopDown", DibHeader::Info, 24, BI_RGB, true, false},
        DibLayout{"Rgb32TopDownWithoutAlpha", DibHeader::Info, 32, BI_RGB, true, false},
        DibLayout{"Bitfields32BottomUp", DibHeader::Info, 32, BI_BITFIELDS, false, false},
        DibLayout{"V5Bitfields32WithAlpha", DibHeader::V5, 32, BI_BITFIELDS, true, true},
        DibLayout{"V5Rgb32BottomUp", DibHeader::V5, 32, BI_RGB, false, false}),
    [](const auto &test) { return std::string(test.param.name); });

// The 14 bytes in front are the BMP file header, whose pixel offset begins at byte 10. Here it is
// 14 + 40 + 12 = 66, so its low byte alone can be compared.
TEST(BmpFileFromDib, SaysWherePixelsStart) {
  const std::string dib = Dib({"", DibHeader::Info, 32, BI_BITFIELDS, false, false});
  const std::string file = BmpFileFromDib(dib);
  ASSERT_EQ(file.size(), 14 + dib.size());
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(file.substr(14), dib);
  // The header of 40 bytes and three masks.
  EXPECT_EQ(static_cast<unsigned char>(file[10]), 14 + 40 + 12);
}

struct BrokenDibCase {
  const char *name;
  std::string dib;
};

class BrokenDibTest : public ::testing::TestWithParam<BrokenDibCase> {};

// FAIL returns from the test when nothing is thrown; an exception other than Failure passes this
// handler and fails the test too.
TEST_P(BrokenDibTest, IsAnUnreadableClipboard) {
  try {
    BmpFileFromDib(GetParam().dib);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()), u"クリップボードの画像を読み込めません。") << failure.what();
  }
}

// One 8-bit pixel takes a padded row of four bytes, so 44 bytes hold the 40-byte header and that
// row, but not a table of 256 * 4 = 1024 bytes.
std::string EightBitWithoutItsColourTable() {
  std::string dib(44, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, 1);
  Put32(dib, 8, 1);
  Put16(dib, 12, 1);
  Put16(dib, 14, 8); // a table of 256 colours must follow
  return dib;
}

// A cut at 20 ends inside the 40-byte header; a cut at 44 leaves the header and the first of three
// masks.
INSTANTIATE_TEST_SUITE_P(
    Dibs, BrokenDibTest,
    ::testing::Values(
        BrokenDibCase{"ShorterThanItsHeader",
                      Truncated(Dib({"", DibHeader::Info, 24, BI_RGB, false, false}), 20)},
        BrokenDibCase{"MasksMissing",
                      Truncated(Dib({"", DibHeader::Info, 32, BI_BITFIELDS, false, false}), 44)},
        BrokenDibCase{"ColourTableMissing", EightBitWithoutItsColourTable()}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
