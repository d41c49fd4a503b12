/*
 * Moves the lines out with their upright bounds, sorts them by top edge, and moves them back row
 * by row, each row sorted by left edge.
 */
#include "ReadingOrder.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace TesseractEngine {

void SortInReadingOrder(std::vector<TextLine> &lines) {
  struct Placed {
    float top, bottom, left;
    TextLine line;
  };
  std::vector<Placed> placed;
  for (TextLine &line : lines) {
    const std::array<float, 8> &c = line.corners;
    // Braced values are evaluated left to right, so the corners are read through c before the line
    // is moved from.
    placed.push_back({std::min({c[1], c[3], c[5], c[7]}), std::max({c[1], c[3], c[5], c[7]}),
                      std::min({c[0], c[2], c[4], c[6]}), std::move(line)});
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed &a, const Placed &b) { return a.top < b.top; });
  lines.clear();
  for (std::size_t first = 0; first < placed.size();) {
    std::size_t last = first + 1;
    float bottom = placed[first].bottom;
    while (last < placed.size() && (placed[last].top + placed[last].bottom) / 2 < bottom) {
      bottom = std::max(bottom, placed[last].bottom);
      ++last;
    }
    const auto begin = placed.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = placed.begin() + static_cast<std::ptrdiff_t>(last);
    std::sort(begin, end, [](const Placed &a, const Placed &b) { return a.left < b.left; });
    for (auto it = begin; it != end; ++it) {
      lines.push_back(std::move(it->line));
    }
    first = last;
  }
}

} // namespace TesseractEngine
