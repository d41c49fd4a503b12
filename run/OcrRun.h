// The OCR run without the window: picture in, records, status text,
// result.txt and result.dxf out. The window and pelorix-cli both call it; the
// window adds only what touches its controls.
#pragma once

#include "OcrFromBitmap.h"
#include "TextList.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// What the run shows while it works: the memo for progress and records, the
// picture and the status line.
class OcrRunView : public OcrMemo {
public:
  // Keeps its own copy of the picture, shows it and repaints at once, and
  // returns that copy; the boxes are outlined on it.
  virtual QImage &ShowPicture(const QImage &picture) = 0;
  virtual void SetStatus(const QString &status) = 0;
};

// What becomes of a file that is neither BMP nor PNG: the window runs on an
// empty picture, pelorix-cli refuses it.
enum class OtherExtension { EmptyPicture, Refuse };

struct OcrRunResult {
  int lineCount;
  TextList records;
  QString status; // empty when no lines were found
};

// The most memory a decoded picture may take, in megabytes: 64 million pixels
// at 32 bits, room for a snip of several 4K or 8K screens. A file whose
// header claims more is refused before anything is decoded, so a small file
// cannot make the run take gigabytes.
constexpr int PictureAllocationLimitMb = 256;

// Decodes a picture of the given format ("BMP" or "PNG", whatever the content
// says) at 32 bits per pixel, within PictureAllocationLimitMb. Throws
// Platform::Failure naming the picture as name when it cannot be decoded or
// is too large.
QImage DecodePicture(QIODevice &device, const QByteArray &format, const QString &name);

// The height factor as the user wrote it, with the regional decimal
// separator; 0.8 when the text is not a number.
double ParseHeightFactor(const QString &text);

// The status text for the lines that CAD cannot show: "...行= 3, 7", or
// "...行はありません．" when badLines is blank.
QString BadLinesStatus(const QString &badLines);

// Loads the picture (BMP or PNG, by its extension in any letter case) at 32
// bits per pixel, sets ImageWidth and ImageHeight, shows it, recognises it,
// sets the status when lines were found, saves the records as txtFile and the
// drawing as dxfFile. Throws Platform::Failure at the first failure; files not
// yet written keep their content.
OcrRunResult RunOcr(const QString &imagePath, double heightFactor, const QString &txtFile,
                    const QString &dxfFile, OcrRunView &view, const OcrEngineSettings &engine,
                    OtherExtension rule);
