#include "Regions.h"

#include "PageImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace OneOcr {
namespace {

// Ink: this much darker than the ground. Anti-aliased strokes of small text
// reach it in their cores; faint grids and shadows do not.
constexpr int kInkContrast = 70;
// Glyphs closer than twice this join into one blob: the gaps between the
// glyphs and words of a line, and between the characters of a column, are
// smaller; the gaps between lines and columns are wider.
// Sideways less than up and down: neighbouring columns of vertical text stand
// only half a character apart.
constexpr int kJoinReach = 2;
constexpr int kJoinReachDown = 4;
// A line is at least this long and this much longer than thick; its thickness
// lies between that of small and of large screen text.
constexpr float kMinLength = 24;
// Upright, two Latin letters are a line too: "PS", "EV" along a wall.
constexpr float kMinUprightLength = 16;
// Two characters make a line: a column of two kanji is about twice as tall as wide.
constexpr float kMinElongation = 1.8f;
constexpr float kMinThickness = 7;
constexpr float kMaxThickness = 48;
constexpr int kMinInk = 30;
// Within this of horizontal a line is read with the rest of the page; beyond
// the second it is taken as standing upright.
constexpr float kLevelAngle = 12;
constexpr float kUprightAngle = 65;
constexpr int kCropPad = 3;     // picture pixels of context round a blob
constexpr int kCropMargin = 16; // crop pixels of ground round the turned crop

// Cells: tall enough for one line of screen text and no more than a few.
constexpr int kMinCellSide = 10;
constexpr int kMaxCellHeight = 80;
// Of its bounds: a rectangle with no rule inside. Two grid squares that text
// runs across are joined by its strokes, with a rule between them.
constexpr float kMinCellFill = 0.985f;
constexpr int kMinCellInk = 12;

constexpr float kPi = 3.14159265358979f;

std::size_t At(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// Box dilation, along rows then along columns.
std::vector<std::uint8_t> Dilate(const std::vector<std::uint8_t> &mask, int width, int height,
                                 int reach, int reachDown) {
  std::vector<std::uint8_t> across(mask.size());
  for (int y = 0; y < height; ++y) {
    int last = -reach - 1; // last ink seen
    for (int x = 0; x < width + reach; ++x) {
      if (x < width && mask[At(x, y, width)] != 0) {
        for (int back = std::max(0, std::max(last + 1, x - reach)); back <= std::min(x, width - 1);
             ++back) {
          across[At(back, y, width)] = 1;
        }
        last = x;
      } else if (x - last <= reach && x < width) {
        across[At(x, y, width)] = 1;
      }
    }
  }
  std::vector<std::uint8_t> out(mask.size());
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (across[At(x, y, width)] == 0) {
        continue;
      }
      for (int v = std::max(0, y - reachDown); v <= std::min(height - 1, y + reachDown); ++v) {
        out[At(x, v, width)] = 1;
      }
    }
  }
  return out;
}

// The rectangles without rules that rules enclose: table cells, edit boxes,
// buttons. Text across a grid joins its squares into shapes that are no
// rectangle, and a square without text is skipped.
void FindCells(const std::vector<std::uint8_t> &rules, const std::vector<Region> &blobs,
               RegionMap &map) {
  const int width = map.width;
  const int height = map.height;
  map.cellLabels.assign(rules.size(), 0);
  std::vector<std::uint8_t> seen(rules.size());
  std::vector<std::size_t> stack;
  std::vector<std::size_t> members;
  std::vector<int> blobMembers;
  for (int y0 = 0; y0 < height; ++y0) {
    for (int x0 = 0; x0 < width; ++x0) {
      if (rules[At(x0, y0, width)] != 0 || seen[At(x0, y0, width)] != 0) {
        continue;
      }
      members.clear();
      stack.assign(1, At(x0, y0, width));
      seen[stack.back()] = 1;
      Region cell;
      cell.left = x0;
      cell.top = y0;
      bool open = false; // reaches the edge of the picture
      int ink = 0;
      int outside = 0; // blobs of text that run on past the cell's rules
      while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        members.push_back(i);
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        open = open || x == 0 || y == 0 || x == width - 1 || y == height - 1;
        if (map.ink[i] != 0) {
          ++ink;
          if (blobMembers.empty() || blobMembers.back() != map.labels[i]) {
            blobMembers.push_back(map.labels[i]);
          }
        }
        cell.left = std::min(cell.left, x);
        cell.top = std::min(cell.top, y);
        cell.right = std::max(cell.right, x + 1);
        cell.bottom = std::max(cell.bottom, y + 1);
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &step : steps) {
          const int u = x + step[0];
          const int v = y + step[1];
          if (u < 0 || v < 0 || u >= width || v >= height) {
            continue;
          }
          const std::size_t j = At(u, v, width);
          if (rules[j] == 0 && seen[j] == 0) {
            seen[j] = 1;
            stack.push_back(j);
          }
        }
      }
      const int cellWidth = cell.right - cell.left;
      const int cellHeight = cell.bottom - cell.top;
      for (const int label : blobMembers) {
        const Region &blob = blobs[static_cast<std::size_t>(label)];
        if (blob.left < cell.left || blob.top < cell.top || blob.right > cell.right ||
            blob.bottom > cell.bottom) {
          ++outside;
        }
      }
      blobMembers.clear();
      if (open || outside > 0 || ink < kMinCellInk || cellWidth < kMinCellSide ||
          cellHeight < kMinCellSide || cellHeight > kMaxCellHeight ||
          static_cast<float>(members.size()) <
              kMinCellFill * static_cast<float>(cellWidth) * static_cast<float>(cellHeight)) {
        continue;
      }
      cell.label = static_cast<int>(map.cells.size()) + 1;
      for (const std::size_t i : members) {
        map.cellLabels[i] = cell.label;
      }
      map.cells.push_back(cell);
    }
  }
}

