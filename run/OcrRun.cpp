#include "OcrRun.h"
#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr double defaultHeightFactor = 0.8;

QString Native(const QString &path) {
  return QDir::toNativeSeparators(path);
}

[[noreturn]] void ThrowCannotLoad(const QString &name, const QString &reason) {
  throw Platform::Failure(
      QStringLiteral("画像ファイル \"%1\" を読み込めません。%2").arg(name, reason).toStdString());
}

// The picture as the file's extension says, or nothing for another extension.
QImage LoadPicture(const QString &imagePath, OtherExtension rule) {
  const QString name = QFileInfo(imagePath).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
  QByteArray format;
  if (extension == QLatin1String(".BMP"))
    format = "BMP";
  else if (extension == QLatin1String(".PNG"))
    format = "PNG";
  else if (rule == OtherExtension::EmptyPicture)
    return QImage();
  else
    throw Platform::Failure(QStringLiteral("\"%1\" は BMP でも PNG でもありません。")
                                .arg(Native(imagePath))
                                .toStdString());

  QFile file(imagePath);
  if (!file.open(QIODevice::ReadOnly))
    ThrowCannotLoad(Native(imagePath), file.errorString());
  return DecodePicture(file, format, Native(imagePath));
}

} // namespace

QImage DecodePicture(QIODevice &device, const QByteArray &format, const QString &name) {
  // Qt's own check, for whatever its decoders allocate; it is process-wide.
  QImageReader::setAllocationLimit(PictureAllocationLimitMb);
  // The extension decides the decoder, not the content.
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);

  // The header's size, checked first so that the user learns why. Pictures
  // decoded at more than 32 bits (16 bits per channel) take more per pixel.
  const QSize size = reader.size();
  if (size.isValid()) {
    const qint64 bytesPerPixel =
        std::max<qint64>(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
    const qint64 bytes = qint64{size.width()} * size.height() * bytesPerPixel;
    if (bytes > qint64{PictureAllocationLimitMb} * 1024 * 1024)
      ThrowCannotLoad(name, QStringLiteral("画像が大きすぎます (%1 × %2 ピクセル)。読み込めるのは "
                                           "%3 MB (32 ビットで約 %4 万画素) までの画像です。")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(PictureAllocationLimitMb)
                                .arg(PictureAllocationLimitMb * 1024 * 1024 / 4 / 10000));
  }

  QImage picture = reader.read();
  if (picture.isNull())
    ThrowCannotLoad(name, reader.errorString());
  return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32);
}

double ParseHeightFactor(const QString &text) {
  QLocale locale = QLocale::system();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(value) ? value : defaultHeightFactor;
}

QString BadLinesStatus(const QString &badLines) {
  const QString numbers = TrimBlanksAndControls(badLines);
  if (numbers.isEmpty())
    return QStringLiteral("CAD 上に表示できない文字が含まれている行はありません．");
  QString list = numbers;
  list.replace(QLatin1Char('\t'), QStringLiteral(", "));
  return QStringLiteral("CAD 上に表示できない文字が含まれている行= ") + list;
}

OcrRunResult RunOcr(const QString &imagePath, double heightFactor, const QString &txtFile,
                    const QString &dxfFile, OcrRunView &view, const OcrEngineSettings &engine,
                    OtherExtension rule) {
  QImage picture = LoadPicture(imagePath, rule);
  ImageWidth = picture.width();
  ImageHeight = picture.height();

  QImage &shown = view.ShowPicture(picture);
  picture = QImage(); // the shown copy is the one the run works on from here

  OcrRunResult result{0, {}, {}};
  QString badLines;
  result.lineCount = OcrFromBitmap(shown, result.records, badLines, view, engine);
  if (result.lineCount > 0) {
    result.status = BadLinesStatus(badLines);
    view.SetStatus(result.status);
  }
  SaveTextList(result.records, txtFile);
  DxfFromLineRecords(result.records, heightFactor, dxfFile);
  return result;
}
