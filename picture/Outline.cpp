#include "Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct Point {
  std::int64_t x;
  std::int64_t y;
};

// Truncated toward zero. A corner far outside any picture is pulled in first:
// converting a float beyond the range of the integer is undefined.
std::int64_t OutlineCoordinate(float value) {
  constexpr float farOutside = 1 << 24;
  return static_cast<std::int64_t>(std::clamp(value, -farOutside, farOutside));
}

// The pen is 2 pixels wide: each point of the line paints itself and the
// pixels to its left and above, so a line along a row covers that row and the
// one above it, as a 2-pixel pen centred on the line does.
void PaintPenAt(Picture &picture, std::int64_t x, std::int64_t y) {
  for (std::int64_t row = y - 1; row <= y; ++row)
    for (std::int64_t column = x - 1; column <= x; ++column)
      if (column >= 0 && column < picture.width && row >= 0 && row < picture.height)
        picture.At(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)) = OpaqueRed;
}

// Floor of numerator / denominator for a positive denominator.
std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  return numerator % denominator < 0 ? quotient - 1 : quotient;
}

// One step per pixel along the longer axis, the other coordinate rounded to
// the nearest pixel. Only the steps that can touch the picture are taken, so
// a line from far outside costs no more than one across the picture.
void DrawSegment(Picture &picture, Point from, Point to) {
  const bool alongX = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
  const std::int64_t majorFrom = alongX ? from.x : from.y;
  const std::int64_t majorTo = alongX ? to.x : to.y;
  const std::int64_t minorFrom = alongX ? from.y : from.x;
  const std::int64_t minorDelta = (alongX ? to.y : to.x) - minorFrom;
  const std::int64_t steps = std::llabs(majorTo - majorFrom);
  const std::int64_t direction = majorTo >= majorFrom ? 1 : -1;
  // The pen reaches one pixel back, so points from 0 to the size paint.
  const std::int64_t majorLimit = alongX ? picture.width : picture.height;
  std::int64_t first = direction > 0 ? -majorFrom : majorFrom - majorLimit;
  std::int64_t last = direction > 0 ? majorLimit - majorFrom : majorFrom;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  for (std::int64_t step = first; step <= last; ++step) {
    const std::int64_t major = majorFrom + direction * step;
    const std::int64_t minor =
        steps == 0 ? minorFrom : minorFrom + FloorDivide(2 * step * minorDelta + steps, 2 * steps);
    if (alongX)
      PaintPenAt(picture, major, minor);
    else
      PaintPenAt(picture, minor, major);
  }
}

} // namespace

void DrawOutline(Picture &picture, const std::array<float, 8> &corners) {
  if (picture.Empty())
    return;
  // A corner that is no number gives no place to draw at.
  if (!std::all_of(corners.begin(), corners.end(),
                   [](float value) { return std::isfinite(value); }))
    return;
  Point points[4];
  for (std::size_t corner = 0; corner < 4; ++corner)
    points[corner] = {OutlineCoordinate(corners[2 * corner]),
                      OutlineCoordinate(corners[2 * corner + 1])};
  for (std::size_t corner = 0; corner < 4; ++corner)
    DrawSegment(picture, points[corner], points[(corner + 1) % 4]);
}
