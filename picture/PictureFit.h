// Where the picture control draws its picture: centred and scaled to fit, up
// or down, with its aspect ratio kept. Both front-ends paint by this rule.
#pragma once

#include <cstdint>

struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// The rectangle inside area that a picture of the given size fills; empty when
// the picture or the area is empty.
PixelRect CenteredFit(std::int32_t pictureWidth, std::int32_t pictureHeight, const PixelRect &area);
