// The clipboard's picture: DIBs of every layout the clipboard offers turned
// into BMP files for the picture decoder, and pictures put on the system's
// clipboard as a DIB, a bitmap, or a PNG alone, read back.
#include "ClipboardPicture.h"

#include "Failure.h"
#include "PictureFile.h"
#include "Text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// 3 x 2 pixels: red, green, blue over white, black and a grey of half alpha.
Picture Expected(bool keepsAlpha) {
  Picture picture;
  picture.width = 3;
  picture.height = 2;
  // Pixels are listed row by row from the top, so the grey one is at x 2, y 1. It alone depends on
  // keepsAlpha, so an alpha that is lost or wrongly kept shows up in that single value.
  picture.pixels = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0),
                    Argb(255, 0, 0, 255), Argb(255, 255, 255, 255),
                    Argb(255, 0, 0, 0),   Argb(keepsAlpha ? 128 : 255, 128, 128, 128)};
  return picture;
}

// Overwrites four bytes in place, lowest first as a DIB stores its numbers: 0x00FF0000 becomes 00
// 00 FF 00. The string must already reach at + 4, since nothing here makes it grow.
void Put32(std::string &bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The two-byte counterpart of Put32, with the same need for room: 24 becomes 18 00 in hexadecimal.
void Put16(std::string &bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Info is the 40-byte BITMAPINFOHEADER and V5 the 124-byte BITMAPV5HEADER; the choice decides
// whether the masks add to the size in front of the pixels.
enum class Header { Info, V5 };

// One parameter set for Dib. The name ends up in the test's name, so in the instantiated list it
// must be unique and made of letters and digits; direct calls of Dib leave it empty. The bit count
// must be 24 or 32, because the pixels are written as whole bytes without a colour table.
struct DibLayout {
  const char *name;
  Header header;
  int bitCount;
  std::uint32_t compression;
  bool topDown;
  // The fourth byte of a 32-bit pixel: alpha (128 for the grey pixel, 255
  // for the others), or 0 from a writer that has none.
  bool alpha;
};

// The picture of Expected as a packed DIB: header, masks after a
// BITMAPINFOHEADER for BI_BITFIELDS, rows padded to four bytes.
std::string Dib(const DibLayout &layout) {
  // Taken with alpha for each layout; the pixel loop below drops it where the layout has none.
  const Picture picture = Expected(true);
  const std::size_t headerSize = layout.header == Header::V5 ? 124 : 40;
  // Only the short header needs 12 bytes more, which puts its pixels at 40 + 12 = 52. A V5 header
  // has room for the masks within its 124 bytes.
  const bool masksAfter = layout.header == Header::Info && layout.compression == BI_BITFIELDS;
  std::string dib(headerSize + (masksAfter ? 12 : 0), '\0');
  Put32(dib, 0, static_cast<std::uint32_t>(headerSize));
  Put32(dib, 4, 3);
  // A negative height marks rows stored from the top; -2 is written as 0xFFFFFFFE.
  Put32(dib, 8, static_cast<std::uint32_t>(layout.topDown ? -2 : 2));
  Put16(dib, 12, 1);
  Put16(dib, 14, static_cast<std::uint16_t>(layout.bitCount));
  Put32(dib, 16, layout.compression);
  // The masks follow a BITMAPINFOHEADER, and stand at the same place inside a
  // BITMAPV5HEADER.
  if (layout.compression == BI_BITFIELDS) {
    // Red, green and blue in this order, matching the loop below, which writes a pixel's blue byte
    // first, then green, red and the fourth.
    Put32(dib, 40, 0x00FF0000);
    Put32(dib, 44, 0x0000FF00);
    Put32(dib, 48, 0x000000FF);
  }
  if (layout.header == Header::V5) {
    // The alpha mask. Zero declares that the fourth byte carries no alpha.
    Put32(dib, 52, layout.alpha ? 0xFF000000 : 0);
    Put32(dib, 56, 0x73524742); // LCS_sRGB
  }
  const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.bitCount / 8);
  // Rounds a row up to a multiple of four: 24 bits give 9 bytes, padded to 12, and 32 bits give
  // 12, which stay as they are.
  const std::size_t stride = (3 * bytesPerPixel + 3) / 4 * 4;
  for (int row = 0; row < 2; ++row) {
    // A bottom-up DIB begins with the lowest row, so row 0 of the data takes y 1.
    const int y = layout.topDown ? row : 1 - row;
    // Zeros fill the padding, which the pixel loop does not reach.
    std::string bytes(stride, '\0');
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t pixel = picture.At(x, y);
      for (std::size_t byte = 0; byte < bytesPerPixel; ++byte)
        bytes[static_cast<std::size_t>(x) * bytesPerPixel + byte] =
            static_cast<char>(byte == 3 && !layout.alpha ? 0 : pixel >> (8 * byte));
    }
    dib += bytes;
  }
  return dib;
}

class DibTest : public ::testing::TestWithParam<DibLayout> {};

TEST_P(DibTest, DecodesAsABmpFile) {
  const DibLayout &layout = GetParam();
  // The DIB first gets a file header, then goes through the ordinary BMP decoder, so this checks
  // that both agree on where the pixels start and on row order, masks and alpha.
  const Picture picture = DecodePicture(BmpFileFromDib(Dib(layout)), PictureFormat::Bmp, u"dib");
  // Without alpha the picture is opaque.
  EXPECT_EQ(picture.pixels, Expected(layout.alpha).pixels);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
}

