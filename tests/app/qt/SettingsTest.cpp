// The window's place and the two factors kept in the settings file, and the
// help text taken from ReadMe.txt.
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace {

// Opens without the Text flag, so CRLF and LF reach the disk as given; foreignLinesKept depends on
// that. A failed check here marks the test as failed but returns only from this helper, so the
// caller still runs on.
void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Makes comparisons independent of line ends, blank lines and blanks around a line: "a\r\n\r\n
// b\n" gives "a", "b". Tests that care about the exact bytes use ReadBytes alone.
QStringList Lines(const QByteArray &bytes) {
  QStringList lines;
  for (const QString &line : QString::fromUtf8(bytes).split(QRegularExpression("\r\n|\n"))) {
    if (!line.trimmed().isEmpty()) {
      lines.append(line.trimmed());
    }
  }
  return lines;
}

QRect Screen() {
  return QGuiApplication::primaryScreen()->geometry();
}

// The centred place of the 408 x 354 window (no frame in the offscreen platform).
QPoint Centre() {
  // Integer division rounds down, so the place is a whole pixel. On an 800 x 800 screen at the
  // origin it is ((800 - 408) / 2, (800 - 354) / 2) = (196, 223).
  return Screen().topLeft() + QPoint((Screen().width() - 408) / 2, (Screen().height() - 354) / 2);
}

} // namespace

class SettingsTest : public QObject {
  Q_OBJECT

private slots:
  // Each test and each data row gets a new fixture and so an empty program folder; no settings
  // pass from one to the next.
  void init() { fixture_ = std::make_unique<WindowFixture>(); }
  void cleanup() { fixture_.reset(); }

  void firstStart() {
    auto window = fixture_->MakeWindow();
    QCOMPARE(window->pos(), Centre());
    QCOMPARE(window->Edit3->text(), QStringLiteral("0.8"));
    QCOMPARE(window->Edit4->text(), QStringLiteral("0.8"));
    // The settings are written when the window is destroyed, so it has to go before the file is
    // read.
    window.reset();
    QCOMPARE(Lines(ReadBytes(fixture_->Path(QStringLiteral("Pelorix.ini")))),
             (QStringList{"[Form]", QStringLiteral("Left=%1").arg(Centre().x()),
                          QStringLiteral("Top=%1").arg(Centre().y()), "[Text]", "HScale=0.8",
                          "WScale=0.8"}));
    // Missing settings and a missing ReadMe.txt are a normal first start and must not raise a
    // message.
    QCOMPARE(fixture_->messages.log, QStringList{});
  }

