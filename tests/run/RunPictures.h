// Picture files for the run's tests, made with the picture tests' byte
// writers: a 24-bit BMP of a picture, and PNG rows given unfiltered.
#pragma once

#include "Picture.h"
#include "PictureBytes.h"

#include <string>
#include <vector>

// A bottom-up BMP of 24 bits per pixel holding the picture (alpha dropped).
inline std::string Bmp24(const Picture &picture) {
  BmpFields fields{.width = picture.width, .height = picture.height};
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.At(x, y);
      row += {static_cast<char>(argb), static_cast<char>(argb >> 8), static_cast<char>(argb >> 16)};
    }
    fields.rows.push_back(row);
  }
  return Bmp(fields);
}

// A PNG of the rows as they stand, each row behind filter type 0.
inline std::string PngOf(std::uint32_t width, unsigned depth, unsigned colourType,
                         const std::vector<std::string> &rows, const std::string &chunks = {}) {
  return Png(Ihdr(width, static_cast<std::uint32_t>(rows.size()), depth, colourType),
             Filtered(rows, 1, {0}), chunks);
}