// Covers both row orders, both header sizes, and masks behind and inside the header. Just one
// layout sets alpha, and only there must the grey pixel come back with 128.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibTest,
    ::testing::Values(DibLayout{"Rgb24BottomUp", Header::Info, 24, BI_RGB, false, false},
                      DibLayout{"Rgb24TopDown", Header::Info, 24, BI_RGB, true, false},
                      DibLayout{"Rgb32TopDownWithoutAlpha", Header::Info, 32, BI_RGB, true, false},
                      DibLayout{"Bitfields32BottomUp", Header::Info, 32, BI_BITFIELDS, false,
                                false},
                      DibLayout{"V5Bitfields32WithAlpha", Header::V5, 32, BI_BITFIELDS, true, true},
                      DibLayout{"V5Rgb32BottomUp", Header::V5, 32, BI_RGB, false, false}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(BmpFileFromDib, SaysWherePixelsStart) {
  // This layout has masks between header and pixels, so an offset counting the 40-byte header
  // alone would give 54 instead of 66.
  const std::string dib = Dib({"", Header::Info, 32, BI_BITFIELDS, false, false});
  const std::string file = BmpFileFromDib(dib);
  // The file header takes 14 bytes, and the DIB must follow it unchanged. A wrong size ends the
  // test here, before the bytes are indexed.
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

// A normal return reaches FAIL, and an exception of another type is not caught here, so only a
// Failure with this message passes.
TEST_P(BrokenDibTest, IsAnUnreadableClipboard) {
  try {
    BmpFileFromDib(GetParam().dib);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()), u"クリップボードの画像を読み込めません。") << failure.what();
  }
}

// Works on its own copy. The size must be below the DIB's length, since resize would otherwise
// append zeros.
std::string Truncated(std::string dib, std::size_t size) {
  dib.resize(size);
  return dib;
}

// A 1 x 1 picture: 40 bytes of header and one row padded to four. The colour count stays zero,
// which at 8 bits means the full table, so 1024 bytes are absent.
std::string EightBitWithoutItsColourTable() {
  std::string dib(44, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, 1);
  Put32(dib, 8, 1);
  Put16(dib, 12, 1);
  Put16(dib, 14, 8); // a table of 256 colours must follow
  return dib;
}

// The cuts fall inside the structures: 20 bytes end within the header, and 44 leave only the first
// of three masks.
INSTANTIATE_TEST_SUITE_P(
    Dibs, BrokenDibTest,
    ::testing::Values(
        BrokenDibCase{"ShorterThanItsHeader",
                      Truncated(Dib({"", Header::Info, 24, BI_RGB, false, false}), 20)},
        BrokenDibCase{"MasksMissing",
                      Truncated(Dib({"", Header::Info, 32, BI_BITFIELDS, false, false}), 44)},
        BrokenDibCase{"ColourTableMissing", EightBitWithoutItsColourTable()}),
    [](const auto &test) { return std::string(test.param.name); });

// --- The system's clipboard -------------------------------------------------------

class ClipboardTest : public ::testing::Test {
protected:
  // Puts the data on the clipboard in place of whatever it held.
  static void Offer(const std::vector<std::pair<UINT, HANDLE>> &formats) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Needs the clipboard open, and must come before the new data is set, or it would discard that
    // too. Once SetClipboardData succeeds the system owns the handle, so callers must not free it.
    EmptyClipboard();
    for (const auto &[format, data] : formats)
      SetClipboardData(format, data);
    CloseClipboard();
  }

  static HGLOBAL Global(std::string_view bytes) {
    // The clipboard requires movable memory, which has to be locked to get an address and is
    // unlocked before it is handed over.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
  }

  // Offering nothing just empties the clipboard, so no test's data reaches the next.
  void TearDown() override { Offer({}); }
};

TEST_F(ClipboardTest, ADib) {
  Offer({{CF_DIB, Global(Dib({"", Header::Info, 24, BI_RGB, false, false}))}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, Expected(false).pixels);
}

TEST_F(ClipboardTest, ABitmapIsReadThroughTheDibWindowsMakesOfIt) {
  const Picture expected = Expected(false);
  const HDC screen = GetDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 3;
  // Negative for rows from the top, the order of Picture's pixels, which can then be passed as
  // they are.
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBits(screen, bitmap, 0, 2, expected.pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // Only the bitmap is offered; Windows makes CF_DIB from it on request. The bitmap now belongs to
  // the clipboard and is not deleted here.
  Offer({{CF_BITMAP, bitmap}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, expected.pixels);
}

TEST_F(ClipboardTest, APngAlone) {
  // Registering the same name yields the same format number throughout the session. Windows
  // derives no DIB from such a format, so the PNG itself must be read, and the grey keeps its
  // alpha of 128.
  Offer({{RegisterClipboardFormatW(L"PNG"), Global(EncodePng(Expected(true)))}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, Expected(true).pixels);
}

TEST_F(ClipboardTest, TextIsNoPicture) {
  const std::wstring text = L"A-102";
  // The terminating null is part of the format: six characters of two bytes, 12 in all.
  Offer({{CF_UNICODETEXT, Global(std::string_view(reinterpret_cast<const char *>(text.c_str()),
                                                  (text.size() + 1) * sizeof(wchar_t)))}});
  EXPECT_FALSE(ClipboardHasPicture());
  try {
    ReadClipboardPicture(nullptr);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()), u"クリップボードの画像を読み込めません。");
  }
}

TEST_F(ClipboardTest, ADibWithoutItsPixelsIsAnUnreadableClipboard) {
  // The header says 3 x 2 pixels; the data ends after it.
  Offer({{CF_DIB, Global(Truncated(Dib({"", Header::Info, 24, BI_RGB, false, false}), 40))}});
  // The header is complete, but the two rows of 12 bytes it promises are absent, so the read must
  // fail instead of returning a picture.
  try {
    ReadClipboardPicture(nullptr);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()), u"クリップボードの画像を読み込めません。");
  }
}

} // namespace