// A column breaks where a character leaves a wide gap (一, 二, 小) or where it
// starts with one: the blobs just above and below an upright region, no wider
// or taller than a character of it, join it.
void JoinColumnPieces(std::vector<Region> &blobs, RegionMap &map) {
  std::vector<bool> isRegion(blobs.size());
  for (const Region &region : map.regions) {
    isRegion[static_cast<std::size_t>(region.label)] = true;
  }
  for (Region &region : map.regions) {
    if (!region.upright) {
      continue;
    }
    for (bool grew = true; grew;) {
      grew = false;
      const int column = region.right - region.left;
      for (std::size_t label = 1; label < blobs.size(); ++label) {
        Region &blob = blobs[label];
        const int blobWidth = blob.right - blob.left;
        if (isRegion[label] || blobWidth <= 0 || 2 * blobWidth > 3 * column ||
            2 * (blob.bottom - blob.top) > 3 * column) {
          continue;
        }
        const int overlap = std::min(blob.right, region.right) - std::max(blob.left, region.left);
        const int gap = blob.top >= region.bottom   ? blob.top - region.bottom
                        : blob.bottom <= region.top ? region.top - blob.bottom
                                                    : -1;
        if (2 * overlap < blobWidth || gap < 0 || gap > column) {
          continue;
        }
        for (int y = blob.top; y < blob.bottom; ++y) {
          for (int x = blob.left; x < blob.right; ++x) {
            int &at = map.labels[At(x, y, map.width)];
            if (at == static_cast<int>(label)) {
              at = region.label;
            }
          }
        }
        region.left = std::min(region.left, blob.left);
        region.top = std::min(region.top, blob.top);
        region.right = std::max(region.right, blob.right);
        region.bottom = std::max(region.bottom, blob.bottom);
        blob.right = blob.left; // taken
        grew = true;
      }
    }
  }
}

} // namespace

