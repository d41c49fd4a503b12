// The clipboard's picture as the window hands it to the model: PNG and BMP
// bytes through the program's own decoder (with its size limit), else the
// image Qt holds, and a clear failure when there is nothing to read.
#include "Clipboard.h"
#include "Failure.h"
#include "Messages.h"
#include "PictureFile.h"
#include "QtPicture.h"
#include "QtText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <functional>

namespace {

// A picture that shows a mix-up of rows, columns or channels.
Picture Sample(std::uint32_t corner) {
  // The fill's channels are unequal, so swapping red and blue would turn 10, 20, 30 into 30, 20,
  // 10. The two marked pixels are opposite corners: read upside down, the one at (0, 0) would land
  // at (0, 4).
  Picture picture = FilledPicture(7, 5, Argb(255, 10, 20, 30));
  picture.At(0, 0) = corner;
  picture.At(6, 4) = Argb(255, 200, 100, 50);
  return picture;
}

QByteArray Png(const Picture &picture) {
  const std::string bytes = EncodePng(picture);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray Bmp(const Picture &picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // RGB32 carries no alpha, so only an opaque picture comes back unchanged.
  ToQImage(picture).convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
  return bytes;
}

QByteArray BigEndian32(quint32 value) {
  // Each char keeps the low 8 bits of its shift: 40000 is 0x9C40 and gives 00 00 9C 40. The first
  // byte must be a QByteArray, or + would add numbers instead of appending.
  return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// A PNG chunk's length counts the data alone, while its CRC covers type and data. An empty IEND
// therefore has length 0 but still a CRC over its four letters.
QByteArray Chunk(const QByteArray &type, const QByteArray &data) {
  const QByteArray body = type + data;
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : body) {
    // Where char is signed, a byte above 0x7F would otherwise extend its sign into the upper 24
    // bits of the CRC.
    crc ^= static_cast<quint8>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return BigEndian32(static_cast<quint32>(data.size())) + body + BigEndian32(~crc);
}

// A small PNG whose header claims a picture of 40000 x 40000 pixels (6.4 GB).
QByteArray PngBomb() {
  // Lengths are passed explicitly because the header's zero bytes would end a plain C string.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         Chunk("IHDR", BigEndian32(40000) + BigEndian32(40000) + QByteArray("\x08\x02\0\0\0", 5)) +
         Chunk("IDAT", QByteArray::fromHex("789c63606060000000040001")) + Chunk("IEND", {});
}

using Contents = std::function<QMimeData *()>;

QMimeData *WithImage(const Picture &image) {
  auto *data = new QMimeData;
  data->setImageData(ToQImage(image));
  return data;
}

// As another program's snip reaches Qt: file bytes, and Qt's note that there
// is an image.
QMimeData *WithBytes(const char *type, const QByteArray &bytes) {
  // This corner differs from the one in the encoded bytes, so the test can tell which of the two
  // was read.
  QMimeData *data = WithImage(Sample(Argb(255, 1, 2, 3)));
  data->setData(QLatin1String(type), bytes);
  return data;
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Contents)

class ClipboardTest : public QObject {
  Q_OBJECT

private slots:
  void picture_data() {
    QTest::addColumn<Contents>("contents");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<std::uint32_t>("corner"); // of the picture read
    const std::uint32_t red = Argb(255, 255, 0, 0);
    const std::uint32_t halfBlue = Argb(128, 0, 0, 255);
    // The half-transparent corner shows whether alpha survives the way through Qt.
    QTest::newRow("image held by Qt")
        << Contents([=] { return WithImage(Sample(halfBlue)); }) << true << halfBlue;
    QTest::newRow("PNG bytes come first")
        << Contents([=] { return WithBytes("image/png", Png(Sample(red))); }) << true << red;
    QTest::newRow("BMP bytes come next")
        << Contents([=] { return WithBytes("image/bmp", Bmp(Sample(red))); }) << true << red;
    // In this row and the next two Qt's image is present as well, so the expected failure also
    // rules out falling back to it.
    QTest::newRow("broken PNG bytes")
        << Contents([] { return WithBytes("image/png", "\x89PNG\r\n\x1a\nbroken"); }) << false
        << 0u;
    QTest::newRow("PNG bytes that did not arrive")
        << Contents([] { return WithBytes("image/png", {}); }) << false << 0u;
    QTest::newRow("PNG larger than a picture may be")
        << Contents([] { return WithBytes("image/png", PngBomb()); }) << false << 0u;
  }

  void picture() {
    QFETCH(Contents, contents);
    QFETCH(bool, readable);
    QFETCH(std::uint32_t, corner);
    // The clipboard takes ownership, which is why each row holds a function that makes new data.
    QGuiApplication::clipboard()->setMimeData(contents());
    // This holds for the unreadable rows too: it tells that a picture is offered, not that it
    // decodes.
    QVERIFY(ClipboardHasPicture());
    if (!readable) {
      try {
        ClipboardPicture();
        QFAIL("a picture was read");
      } catch (const Failure &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), ToQString(Messages::ClipboardUnreadable()));
      }
      return;
    }
    const Picture picture = ClipboardPicture();
    QCOMPARE(picture.width, 7);
    QCOMPARE(picture.height, 5);
    QCOMPARE(picture.At(0, 0), corner);
    QCOMPARE(picture.At(6, 4), Argb(255, 200, 100, 50));
    QCOMPARE(picture.At(3, 2), Argb(255, 10, 20, 30));
  }

  void noPicture() {
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    QVERIFY(!ClipboardHasPicture());
    QVERIFY_THROWS_EXCEPTION(Failure, ClipboardPicture());
    QGuiApplication::clipboard()->clear();
    QVERIFY(!ClipboardHasPicture());
  }
};

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
