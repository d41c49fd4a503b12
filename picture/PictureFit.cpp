#include "PictureFit.h"

PixelRect CenteredFit(std::int32_t pictureWidth, std::int32_t pictureHeight,
                      const PixelRect &area) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || area.Empty())
    return {};
  // The area's height with the picture's proportions, in 64 bits as the
  // window toolkit has always worked it out; the width when that does not fit.
  std::int64_t width = std::int64_t{area.height} * pictureWidth / pictureHeight;
  std::int64_t height = area.height;
  if (width > area.width) {
    width = area.width;
    height = std::int64_t{area.width} * pictureHeight / pictureWidth;
  }
  return {static_cast<std::int32_t>(area.left + (area.width - width) / 2),
          static_cast<std::int32_t>(area.top + (area.height - height) / 2),
          static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}
