// Snips put on a real X11 clipboard by another program (xclip): they arrive as
// file bytes that the window decodes with the program's own decoder, under the
// same size limit as picture files.
#include "Clipboard.h"
#include "Failure.h"
#include "Messages.h"
#include "PictureFile.h"
#include "QtText.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray BigEndian32(quint32 value) {
  return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

QByteArray Chunk(const QByteArray &type, const QByteArray &data) {
  const QByteArray body = type + data;
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : body) {
    crc ^= static_cast<quint8>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return BigEndian32(static_cast<quint32>(data.size())) + body + BigEndian32(~crc);
}

} // namespace

class ClipboardX11Test : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server (run through xvfb-run)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
      QSKIP("xclip is missing (scripts/deps.sh installs it)");
  }

  void snipFromAnotherProgram_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // empty: not readable
    // 9000 x 4000 pixels: 144 MB at 32 bits, over Qt's own default limit of
    // 128 MB and under the program's.
    Picture large = FilledPicture(9000, 4000, Argb(255, 128, 128, 128));
    large.At(8999, 3999) = OpaqueRed;
    const std::string png = EncodePng(large);
    QTest::newRow("large PNG") << "image/png"
                               << QByteArray(png.data(), static_cast<qsizetype>(png.size()))
                               << QSize(9000, 4000);
    // A snip as a BMP file, bottom row first.
    QImage bmp(64, 32, QImage::Format_RGB32);
    bmp.fill(QColor(128, 128, 128));
    bmp.setPixel(63, 31, qRgb(255, 0, 0));
    QByteArray bmpBytes;
    QBuffer buffer(&bmpBytes);
    buffer.open(QIODevice::WriteOnly);
    bmp.save(&buffer, "BMP");
    QTest::newRow("BMP") << "image/bmp" << bmpBytes << QSize(64, 32);
    // A small file whose header claims 40000 x 40000 pixels.
    const QByteArray bomb =
        QByteArray("\x89PNG\r\n\x1a\n", 8) +
        Chunk("IHDR", BigEndian32(40000) + BigEndian32(40000) + QByteArray("\x08\x02\0\0\0", 5)) +
        Chunk("IDAT", QByteArray::fromHex("789c63606060000000040001")) + Chunk("IEND", {});
    QTest::newRow("PNG larger than a picture may be") << "image/png" << bomb << QSize();
  }

  void snipFromAnotherProgram() {
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QTemporaryDir folder;
    const QString snip = folder.filePath(QStringLiteral("snip"));
    {
      QFile file(snip);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(bytes), bytes.size());
    }
    // xclip stays in the foreground (-quiet) and owns the clipboard until it
    // is ended.
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                                          QStringLiteral("-i"), snip});
    QVERIFY(owner.waitForStarted());
    const auto ended = qScopeGuard([&] {
      owner.kill();
      owner.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(ClipboardHasPicture(), 10000);

    if (size.isEmpty()) {
      try {
        ClipboardPicture();
        QFAIL("a picture was read");
      } catch (const Failure &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), ToQString(Messages::ClipboardUnreadable()));
      }
      return;
    }
    const Picture picture = ClipboardPicture();
    QCOMPARE(QSize(picture.width, picture.height), size);
    QCOMPARE(picture.At(0, 0), Argb(255, 128, 128, 128));
    QCOMPARE(picture.At(picture.width - 1, picture.height - 1), OpaqueRed);
  }
};

QTEST_MAIN(ClipboardX11Test)
#include "ClipboardX11Test.moc"
