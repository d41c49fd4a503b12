// A picture of 32-bit pixels, as the window shows it and the engine reads it.
#pragma once

#include <cstdint>
#include <vector>

// Each pixel is one 32-bit value 0xAARRGGBB, so that in memory (little-endian)
// its bytes are blue, green, red and the fourth byte: alpha where the picture
// has one, 255 where it has none. Rows follow each other top row first with no
// gap, which is the layout the engine takes.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels; // width * height values

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint32_t &At(std::int32_t x, std::int32_t y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// A picture of one colour.
Picture FilledPicture(std::int32_t width, std::int32_t height, std::uint32_t argb);

constexpr std::uint32_t Argb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) {
  return std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}
constexpr std::uint32_t OpaqueRed = Argb(255, 255, 0, 0);
