#include "Clipboard.h"

#include "Failure.h"
#include "Messages.h"
#include "PictureFile.h"
#include "QtPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string_view>

namespace {

const QMimeData *Contents() {
  return QGuiApplication::clipboard()->mimeData();
}

struct FileFormat {
  const char *mimeType;
  PictureFormat format;
};

// The formats a snipping tool offers, best first.
constexpr FileFormat FileFormats[] = {{"image/png", PictureFormat::Png},
                                      {"image/bmp", PictureFormat::Bmp}};

} // namespace

bool ClipboardHasPicture() {
  const QMimeData *contents = Contents();
  return contents != nullptr && contents->hasImage();
}

Picture ClipboardPicture() {
  const QMimeData *contents = Contents();
  if (contents == nullptr || !contents->hasImage())
    throw Failure(Messages::ClipboardUnreadable());
  for (const FileFormat &file : FileFormats) {
    if (!contents->hasFormat(QLatin1String(file.mimeType)))
      continue;
    // Bytes that did not arrive whole (the owner went away, a transfer timed
    // out) or that are no picture are refused like any broken picture file.
    const QByteArray bytes = contents->data(QLatin1String(file.mimeType));
    try {
      return DecodePicture(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), file.format,
          u"");
    } catch (const Failure &) {
      throw Failure(Messages::ClipboardUnreadable());
    }
  }
  const Picture picture = ToPicture(qvariant_cast<QImage>(contents->imageData()));
  if (picture.Empty())
    throw Failure(Messages::ClipboardUnreadable());
  return picture;
}