  void places_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QPoint>("place");
    // QRect::right() is the last column inside the rectangle, hence the + 1. With a screen 800
    // wide at the origin: 799 + 1 - 408 = 392, the largest Left that keeps the whole window
    // visible. The same holds for bottom().
    const int right = Screen().right() + 1 - 408;
    const int bottom = Screen().bottom() + 1 - 354;
    QTest::newRow("negative") << QByteArray("[Form]\nLeft=-50\nTop=-10\n") << Screen().topLeft();
    QTest::newRow("beyond the screen")
        << QByteArray("[Form]\nLeft=5000\nTop=5000\n") << QPoint(right, bottom);
    // Both 0x and $ mark a hexadecimal number: 0x20 is 32 and $10 is 16.
    QTest::newRow("hexadecimal") << QByteArray("[Form]\nLeft=0x20\nTop=$10\n") << QPoint(32, 16);
    QTest::newRow("not a number: that key centred")
        << QByteArray("[Form]\nLeft=abc\nTop=40\n") << QPoint(Centre().x(), 40);
    // Both values still fit a signed 32-bit integer, so they count as numbers and are pulled back
    // to the screen's edges. The next row is one higher than the maximum and counts as no number,
    // which centres that axis instead.
    QTest::newRow("ends of the 32-bit range")
        << QByteArray("[Form]\nLeft=2147483647\nTop=-2147483648\n") << QPoint(right, 0);
    QTest::newRow("outside the 32-bit range: centred")
        << QByteArray("[Form]\nLeft=2147483648\nTop=7\n") << QPoint(Centre().x(), 7);
    QTest::newRow("names in other case, blanks around values")
        << QByteArray("[FORM]\nleft= 20 \nTOP=30\n") << QPoint(20, 30);
    // Each axis is settled separately: the missing Left is centred while Top is still taken from
    // the file.
    QTest::newRow("only one key") << QByteArray("[Form]\nTop=25\n") << QPoint(Centre().x(), 25);
  }

  void places() {
    QFETCH(QByteArray, settings);
    QFETCH(QPoint, place);
    // The file has to be in place before MakeWindow, since the position is checked straight after
    // construction without showing the window.
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")), settings);
    const auto window = fixture_->MakeWindow();
    QCOMPARE(window->pos(), place);
  }

  void placeAndFactorsKept() {
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")),
              "[Text]\r\nHScale=abc\r\nWScale=1.25\r\n");
    auto window = fixture_->MakeWindow();
    // Not looked at here: the run reads the height factor itself.
    QCOMPARE(window->Edit3->text(), QStringLiteral("abc"));
    // There is no [Form] section in this file; only the factors are checked before the window is
    // moved.
    QCOMPARE(window->Edit4->text(), QStringLiteral("1.25"));
    window->move(123, 45);
    window->Edit3->setText(QStringLiteral("1.5"));
    // The decimal comma must come back as typed: factors are stored as text and not turned into a
    // number and back.
    window->Edit4->setText(QStringLiteral("0,9"));
    // Destroying the first window before making the second matters. In a plain assignment the new
    // window would be built, and read the old file, before the old one had saved.
    window.reset();

    window = fixture_->MakeWindow();
    QCOMPARE(window->pos(), QPoint(123, 45));
    QCOMPARE(window->Edit3->text(), QStringLiteral("1.5"));
    QCOMPARE(window->Edit4->text(), QStringLiteral("0,9"));
  }

  void maximisedSavesNormalPlace() {
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")), "[Form]\nLeft=100\nTop=80\n");
    auto window = fixture_->MakeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->showMaximized();
    // The window system may report the new state later, so these checks retry while events are
    // processed.
    QTRY_VERIFY(window->isMaximized());
    // The maximised window now sits at the screen's corner and no longer at (100, 80). Saving the
    // current position would therefore be caught by the checks below.
    QTRY_COMPARE(window->pos(), Screen().topLeft());
    window.reset();
    const QStringList lines = Lines(ReadBytes(fixture_->Path(QStringLiteral("Pelorix.ini"))));
    QVERIFY(lines.contains(QStringLiteral("Left=100")));
    QVERIFY(lines.contains(QStringLiteral("Top=80")));
  }

  void foreignLinesKept() {
    const QByteArray before = "; kept as it is\r\n[Other]\r\nKey = Value\r\n\r\n[Form]\r\n"
                              "Left=10\r\nExtra=5\r\n[OCR]\r\nModelKey=secret\r\n";
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")), before);
    auto window = fixture_->MakeWindow();
    window->move(33, 44);
    window.reset();
    const QByteArray after = ReadBytes(fixture_->Path(QStringLiteral("Pelorix.ini")));
    // The comment, the foreign section, the blank line and the spaces around "=" must survive byte
    // for byte. Top and the two factors are new keys, so they are searched for without a line end,
    // which leaves open where they are put.
    for (const char *line :
         {"; kept as it is\r\n[Other]\r\nKey = Value\r\n\r\n[Form]\r\n", "Left=33\r\n",
          "Extra=5\r\n", "[OCR]\r\nModelKey=secret\r\n", "Top=44", "HScale=0.8", "WScale=0.8"}) {
      QVERIFY2(after.contains(line), line);
    }
    // The old value must be replaced, not joined by a second Left line.
    QVERIFY(!after.contains("Left=10"));
  }

  void settingsCannotBeWritten() {
    TForm105Environment environment = fixture_->Environment();
    // The folder "missing" is not created, so the file can be neither read nor written. The window
    // lives only in the inner block, so its saving has been tried before the log is checked.
    environment.settingsFile = fixture_->Path(QStringLiteral("missing/Pelorix.ini"));
    { TForm105 window(environment); }
    // Exactly one entry covers the whole life of the window: the absent file is not reported at
    // the start, only the failed save.
    QCOMPARE(fixture_->messages.log.size(), 1);
    QVERIFY(fixture_->messages.log.first().startsWith(QStringLiteral("error: ")));
    QVERIFY(fixture_->messages.log.first().contains(
        QDir::toNativeSeparators(environment.settingsFile)));
  }

  void readMe_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF■使い方\r\n\u3000ドラッグ＆ドロップ\r\n")
        << QStringList{"■使い方", "\u3000ドラッグ＆ドロップ"};
    // The length 10 is needed because the text contains zero bytes; without it QByteArray would
    // stop at the first one, after 7 bytes. The low byte comes first: E5 65 is U+65E5.
    QTest::newRow("UTF-16 LE with a byte-order mark")
        << QByteArray("\xFF\xFE\xE5\x65\x2C\x67\x0A\x00\x41\x00", 10) << QStringList{"日本", "A"};
    QTest::newRow("code page 932 without a mark")
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\nOK") << QStringList{"日本語", "OK"};
  }

  void readMe() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    WriteFile(fixture_->Path(QStringLiteral("ReadMe.txt")), bytes);
    const auto window = fixture_->MakeWindow();
    // toPlainText() parts lines with a single \n whatever the file used. The line end that closes
    // the first row's file must not add an empty last line.
    QCOMPARE(window->Memo1->toPlainText().split(QLatin1Char('\n')), lines);
    QCOMPARE(fixture_->messages.log, QStringList{});
  }

  void readMeUnreadable() {
    // A folder by that name exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(fixture_->Path(QStringLiteral("ReadMe.txt"))));
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")), "[Text]\nHScale=1.1\n");
    const auto window = fixture_->MakeWindow();
    // The failure is reported once and the window still comes into being, as the checks on its
    // controls show.
    QCOMPARE(fixture_->messages.log.size(), 1);
    QVERIFY(fixture_->messages.log.first().contains(QStringLiteral("ReadMe.txt")));
    // The steps before it were made; the ones after it were skipped.
    QCOMPARE(window->Edit3->text(), QStringLiteral("1.1"));
    QCOMPARE(window->Edit1->text(), QString());
    // Accepting drops is switched on after the help text is loaded, so it is still off here.
    QVERIFY(!window->acceptDrops());
  }

private:
  std::unique_ptr<WindowFixture> fixture_;
};

// The macro creates the application object before the tests run; Screen() needs it, also while
// data rows are built.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
