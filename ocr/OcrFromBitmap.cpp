#include "OcrFromBitmap.h"
#include "IniFile.h"
#include "OcrEngine.h"
#include "Platform.h"
#include "ProgramFolder.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

std::filesystem::path ToPath(const QString &path) {
  return std::filesystem::path(path.toStdU16String());
}

std::u16string_view Utf16(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The picture as the engine takes it: one buffer of whole rows, top row first.
class EngineImage {
public:
  explicit EngineImage(const QImage &picture) {
    // 32-bit pixels are already blue, green, red, fourth byte in memory; only
    // the rows' padding and order need care.
    const QImage copy = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                          : QImage::Format_RGB32);
    image_.kind = 3;
    image_.width = copy.width();
    image_.height = copy.height();
    image_.reserved = 0;
    image_.step = static_cast<std::int32_t>(copy.width() * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(image_.step);
    const std::size_t size = rowBytes * static_cast<std::size_t>(image_.height);
    if (size > 0) {
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      for (int row = 0; row < copy.height(); ++row)
        std::memcpy(buffer_.get() + static_cast<std::size_t>(row) * rowBytes,
                    copy.constScanLine(row), rowBytes);
    }
    image_.data = buffer_.get();
  }

  const TOcrImage &Image() const { return image_; }

private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  TOcrImage image_{};
};

// Truncated toward zero, as the corners were always drawn. A corner far
// outside any picture is pulled in first: converting a float beyond the range
// of int is undefined.
int OutlineCoordinate(float value) {
  constexpr float farOutside = 1 << 24;
  return static_cast<int>(std::clamp(value, -farOutside, farOutside));
}

void DrawOutline(QImage &picture, const TOcrLineBox &box) {
  if (picture.isNull())
    return;
  QPainter painter(&picture);
  painter.setPen(QPen(QColor(255, 0, 0), 2));
  const QPoint corners[] = {
      {OutlineCoordinate(box.x1), OutlineCoordinate(box.y1)},
      {OutlineCoordinate(box.x2), OutlineCoordinate(box.y2)},
      {OutlineCoordinate(box.x3), OutlineCoordinate(box.y3)},
      {OutlineCoordinate(box.x4), OutlineCoordinate(box.y4)},
      {OutlineCoordinate(box.x1), OutlineCoordinate(box.y1)},
  };
  painter.drawPolyline(corners, 5);
}

// A box with a NaN or infinite corner is no box: its record could not be
// read back, and the drawing would get no place for the text.
bool IsFinite(const TOcrLineBox &box) {
  for (const float value : {box.x1, box.y1, box.x2, box.y2, box.x3, box.y3, box.x4, box.y4})
    if (!std::isfinite(value))
      return false;
  return true;
}

} // namespace

OcrEngineSettings DefaultOcrEngineSettings() {
  OcrEngineSettings settings;
  settings.model = ProgramFolder() + QStringLiteral("oneocr.onemodel");
  settings.key = IniFile(SettingsFilePath())
                     .ReadString(QStringLiteral("OCR"), QStringLiteral("ModelKey"), QString())
                     .toStdString();
  return settings;
}

bool HasNonCp932Chars(const QString &text) {
  const std::u16string_view original = Utf16(text);
  return Platform::DecodeCp932(Platform::EncodeCp932(original)) != original;
}

QString FormatBoxCoordinate(float value) {
  // std::round takes exact halves away from zero; adding 0.0 turns -0 into 0.
  const double rounded = std::round(static_cast<double>(value)) + 0.0;
  return QString::number(rounded, 'f', 0);
}

QString FormatLineRecord(std::int64_t number, const QString &text, const TOcrLineBox *box) {
  QString record = QString::number(number) + QStringLiteral(": ") + text + QLatin1Char(':');
  if (box)
    record += QStringLiteral(" (%1,%2),(%3,%4),(%5,%6),(%7,%8)")
                  .arg(FormatBoxCoordinate(box->x1), FormatBoxCoordinate(box->y1),
                       FormatBoxCoordinate(box->x2), FormatBoxCoordinate(box->y2),
                       FormatBoxCoordinate(box->x3), FormatBoxCoordinate(box->y3),
                       FormatBoxCoordinate(box->x4), FormatBoxCoordinate(box->y4));
  return record;
}

QString TrimBlanksAndControls(const QString &text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 0x20)
    ++first;
  while (last > first && text[last - 1].unicode() <= 0x20)
    --last;
  return text.mid(first, last - first);
}

int OcrFromBitmap(QImage &bitmap, TextList &records, QString &badLines, OcrMemo &memo,
                  const OcrEngineSettings &engine) {
  badLines.clear();
  records.clear();

  const OcrEngine ocr(ToPath(engine.library));
  const EngineImage image(bitmap);

  OcrEngineCallbacks callbacks;
  callbacks.appendMemo = [&memo](std::string_view line) {
    memo.Append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  };
  callbacks.processPendingEvents = [&memo] { memo.ProcessPendingEvents(); };
  callbacks.clearMemo = [&memo] { memo.Clear(); };
  callbacks.line = [&](const OcrEngineLine &line) {
    const std::int64_t number = line.index + 1;
    // Malformed UTF-8 becomes U+FFFD.
    const QString text =
        QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()));
    if (HasNonCp932Chars(text))
      badLines += QString::number(number) + QLatin1Char('\t');
    const TOcrLineBox *box = line.box && IsFinite(*line.box) ? line.box : nullptr;
    const QString record = FormatLineRecord(number, text, box);
    if (box) {
      DrawOutline(bitmap, *box);
      records.append(record);
    }
    memo.Append(record);
  };
  ocr.Recognise(image.Image(), ToPath(engine.model), engine.key, callbacks);

  badLines = TrimBlanksAndControls(badLines);
  return static_cast<int>(records.size());
}
