/*
 * Fills the block in one go, multiplying the sides as size_t; a side of 0 or less gives an empty
 * picture.
 */
#include "Picture.h"

Picture FilledPicture(std::int32_t width, std::int32_t height, std::uint32_t argb) {
  Picture picture;
  if (width <= 0 || height <= 0)
    return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
  return picture;
}
