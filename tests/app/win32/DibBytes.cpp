/*
 * Builds one fixed picture of 3 x 2 pixels and encodes it by hand as a device-independent bitmap,
 * so that expected pixels and encoded bytes come from one source. Dib zeroes a buffer for the
 * header, fills its fields at byte offsets through Put32 and Put16, then appends the rows. Neither
 * helper grows the string, so an offset must already lie inside it.
 */
#include "DibBytes.h"

#include <windows.h>

Picture DibPicture(bool keepsAlpha) {
  Picture picture;
  picture.width = 3;
  picture.height = 2;
  picture.pixels = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0),
                    Argb(255, 0, 0, 255), Argb(255, 255, 255, 255),
                    Argb(255, 0, 0, 0),   Argb(keepsAlpha ? 128 : 255, 128, 128, 128)};
  return picture;
}

void Put32(std::string &bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void Put16(std::string &bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// The picture of Expected as a packed DIB: header, masks after a
// BITMAPINFOHEADER for BI_BITFIELDS, rows padded to four bytes.
std::string Dib(const DibLayout &layout) {
  const Picture picture = DibPicture(true);
  const std::size_t headerSize = layout.header == DibHeader::V5 ? 124 : 40;
  // Only the 40-byte header grows, to 40 + 12 = 52 bytes; a V5 header has room for the masks
  // within its 124.
  const bool masksAfter = layout.header == DibHeader::Info && layout.compression == BI_BITFIELDS;
  std::string dib(headerSize + (masksAfter ? 12 : 0), '\0');
  Put32(dib, 0, static_cast<std::uint32_t>(headerSize));
  Put32(dib, 4, 3);
  Put32(dib, 8, static_cast<std::uint32_t>(layout.topDown ? -2 : 2));
  Put16(dib, 12, 1);
  Put16(dib, 14, static_cast<std::uint16_t>(layout.bitCount));
  Put32(dib, 16, layout.compression);
  // The masks follow a BITMAPINFOHEADER, and stand at the same place inside a
  // BITMAPV5HEADER.
  if (layout.compression == BI_BITFIELDS) {
    Put32(dib, 40, 0x00FF0000);
    Put32(dib, 44, 0x0000FF00);
    Put32(dib, 48, 0x000000FF);
  }
  if (layout.header == DibHeader::V5) {
    Put32(dib, 52, layout.alpha ? 0xFF000000 : 0);
    Put32(dib, 56, 0x73524742); // LCS_sRGB
  }
  const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.bitCount / 8);
  // Rounds up to a multiple of four: at 24 bits 9 bytes become 12, at 32 bits the 12 stay 12.
  const std::size_t stride = (3 * bytesPerPixel + 3) / 4 * 4;
  for (int row = 0; row < 2; ++row) {
    // A bottom-up bitmap stores the last line first, so row 0 takes y = 1.
    const int y = layout.topDown ? row : 1 - row;
    std::string bytes(stride, '\0');
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t pixel = picture.At(x, y);
      for (std::size_t part = 0; part < bytesPerPixel; ++part)
        bytes[static_cast<std::size_t>(x) * bytesPerPixel + part] =
            static_cast<char>(part == 3 && !layout.alpha ? 0 : pixel >> (8 * part));
    }
    dib += bytes;
  }
  return dib;
}

std::string Truncated(std::string dib, std::size_t size) {
  dib.resize(size);
  return dib;
}
