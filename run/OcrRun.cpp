#include "OcrRun.h"
#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <cmath>

namespace {

constexpr double defaultHeightFactor = 0.8;

QString Native(const QString &path) {
  return QDir::toNativeSeparators(path);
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
  QImage picture;
  QString error;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
  } else {
    // The extension decides the decoder, not the content.
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    picture = reader.read();
    error = reader.errorString();
  }
  if (picture.isNull())
    throw Platform::Failure(QStringLiteral("画像ファイル \"%1\" を読み込めません。%2")
                                .arg(Native(imagePath), error)
                                .toStdString());
  return picture;
}

} // namespace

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
  if (!picture.isNull())
    picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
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
