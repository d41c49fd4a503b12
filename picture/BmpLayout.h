// A BMP file's headers read by us, so that variants are named when refused and
// the decoder gets one plain form of every variant it is handed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct BmpLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;    // the file's height is negative for rows top row first
  std::uint32_t wholeRows = 0; // rows the file holds whole, what the decoder reads
  bool topRowFirst = false;
  bool pixelData = false; // whether the file holds any byte of its pixels
  // Whether the file gives its pixels an alpha channel. Without one, and when
  // its alpha is 0 throughout (it meant none), the picture is opaque.
  bool alpha = false;
  // What the decoder reads, one after the other: a file header, an info
  // header of 40 or 108 bytes for the whole rows, a palette of 2, 16 or 256
  // entries (every pixel value finds one; those the file lacks are black),
  // then the whole rows exactly as the file holds them. The rows of a file cut
  // short that it does not hold whole are black: the top rows of a file
  // stored bottom row first, else the bottom rows.
  std::string headers;
  std::string_view pixels;
};

// Throws PictureRefusal for what is no BMP, a broken one, and the variants
// not read: RLE8, RLE4, embedded JPEG or PNG, BI_ALPHABITFIELDS, CMYK, bit
// counts other than 1, 4, 8, 16, 24 and 32, bit masks wider than 8 bits, and
// info headers other than 12, 40, 52, 56, 108 and 124 bytes.
BmpLayout ReadBmpLayout(std::string_view file);
