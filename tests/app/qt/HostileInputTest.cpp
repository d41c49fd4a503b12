// Hostile input reaching the window: broken and oversized pictures dropped on
// it, a picture larger than the screen, an engine gone wrong, and a settings
// file of garbage. The window says what went wrong, loses no earlier result,
// and the next run works.
#include "ImageSize.h"
#include "PictureView.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Feeds the window bad files, extreme engine output and a ruined settings file, then compares the
// message log, the controls and the files left on disk. Each test gets its own fixture, which
// supplies the scripted engine, the folder and the log, and a window made from it. The PNG helpers
// build a file with correct chunk lengths and checksums, so that the size claimed in its header is
// what stands out. Most of the checks follow a run started by SubmitImageFile or by a drop.
const char *const CleanScript = R"({"run": 0, "lines": [
  {"text": "A-102", "box": [10, 10, 90, 10, 90, 30, 10, 30]}]})";

// A failed check in here ends only this helper; the test is marked as failed, but its caller goes
// on.
void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Puts the highest byte first, as PNG stores its numbers: 13, the length of the IHDR data, becomes
// 00 00 00 0D.
QByteArray BigEndian32(quint32 value) {
  return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// Lays out a PNG chunk as length, type, data and checksum. The length counts the data alone, while
// the checksum covers type and data.
QByteArray Chunk(const QByteArray &type, const QByteArray &data) {
  const QByteArray body = type + data;
  // CRC-32 worked out bit by bit, lowest bit first. It starts with all bits set and is inverted
  // when written, as PNG requires.
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : body) {
    crc ^= static_cast<quint8>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return BigEndian32(static_cast<quint32>(data.size())) + body + BigEndian32(~crc);
}

// A PNG whose header claims the size, with a few bytes of pixels behind it.
QByteArray PngClaiming(quint32 width, quint32 height) {
  // The lengths are given because the data holds zero bytes: without the 5, the IHDR text would
  // end after two bytes.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         Chunk("IHDR", BigEndian32(width) + BigEndian32(height) + QByteArray("\x08\x02\0\0\0", 5)) +
         Chunk("IDAT", QByteArray::fromHex("789c63606060000000040001")) + Chunk("IEND", {});
}

} // namespace

class HostileInputTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    fixture_ = std::make_unique<WindowFixture>();
    fixture_->SetScript(CleanScript);
    window_ = fixture_->MakeWindow();
    picture_ = fixture_->WritePicture(QStringLiteral("snip.png"), {120, 80}, Qt::white);
  }
  void cleanup() {
    // The window was made from the fixture, so it goes first.
    window_.reset();
    fixture_.reset();
  }

  void brokenPictureDropped_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << "empty.png" << QByteArray() << "Unable to read image data";
    QTest::newRow("not a picture") << "text.bmp" << QByteArray("hello") << "Unable to read";
    QTest::newRow("header claiming 100000 x 100000")
        << "huge.png" << PngClaiming(100000, 100000)
        << "画像が大きすぎます (100000 × 100000 ピクセル)";
    // The bytes are not used in this row; the test makes a folder of this name. The name ends in
    // .png, so the extension alone does not turn it away.
    QTest::newRow("a folder") << "folder.png" << QByteArray() << "directory";
  }

  void brokenPictureDropped() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A good run first, so that there are earlier results the broken picture could damage.
    window_->SubmitImageFile(picture_);
    const QByteArray text = ReadBytes(fixture_->Path(QStringLiteral("result.txt")));
    const QByteArray drawing = ReadBytes(fixture_->Path(QStringLiteral("result.dxf")));
    QVERIFY(text.startsWith("1: A-102"));

    const QString path = fixture_->Path(name);
    if (name == QLatin1String("folder.png")) {
      QVERIFY(QDir().mkpath(path));
    } else {
      WriteFile(path, bytes);
    }
    QVERIFY(ShowActive(*window_));
    QVERIFY(DropFiles(*window_, window_->Memo1->geometry().center(), {path}));
    // Polls with the event loop running, since a drop need not be dealt with by the time DropFiles
    // returns.
    QTRY_COMPARE(fixture_->messages.log.size(), 1);

    const QString message = fixture_->messages.log.first();
    QVERIFY2(message.startsWith(QStringLiteral("error: 画像ファイル \"%1\" を読み込めません。")
                                    .arg(QDir::toNativeSeparators(path))),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The path box names the picture that failed, although the result files still belong to the
    // earlier one.
    QCOMPARE(window_->Edit1->text(), QDir::toNativeSeparators(path));
    QCOMPARE(ReadBytes(fixture_->Path(QStringLiteral("result.txt"))), text);
    QCOMPARE(ReadBytes(fixture_->Path(QStringLiteral("result.dxf"))), drawing);
    for (QPushButton *button : {window_->Button1, window_->Button2, window_->Button4}) {
      QVERIFY(button->isEnabled());
    }

    // The window goes on.
    fixture_->messages.log.clear();
    window_->SubmitImageFile(picture_);
    QCOMPARE(fixture_->messages.log, QStringList{});
    QCOMPARE(ImageWidth, 120);
  }

  void pictureLargerThanTheScreen() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Too large in both directions and of another shape than the screen: 1920 x 1080 gives 5760 x
    // 2160.
    const QSize size(screen.width() * 3, screen.height() * 2);
    const QString big = fixture_->WritePicture(QStringLiteral("big.png"), size, Qt::white);
    window_->show();
    window_->SubmitImageFile(big);
    QCOMPARE(fixture_->messages.log, QStringList{});
    QCOMPARE(ImageWidth, size.width());
    // The control keeps the picture at full size; the fit is worked out separately, from that size
    // and the control's rectangle.
    QCOMPARE(window_->Image1->Picture().size(), size);
    // Shown whole inside the control.
    const QRect shown = CenteredFit(size, window_->Image1->rect());
    QVERIFY(window_->Image1->rect().contains(shown));
    QVERIFY(!shown.isEmpty());
  }

  void engineGoneWrong() {
    // Mixes a count far above the four lines listed, a coordinate that is no number, coordinates
    // near the limit of a float, bytes that are not UTF-8 and a text of null.
    fixture_->SetScript(R"({"run": 0, "count": 1000000000000, "lines": [
      {"text": "nan", "box": ["nan", 1, 9, 1, 9, 5, 1, 5]},
      {"text": "far", "box": [-3e38, 1, 3e38, 1, 3e38, 5, -3e38, 5]},
      {"text_hex": "41ff", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text": null}]})");
    window_->show();
    window_->SubmitImageFile(picture_);
    QCOMPARE(fixture_->messages.log, QStringList{});
    const QStringList memo = window_->Memo1->toPlainText().split(QLatin1Char('\n'));
    // Four lines went in; the one whose text is null leaves no line in the memo.
    QCOMPARE(memo.size(), 3);
    // A box with a bad coordinate loses all its points, but the line keeps its text and its
    // number.
    QCOMPARE(memo[0], QStringLiteral("1: nan:"));
    // The nearest float to -3e38 is not a round number, hence the 5497 after the zeros. It is
    // written out in digits, without an exponent.
    QVERIFY(memo[1].startsWith(QStringLiteral("2: far: (-3000000005497")));
    // Byte 41 is the letter A; ff cannot occur in UTF-8 and becomes the replacement character.
    QCOMPARE(memo[2], QStringLiteral("3: A\uFFFD: (1,1),(9,1),(9,5),(1,5)"));
    QCOMPARE(window_->Edit2->text(), QStringLiteral("CAD 上に表示できない文字が含まれている行= 3"));
    // The outline of the far box runs across the picture.
    QCOMPARE(QColor(window_->Image1->Picture().pixel(60, 1)), QColor(Qt::red));
  }

  void settingsOfGarbage() {
    QByteArray garbage(3000, '\0');
    // A fixed pattern, so each run of the test sees the same bytes. As 251 is prime, every value
    // from 0 to 250 turns up, zero bytes and line ends among them.
    for (int i = 0; i < garbage.size(); ++i) {
      garbage[i] = static_cast<char>(i * 131 % 251);
    }
    // Adds what a parser of settings could trip over: a section without its closing bracket, a
    // position that is no number, a very long line and a key without a name.
    garbage += "\r[Form\nLeft=abc\n" + QByteArray(100000, 'x') + "\r\n[Text]=\n";
    const QString settings = fixture_->Path(QStringLiteral("Pelorix.ini"));
    WriteFile(settings, garbage);
    // A second window, because the one from init was made before the garbage was written.
    auto window = fixture_->MakeWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With no usable position the window is centred, taking its size as 408 x 354: on a 1920 x
    // 1080 screen at the origin that is (756, 363).
    QCOMPARE(window->pos(),
             screen.topLeft() + QPoint((screen.width() - 408) / 2, (screen.height() - 354) / 2));
    QCOMPARE(window->Edit3->text(), QStringLiteral("0.8"));
    QCOMPARE(window->Edit4->text(), QStringLiteral("0.8"));
    // The window is destroyed before the file is read, so that whatever it saves on its way out is
    // included.
    window.reset();
    QCOMPARE(fixture_->messages.log, QStringList{});
    // Every byte of it is kept; the keys are added after it.
    const QByteArray after = ReadBytes(settings);
    QVERIFY(after.startsWith(garbage));
    QVERIFY(after.mid(garbage.size()).contains("HScale=0.8"));
  }

private:
  std::unique_ptr<WindowFixture> fixture_;
  std::unique_ptr<TForm105> window_;
  QString picture_;
};

QTEST_MAIN(HostileInputTest)
#include "HostileInputTest.moc"
