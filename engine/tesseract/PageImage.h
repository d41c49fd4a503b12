// The picture as Tesseract reads it best: one grey channel, dark text on a
// light ground, twice the size, with a margin of ground around it.
#pragma once

#include <cstdint>
#include <vector>

namespace OneOcr {

struct PageImage {
  std::vector<std::uint8_t> pixels; // one byte a pixel, rows top first, no gap
  int width = 0;
  int height = 0;
  int scale = 1;  // page pixels per picture pixel
  int margin = 0; // page pixels of ground added on every side
  bool inverted = false;
  // The picture itself in the same grey, rules erased, one byte a pixel.
  std::vector<std::uint8_t> grey;
  int greyWidth = 0;
  int greyHeight = 0;
  std::uint8_t ground = 255;
  std::vector<std::uint8_t> rules; // non-zero where a rule was erased, per picture pixel

  // Picture coordinates of a page coordinate.
  float ToPicture(int page) const {
    return static_cast<float>(page - margin) / static_cast<float>(scale);
  }
};

// Screen text is small: 11 to 16 pixels reads far better at twice the size,
// while three times only costs time.
constexpr int kPageScale = 2;

// bgrx: rows top first, step bytes apart, four bytes a pixel (blue, green, red,
// unused). A dark ground (most pixels dark) is inverted so that Tesseract
// always sees dark text on light ground; each pixel takes the channel that
// stands out most from the ground, so that blue or red text on black keeps
// its contrast where plain luminance would lose it.
PageImage PreparePage(const std::uint8_t *bgrx, int width, int height, std::int64_t step);

} // namespace OneOcr
