/*
 * Copies pixels between the two picture types; in both directions the result owns its memory and
 * can outlive its source.
 */
#include "QtPicture.h"

#include <cstring>

QImage ToQImage(const Picture &picture) {
  if (picture.Empty())
    return {};
  const QImage view(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width,
                    picture.height, static_cast<qsizetype>(picture.width) * 4,
                    QImage::Format_ARGB32);
  // The image above only borrows the pixels; the copy owns its own.
  return view.copy();
}

Picture ToPicture(const QImage &image) {
  if (image.isNull())
    return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  Picture picture;
  picture.width = argb.width();
  picture.height = argb.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  const auto rowBytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
  // Rows go one at a time, each found through the QImage's own row address, so the copy assumes
  // nothing about its stride; a row 3 pixels wide is 12 bytes.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.At(0, y), argb.constScanLine(y), rowBytes);
  return picture;
}
