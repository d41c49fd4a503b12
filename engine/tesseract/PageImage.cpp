#include "PageImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace OneOcr {
namespace {

constexpr int kMargin = 16; // page pixels
// Rules: grid lines, table rules, box edges. At least this long in picture
// pixels, longer than any stroke of 11 to 20 pixel text...
constexpr int kMinRuleLength = 24;
// ...and at most this thick, thinner than the strokes of larger text.
constexpr int kMaxRuleWidth = 2;
// Darker than the ground by this much counts, so that faint grid lines go too.
constexpr int kRuleContrast = 10;

std::uint8_t Median(const std::array<std::size_t, 256> &histogram, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t value = 0; value < histogram.size(); ++value) {
    seen += histogram[value];
    if (2 * seen >= count) {
      return static_cast<std::uint8_t>(value);
    }
  }
  return 255;
}

// Linear interpolation at a whole-number scale; source sample centres sit at
// (i + 0.5) * scale in page pixels.
void Upscale(const std::vector<std::uint8_t> &grey, int width, int height, PageImage &page) {
  const int scale = page.scale;
  const auto source = [&](int x, int y) {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return static_cast<float>(grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)]);
  };
  for (int y = 0; y < height * scale; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(scale) - 0.5f;
    const int y0 = v < 0 ? -1 : static_cast<int>(v);
    const float fy = v - static_cast<float>(y0);
    std::uint8_t *row = &page.pixels[static_cast<std::size_t>(y + page.margin) *
                                         static_cast<std::size_t>(page.width) +
                                     static_cast<std::size_t>(page.margin)];
    for (int x = 0; x < width * scale; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(scale) - 0.5f;
      const int x0 = u < 0 ? -1 : static_cast<int>(u);
      const float fx = u - static_cast<float>(x0);
      const float top = source(x0, y0) * (1 - fx) + source(x0 + 1, y0) * fx;
      const float bottom = source(x0, y0 + 1) * (1 - fx) + source(x0 + 1, y0 + 1) * fx;
      row[x] = static_cast<std::uint8_t>(top * (1 - fy) + bottom * fy + 0.5f);
    }
  }
}

// Paints the thin long rules of the picture over with the ground. Lines running
// through text make Tesseract misread it or read them as "|", "l" or "1";
// text strokes that cross a rule keep their pixels because, across the rule,
// they are thicker than it. Gives where the rules were.
std::vector<std::uint8_t> EraseRules(std::vector<std::uint8_t> &grey, int width, int height,
                                     std::uint8_t ground) {
  const int darkBelow = static_cast<int>(ground) - kRuleContrast;
  // 0 light, 1 dark, 2 dark and already found to be a rule.
  std::vector<std::uint8_t> state(grey.size());
  for (std::size_t i = 0; i < grey.size(); ++i) {
    state[i] = grey[i] < darkBelow ? 1 : 0;
  }
  const auto at = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  };
  // One pass along rows (horizontal rules), one along columns: (along, across)
  // are turned into (x, y) by the pass.
  const auto pass = [&](bool horizontal) {
    const int alongSize = horizontal ? width : height;
    const int acrossSize = horizontal ? height : width;
    const auto index = [&](int along, int across) {
      return horizontal ? at(along, across) : at(across, along);
    };
    // Dark pixels through this one, across the rule, ignoring rules found before.
    const auto thickness = [&](int along, int across) {
      int count = 1;
      for (int a = across - 1; a >= 0 && state[index(along, a)] == 1 && count <= kMaxRuleWidth;
           --a) {
        ++count;
      }
      for (int a = across + 1;
           a < acrossSize && state[index(along, a)] == 1 && count <= kMaxRuleWidth; ++a) {
        ++count;
      }
      return count;
    };
    std::vector<std::size_t> found;
    for (int across = 0; across < acrossSize; ++across) {
      int start = 0;
      for (int along = 0; along <= alongSize; ++along) {
        const bool dark = along < alongSize && state[index(along, across)] == 1;
        if (dark) {
          continue;
        }
        if (along - start >= kMinRuleLength) {
          for (int a = start; a < along; ++a) {
            if (thickness(a, across) <= kMaxRuleWidth) {
              found.push_back(index(a, across));
            }
          }
        }
        start = along + 1;
      }
    }
    for (const std::size_t i : found) {
      state[i] = 2;
    }
  };
  pass(true);
  pass(false);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    if (state[i] == 2) {
      grey[i] = ground;
    }
    state[i] = state[i] == 2 ? 1 : 0;
  }
  return state;
}

} // namespace

PageImage PreparePage(const std::uint8_t *bgrx, int width, int height, std::int64_t step) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::array<std::size_t, 256> lumaHistogram{};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t *pixel = bgrx + static_cast<std::int64_t>(y) * step;
    for (int x = 0; x < width; ++x, pixel += 4) {
      const unsigned luma = (114u * pixel[0] + 587u * pixel[1] + 299u * pixel[2]) / 1000u;
      ++lumaHistogram[luma];
    }
  }

  PageImage page;
  page.inverted = Median(lumaHistogram, count) < 128;
  std::vector<std::uint8_t> grey(count);
  std::array<std::size_t, 256> greyHistogram{};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t *pixel = bgrx + static_cast<std::int64_t>(y) * step;
    std::uint8_t *out = &grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int x = 0; x < width; ++x, pixel += 4) {
      const std::uint8_t value =
          page.inverted ? static_cast<std::uint8_t>(255 - std::max({pixel[0], pixel[1], pixel[2]}))
                        : std::min({pixel[0], pixel[1], pixel[2]});
      out[x] = value;
      ++greyHistogram[value];
    }
  }

  const std::uint8_t ground = Median(greyHistogram, count);
  page.rules = EraseRules(grey, width, height, ground);

  page.scale = kPageScale;
  page.margin = kMargin;
  page.width = width * page.scale + 2 * page.margin;
  page.height = height * page.scale + 2 * page.margin;
  page.pixels.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height),
                     ground);
  Upscale(grey, width, height, page);
  page.grey = std::move(grey);
  page.greyWidth = width;
  page.greyHeight = height;
  page.ground = ground;
  return page;
}

} // namespace OneOcr
