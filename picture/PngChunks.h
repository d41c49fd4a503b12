// A PNG file's chunks walked by us before the decoder sees it: the decoder
// checks no CRC and tells a cut file from a broken one only vaguely, and the
// header's size must be known before anything is decoded.
#pragma once

#include <cstdint>
#include <string_view>

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned bitDepth = 0;
  unsigned colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;

  // Samples per pixel as stored: 1 for grey and palette indices, up to 4.
  unsigned Channels() const;
};

// Throws PictureRefusal for what is no PNG, a file cut short (no IEND), a
// critical chunk whose CRC does not match or that no decoder knows, Apple's
// CgBI variant, and a header outside the PNG format (size 0 or above
// 2147483647, a bit depth the colour type does not have, unknown methods).
PngHeader ReadPngHeader(std::string_view file);
