// A small picture as the packed DIBs the clipboard offers, for the tests of
// reading the clipboard's pictures.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <string>

// 3 x 2 pixels: red, green, blue over white, black and a grey of half alpha,
// or opaque grey.
Picture DibPicture(bool keepsAlpha);

enum class DibHeader { Info, V5 };

struct DibLayout {
  const char *name;
  DibHeader header;
  int bitCount;
  std::uint32_t compression;
  bool topDown;
  // The fourth byte of a 32-bit pixel: alpha (128 for the grey pixel, 255
  // for the others), or 0 from a writer that has none.
  bool alpha;
};

// DibPicture as a packed DIB: header, masks after a BITMAPINFOHEADER for
// BI_BITFIELDS, rows padded to four bytes.
std::string Dib(const DibLayout &layout);

std::string Truncated(std::string bytes, std::size_t size);

// Little-endian values written into bytes at an offset.
void Put32(std::string &bytes, std::size_t at, std::uint32_t value);
void Put16(std::string &bytes, std::size_t at, std::uint16_t value);