RegionMap FindRegions(const std::vector<std::uint8_t> &grey, const std::vector<std::uint8_t> &rules,
                      int width, int height, std::uint8_t ground) {
  RegionMap map;
  map.width = width;
  map.height = height;
  map.ink.resize(grey.size());
  const int inkBelow = static_cast<int>(ground) - kInkContrast;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    map.ink[i] = grey[i] < inkBelow ? 1 : 0;
  }
  const std::vector<std::uint8_t> joined =
      Dilate(map.ink, width, height, kJoinReach, kJoinReachDown);

  // Blobs: 8-connected pieces of the joined ink. Their ink's bounds, by label.
  map.labels.assign(grey.size(), 0);
  std::vector<Region> blobs(1);
  int next = 0;
  std::vector<std::size_t> stack;
  std::vector<std::size_t> members;
  for (int y0 = 0; y0 < height; ++y0) {
    for (int x0 = 0; x0 < width; ++x0) {
      if (joined[At(x0, y0, width)] == 0 || map.labels[At(x0, y0, width)] != 0) {
        continue;
      }
      const int label = ++next;
      members.clear();
      stack.assign(1, At(x0, y0, width));
      map.labels[stack.back()] = label;
      while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        members.push_back(i);
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        for (int v = std::max(0, y - 1); v <= std::min(height - 1, y + 1); ++v) {
          for (int u = std::max(0, x - 1); u <= std::min(width - 1, x + 1); ++u) {
            const std::size_t j = At(u, v, width);
            if (joined[j] != 0 && map.labels[j] == 0) {
              map.labels[j] = label;
              stack.push_back(j);
            }
          }
        }
      }

      Region &bounds = blobs.emplace_back();
      bounds.left = width;
      bounds.top = height;
      for (const std::size_t i : members) {
        if (map.ink[i] != 0) {
          const int x = static_cast<int>(i % static_cast<std::size_t>(width));
          const int y = static_cast<int>(i / static_cast<std::size_t>(width));
          bounds.left = std::min(bounds.left, x);
          bounds.top = std::min(bounds.top, y);
          bounds.right = std::max(bounds.right, x + 1);
          bounds.bottom = std::max(bounds.bottom, y + 1);
        }
      }
      // The shape of the blob's own ink, from its second moments.
      double count = 0;
      double sumX = 0;
      double sumY = 0;
      for (const std::size_t i : members) {
        if (map.ink[i] != 0) {
          ++count;
          sumX += static_cast<double>(i % static_cast<std::size_t>(width));
          sumY += static_cast<double>(i / static_cast<std::size_t>(width));
        }
      }
      if (count < kMinInk) {
        continue;
      }
      const double meanX = sumX / count;
      const double meanY = sumY / count;
      double xx = 0;
      double yy = 0;
      double xy = 0;
      for (const std::size_t i : members) {
        if (map.ink[i] != 0) {
          const double dx = static_cast<double>(i % static_cast<std::size_t>(width)) - meanX;
          const double dy = static_cast<double>(i / static_cast<std::size_t>(width)) - meanY;
          xx += dx * dx;
          yy += dy * dy;
          xy += dx * dy;
        }
      }
      // The long axis, with y down; turned into counterclockwise degrees.
      const double axis = 0.5 * std::atan2(2 * xy, xx - yy);
      const double ax = std::cos(axis);
      const double ay = std::sin(axis);
      double alongMin = 1e9;
      double alongMax = -1e9;
      double acrossMin = 1e9;
      double acrossMax = -1e9;
      Region region;
      region.label = label;
      region.left = width;
      region.top = height;
      for (const std::size_t i : members) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        if (map.ink[i] == 0) {
          continue;
        }
        region.left = std::min(region.left, x);
        region.top = std::min(region.top, y);
        region.right = std::max(region.right, x + 1);
        region.bottom = std::max(region.bottom, y + 1);
        const double along = (x - meanX) * ax + (y - meanY) * ay;
        const double across = -(x - meanX) * ay + (y - meanY) * ax;
        alongMin = std::min(alongMin, along);
        alongMax = std::max(alongMax, along);
        acrossMin = std::min(acrossMin, across);
        acrossMax = std::max(acrossMax, across);
      }
      const auto length = static_cast<float>(alongMax - alongMin + 1);
      const auto thickness = static_cast<float>(acrossMax - acrossMin + 1);
      region.angle = static_cast<float>(-axis * 180.0 / static_cast<double>(kPi));
      if (region.angle <= -90) {
        region.angle += 180;
      }
      const float tilt = std::abs(region.angle);
      const bool upright = tilt >= kUprightAngle;
      if (length < (upright ? kMinUprightLength : kMinLength) ||
          length < kMinElongation * thickness || thickness < kMinThickness ||
          thickness > kMaxThickness || tilt <= kLevelAngle) {
        continue;
      }
      region.upright = upright;
      map.regions.push_back(region);
    }
  }
  JoinColumnPieces(blobs, map);
  FindCells(rules, blobs, map);
  // A turned line or column in a cell is read as such, not as the cell's line.
  for (const Region &region : map.regions) {
    const int label = map.cellLabels[At((region.left + region.right) / 2,
                                        (region.top + region.bottom) / 2, width)];
    if (label != 0) {
      map.cells[static_cast<std::size_t>(label - 1)].label = 0;
    }
  }
  map.cells.erase(std::remove_if(map.cells.begin(), map.cells.end(),
                                 [](const Region &cell) { return cell.label == 0; }),
                  map.cells.end());
  return map;
}

TurnedCrop CropCell(const PageImage &page, const Region &cell) {
  TurnedCrop crop;
  crop.pageScale = page.scale;
  crop.pageMargin = page.margin;
  crop.margin = kCropMargin;
  const int sourceX = page.margin + cell.left * page.scale;
  const int sourceY = page.margin + cell.top * page.scale;
  const int sourceWidth = (cell.right - cell.left) * page.scale;
  const int sourceHeight = (cell.bottom - cell.top) * page.scale;
  crop.sourceLeft = static_cast<float>(sourceX);
  crop.sourceTop = static_cast<float>(sourceY);
  crop.sourceCentreX = crop.turnedCentreX = static_cast<float>(sourceWidth) / 2;
  crop.sourceCentreY = crop.turnedCentreY = static_cast<float>(sourceHeight) / 2;
  crop.width = sourceWidth + 2 * crop.margin;
  crop.height = sourceHeight + 2 * crop.margin;
  crop.pixels.assign(static_cast<std::size_t>(crop.width) * static_cast<std::size_t>(crop.height),
                     page.ground);
  for (int y = 0; y < sourceHeight; ++y) {
    const std::uint8_t *from = &page.pixels[At(sourceX, sourceY + y, page.width)];
    std::copy(from, from + sourceWidth, &crop.pixels[At(crop.margin, crop.margin + y, crop.width)]);
  }
  return crop;
}

