// A BMP file's headers read by us, so that variants are named when refused and
// the decoder gets one plain form of every variant it is handed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct BmpLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0; // the file's height is negative for rows top row first
  // Whether the file gives its pixels an alpha channel. Without one, and when
  // its alpha is 0 throughout (it meant none), the picture is opaque.
  bool alpha = false;
  // What the decoder reads, one after the other: a file header, an info
  // header of 40 or 108 bytes, a palette of 2, 16 or 256 entries (every pixel
  // value finds one; those the file lacks are black), then the pixel rows
  // exactly as the file holds them. A file cut short stays short: its missing
  // pixels decode as black.
  std::string headers;
  std::string_view pixels;
};

// Throws PictureRefusal for what is no BMP, a broken one, and the variants
// not read: RLE8, RLE4, embedded JPEG or PNG, BI_ALPHABITFIELDS, CMYK, bit
// counts other than 1, 4, 8, 16, 24 and 32, bit masks wider than 8 bits, and
// info headers other than 12, 40, 52, 56, 108 and 124 bytes.
BmpLayout ReadBmpLayout(std::string_view file);
