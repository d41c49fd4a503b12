// Pictures put on the system's clipboard as a DIB, a bitmap or a PNG alone,
// read back as the window reads them; text is no picture.
#include "ClipboardPicture.h"
#include "DibBytes.h"

#include "Failure.h"
#include "PictureFile.h"
#include "Text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Puts one format at a time on the real system clipboard and checks what ClipboardHasPicture and
// ReadClipboardPicture make of it. Global copies bytes into memory the clipboard can take, Offer
// replaces the contents with it, and the test then reads back and compares pixels or the failure's
// message. The clipboard is shared by the whole session, so TearDown empties it after each test,
// and another program using it meanwhile can disturb the results.
class ClipboardTest : public ::testing::Test {
protected:
  // Puts the data on the clipboard in place of whatever it held.
  static void Offer(const std::vector<std::pair<UINT, HANDLE>> &formats) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Must stand between opening and setting. Handles set successfully belong to the system and
    // must not be freed by the test.
    EmptyClipboard();
    for (const auto &[format, data] : formats)
      SetClipboardData(format, data);
    CloseClipboard();
  }

  static HGLOBAL Global(std::string_view bytes) {
    // Clipboard memory has to be movable, hence the lock around the copy.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
  }

  void TearDown() override { Offer({}); }
};

TEST_F(ClipboardTest, ADib) {
  // 24-bit pixels carry no alpha, so the opaque picture is expected.
  Offer({{CF_DIB, Global(Dib({"", DibHeader::Info, 24, BI_RGB, false, false}))}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, DibPicture(false).pixels);
}

TEST_F(ClipboardTest, ABitmapIsReadThroughTheDibWindowsMakesOfIt) {
  const Picture expected = DibPicture(false);
  const HDC screen = GetDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 3;
  // Rows from the top, as the picture's pixels are laid out.
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBits(screen, bitmap, 0, 2, expected.pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // Windows supplies the DIB from this bitmap, which the clipboard now owns.
  Offer({{CF_BITMAP, bitmap}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, expected.pixels);
}

TEST_F(ClipboardTest, APngAlone) {
  // No DIB is derived from a registered format, so alpha can only survive through the PNG.
  Offer({{RegisterClipboardFormatW(L"PNG"), Global(EncodePng(DibPicture(true)))}});
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ReadClipboardPicture(nullptr).pixels, DibPicture(true).pixels);
}

TEST_F(ClipboardTest, TextIsNoPicture) {
  const std::wstring text = L"A-102";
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
  Offer({{CF_DIB, Global(Truncated(Dib({"", DibHeader::Info, 24, BI_RGB, false, false}), 40))}});
  // Forty bytes keep the header whole and drop both rows.
  try {
    ReadClipboardPicture(nullptr);
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    EXPECT_EQ(ToUtf16(failure.what()), u"クリップボードの画像を読み込めません。");
  }
}

} // namespace