void TurnedCrop::ToPicture(float u, float v, float &x, float &y) const {
  const float du = u - static_cast<float>(margin) - turnedCentreX;
  const float dv = v - static_cast<float>(margin) - turnedCentreY;
  const float sx = sourceCentreX + du * cosine - dv * sine;
  const float sy = sourceCentreY + du * sine + dv * cosine;
  x = (sourceLeft + sx - static_cast<float>(pageMargin)) / static_cast<float>(pageScale);
  y = (sourceTop + sy - static_cast<float>(pageMargin)) / static_cast<float>(pageScale);
}

TurnedCrop CropRegion(const PageImage &page, const RegionMap &map, const Region &region,
                      float degrees) {
  TurnedCrop crop;
  crop.pageScale = page.scale;
  crop.pageMargin = page.margin;
  crop.margin = kCropMargin;
  const int left = std::max(0, region.left - kCropPad);
  const int top = std::max(0, region.top - kCropPad);
  const int right = std::min(map.width, region.right + kCropPad);
  const int bottom = std::min(map.height, region.bottom + kCropPad);
  const int sourceX = page.margin + left * page.scale;
  const int sourceY = page.margin + top * page.scale;
  const int sourceWidth = (right - left) * page.scale;
  const int sourceHeight = (bottom - top) * page.scale;
  crop.sourceLeft = static_cast<float>(sourceX);
  crop.sourceTop = static_cast<float>(sourceY);
  crop.sourceCentreX = static_cast<float>(sourceWidth) / 2;
  crop.sourceCentreY = static_cast<float>(sourceHeight) / 2;

  // Only this blob's ink: the neighbours' would be read into its line.
  const auto source = [&](int x, int y) -> float {
    if (x < 0 || y < 0 || x >= sourceWidth || y >= sourceHeight) {
      return page.ground;
    }
    const int px = left + x / page.scale;
    const int py = top + y / page.scale;
    const int label = map.labels[At(px, py, map.width)];
    if (label != 0 && label != region.label) {
      return page.ground;
    }
    return page.pixels[At(sourceX + x, sourceY + y, page.width)];
  };

  const float radians = degrees * kPi / 180;
  crop.cosine = std::cos(radians);
  crop.sine = std::sin(radians);
  if (std::abs(crop.cosine) < 1e-6f) {
    crop.cosine = 0;
  }
  if (std::abs(crop.sine) < 1e-6f) {
    crop.sine = 0;
  }
  const float w = static_cast<float>(sourceWidth);
  const float h = static_cast<float>(sourceHeight);
  const int turnedWidth =
      static_cast<int>(std::ceil(w * std::abs(crop.cosine) + h * std::abs(crop.sine)));
  const int turnedHeight =
      static_cast<int>(std::ceil(w * std::abs(crop.sine) + h * std::abs(crop.cosine)));
  crop.turnedCentreX = static_cast<float>(turnedWidth) / 2;
  crop.turnedCentreY = static_cast<float>(turnedHeight) / 2;
  crop.width = turnedWidth + 2 * crop.margin;
  crop.height = turnedHeight + 2 * crop.margin;
  crop.pixels.assign(static_cast<std::size_t>(crop.width) * static_cast<std::size_t>(crop.height),
                     page.ground);
  // Turning counterclockwise on screen (y down): a crop point goes back to the
  // source through the inverse turn, sampled between the four nearest pixels.
  for (int v = 0; v < turnedHeight; ++v) {
    for (int u = 0; u < turnedWidth; ++u) {
      const float du = static_cast<float>(u) + 0.5f - crop.turnedCentreX;
      const float dv = static_cast<float>(v) + 0.5f - crop.turnedCentreY;
      const float sx = crop.sourceCentreX + du * crop.cosine - dv * crop.sine - 0.5f;
      const float sy = crop.sourceCentreY + du * crop.sine + dv * crop.cosine - 0.5f;
      const int x0 = static_cast<int>(std::floor(sx));
      const int y0 = static_cast<int>(std::floor(sy));
      const float fx = sx - static_cast<float>(x0);
      const float fy = sy - static_cast<float>(y0);
      const float value = (source(x0, y0) * (1 - fx) + source(x0 + 1, y0) * fx) * (1 - fy) +
                          (source(x0, y0 + 1) * (1 - fx) + source(x0 + 1, y0 + 1) * fx) * fy;
      crop.pixels[At(u + crop.margin, v + crop.margin, crop.width)] =
          static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    }
  }
  return crop;
}

} // namespace OneOcr
