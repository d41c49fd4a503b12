// Line records as pelorix-cli --records reads them, and the drawing built from
// them. Every record either parses or is left out, the drawing is one a DXF
// reader takes (pairs of group code and value, every real finite, no line
// broken), and a record the binding writes reads back exactly.
//
// Input: optional first line "#W H F" (picture size and height factor), then
// the records in code page 932, or UTF-8 after a byte-order mark.
#include "DrawingExport.h"
#include "FuzzCheck.h"
#include "ImageSize.h"
#include "OcrFromBitmap.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

bool IsReal(std::string_view value) {
  const std::string text(value);
  char *end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(number) &&
         text.find_first_of("nNiI") == std::string::npos;
}

void CheckDrawing(const QByteArray &dxf, qsizetype records) {
  // Every line ends in CR LF and holds no other line break.
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype end; (end = dxf.indexOf("\r\n", start)) >= 0; start = end + 2) {
    lines.append(dxf.mid(start, end - start));
    FUZZ_CHECK(!lines.last().contains('\r') && !lines.last().contains('\n'));
  }
  FUZZ_CHECK(start == dxf.size());
  FUZZ_CHECK(lines.size() % 2 == 0 && lines.size() >= 2);
  FUZZ_CHECK(lines.last() == "EOF");

  qsizetype texts = 0;
  for (qsizetype i = 0; i < lines.size(); i += 2) {
    bool ok = false;
    const int group = lines[i].trimmed().toInt(&ok);
    FUZZ_CHECK(ok && lines[i].size() == 3 && group >= 0 && group < 100);
    const QByteArray &value = lines[i + 1];
    if (group >= 10 && group < 60)
      FUZZ_CHECK(IsReal(std::string_view(value.constData(), value.size())));
    if (group == 0 && value == "TEXT")
      ++texts;
  }
  FUZZ_CHECK(texts <= records);
}

// A record as the binding writes it reads back with the same text and the
// corners rounded to whole numbers.
void CheckRoundTrip(const QString &text, const float (&corners)[8], double height) {
  for (const float corner : corners)
    if (!std::isfinite(corner))
      return; // the binding writes no record for such a box
  const TOcrLineBox box{corners[0], corners[1], corners[2], corners[3],
                        corners[4], corners[5], corners[6], corners[7]};
  const QString record = FormatLineRecord(7, text, &box);
  const auto line = ParseLineRecord(record, height);
  FUZZ_CHECK(line.has_value());
  FUZZ_CHECK(line->text == text);
  for (int corner = 0; corner < 4; ++corner) {
    FUZZ_CHECK(line->corners[corner][0] == std::round(double{corners[2 * corner]}) + 0.0);
    FUZZ_CHECK(line->corners[corner][1] ==
               height - (std::round(double{corners[2 * corner + 1]}) + 0.0));
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  QuietQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  ImageWidth = 640;
  ImageHeight = 200;
  double heightFactor = 0.8;
  if (bytes.startsWith('#')) {
    const qsizetype end = bytes.indexOf('\n');
    const QList<QByteArray> header = bytes.mid(1, end < 0 ? -1 : end - 1).simplified().split(' ');
    bool ok = false;
    if (header.size() > 0 && (header[0].toInt(&ok), ok))
      ImageWidth = header[0].toInt();
    if (header.size() > 1 && (header[1].toInt(&ok), ok))
      ImageHeight = header[1].toInt();
    if (header.size() > 2 && (header[2].toDouble(&ok), ok))
      heightFactor = header[2].toDouble();
    bytes = end < 0 ? QByteArray() : bytes.mid(end + 1);
  }

  const QStringList records = DecodeLineRecords(bytes);
  const QString file = FuzzFolder() + QStringLiteral("/result.dxf");
  DxfFromLineRecords(records, heightFactor, file);
  QFile drawing(file);
  FUZZ_CHECK(drawing.open(QIODevice::ReadOnly));
  CheckDrawing(drawing.readAll(), records.size());

  for (const QString &record : records)
    if (const auto line = ParseLineRecord(record, ImageHeight))
      PlaceText(*line, heightFactor);

  // The corners from the input's last 32 bytes, the text from the rest.
  if (size >= 32) {
    float corners[8];
    std::memcpy(corners, data + size - 32, sizeof corners);
    CheckRoundTrip(
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size - 32)),
        corners, ImageHeight);
  }
  return 0;
}
