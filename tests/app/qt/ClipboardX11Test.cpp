// Snips put on a real X11 clipboard by another program (xclip): they arrive as
// file bytes that the window decodes with the program's own decoder, a large
// one under the program's size limit rather than Qt's smaller one. Broken and
// oversized bytes are tried in ClipboardTest.
#include "Clipboard.h"
#include "Failure.h"
#include "PictureFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class ClipboardX11Test : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server (run through xvfb-run)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
      QSKIP("xclip is missing (scripts/deps.sh installs it)");
  }

  // Each snip starts from a clipboard of our own with nothing on it, so that
  // the picture read is the new owner's.
  void init() { QGuiApplication::clipboard()->clear(); }

  void snipFromAnotherProgram_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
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
    // The new owner's own type, not merely a picture: a clipboard still
    // answering for an earlier owner must not be read.
    QTRY_VERIFY_WITH_TIMEOUT(
        ClipboardHasPicture() && QGuiApplication::clipboard()->mimeData()->hasFormat(type), 10000);

    Picture picture;
    try {
      picture = ClipboardPicture();
    } catch (const Failure &failure) {
      const QStringList offered = QGuiApplication::clipboard()->mimeData()->formats();
      QFAIL(qPrintable(QStringLiteral("%1 (offered: %2)")
                           .arg(QString::fromUtf8(failure.what()), offered.join(u", "))));
    }
    QCOMPARE(QSize(picture.width, picture.height), size);
    QCOMPARE(picture.At(0, 0), Argb(255, 128, 128, 128));
    QCOMPARE(picture.At(picture.width - 1, picture.height - 1), OpaqueRed);
  }
};

QTEST_MAIN(ClipboardX11Test)
#include "ClipboardX11Test.moc"
