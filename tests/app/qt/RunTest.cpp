// The OCR run in the window: what it shows and writes, its failures, the
// button states around it, and that runs never overlap.
#include "ImageSize.h"
#include "PictureView.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Runs the window with an engine that follows a JSON script and checks the memo, the status box,
// the picture and the result files. SubmitImageFile returns when the run is over, so results are
// read straight after it. To look inside a run, a test first queues a call on the window; the run
// handles events while it works and so delivers the call midway. The tests of failures and of
// overlapping requests then check that the buttons, the cursor and the earlier results are as they
// should be.
const char *const CleanScript = R"({"run": 0, "lines": [
  {"text": "A-102", "box": [10, 10, 90, 10, 90, 30, 10, 30]}]})";
const char *const EmptyScript = R"({"run": 0, "lines": []})";
const char *const FailingScript = R"({"run": 3, "lines": []})";

// Compares the number of bytes written too, so a short write fails the test instead of leaving
// half a file.
void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class RunTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->MakeWindow();
    picture_ = fixture_->WritePicture(QStringLiteral("snip.png"), {120, 80}, Qt::white);
  }
  void cleanup() {
    window_.reset();
    fixture_.reset();
  }

  void successfulRun() {
    window_->show();
    window_->SubmitImageFile(picture_);

    const QStringList memo = window_->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.size(), 2);
    // Lines are numbered from 1, and the four corners follow in the order the engine gave them.
    QCOMPARE(memo[0], QStringLiteral("1: ABC 12: (10,10),(90,10),(90,30),(10,30)"));
    QVERIFY(memo[1].startsWith(QStringLiteral("2: 温度")));
    QCOMPARE(window_->Edit2->text(), QStringLiteral("CAD 上に表示できない文字が含まれている行= 2"));
    QCOMPARE(ImageWidth, 120);
    QCOMPARE(ImageHeight, 80);

    const QByteArray text = ReadBytes(fixture_->Path(QStringLiteral("result.txt")));
    // The file holds the memo's lines, but ends each with CR LF, the last one included.
    QVERIFY(text.startsWith("1: ABC 12: (10,10),(90,10),(90,30),(10,30)\r\n2: "));
    QVERIFY(text.endsWith("\r\n"));
    QVERIFY(ReadBytes(fixture_->Path(QStringLiteral("result.dxf"))).contains("AC1009"));

    // The boxes are outlined in red on the window's own copy of the picture.
    const QImage &shown = window_->Image1->Picture();
    QCOMPARE(shown.size(), QSize(120, 80));
    // The box runs from (10,10) to (90,30), so (50,10) lies on its top edge and (50,20) inside it,
    // where the picture must stay white.
    QCOMPARE(QColor(shown.pixel(50, 10)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(50, 20)), QColor(Qt::white));
    // Loads the file from disk again to show that the outline was not written back to it.
    QCOMPARE(QColor(QImage(picture_).pixel(50, 10)), QColor(Qt::white));

    for (QPushButton *button : {window_->Button1, window_->Button2, window_->Button4}) {
      QVERIFY(button->isEnabled());
    }
    QCOMPARE(fixture_->messages.log, QStringList{});
    // Override cursors are kept on a stack; none left means that each one set during the run was
    // taken off again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void status_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("every line fits CAD")
        << QByteArray(CleanScript) << "CAD 上に表示できない文字が含まれている行はありません．"
        << QByteArray("1: A-102: (10,10),(90,10),(90,30),(10,30)\r\n");
    // With no lines at all the status is emptied rather than saying that every line fits, and
    // result.txt is written with nothing in it.
    QTest::newRow("no text in the picture") << QByteArray(EmptyScript) << "" << QByteArray();
  }

  void status() {
    QFETCH(QByteArray, script);
    QFETCH(QString, status);
    QFETCH(QByteArray, text);
    fixture_->SetScript(script);
    // An old text in the box, so that an empty status can only come from the run clearing it.
    window_->Edit2->setText(QStringLiteral("earlier status"));
    window_->SubmitImageFile(picture_);
    QCOMPARE(window_->Edit2->text(), status);
    QCOMPARE(ReadBytes(fixture_->Path(QStringLiteral("result.txt"))), text);
    // The drawing is written in both rows, even when it has no text to hold.
    QVERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.dxf"))));
  }

  void heightFactorReadAtEachRun() {
    // Types a factor, runs the same picture and returns the drawing, so that two drawings can
    // differ only through the factor.
    const auto drawingWith = [&](const QString &factor) {
      window_->Edit3->setText(factor);
      window_->SubmitImageFile(picture_);
      return ReadBytes(fixture_->Path(QStringLiteral("result.dxf")));
    };
    const QByteArray usual = drawingWith(QStringLiteral("0.8"));
    // A factor that is no number, like an empty one, gives the same bytes as 0.8.
    QCOMPARE(drawingWith(QStringLiteral("abc")), usual);
    QCOMPARE(drawingWith(QString()), usual);
    // Without this check the two above would also pass if the factor were ignored altogether.
    QVERIFY(drawingWith(QStringLiteral("2")) != usual);
  }

  // Mended: every way a run fails gives the buttons back, with PASTE as it
  // was, and leaves the earlier files alone.
  void failedRun_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("pasteEnabled");
    for (const char *failure : {"missing file", "engine missing", "recognition failed"}) {
      // Both states are tried, because a run that simply enabled PASTE at its end would pass with
      // the first alone: three failures by two states make six rows.
      for (const bool pasteEnabled : {true, false}) {
        QTest::addRow("%s, PASTE %s", failure, pasteEnabled ? "enabled" : "disabled")
            << QString::fromLatin1(failure) << pasteEnabled;
      }
    }
  }

  void failedRun() {
    QFETCH(QString, failure);
    QFETCH(bool, pasteEnabled);
    QString path = picture_;
    QString expected = QStringLiteral("error: ");
    if (failure == QLatin1String("missing file")) {
      path = fixture_->Path(QStringLiteral("missing.png"));
      expected += QStringLiteral("画像ファイル");
    } else if (failure == QLatin1String("engine missing")) {
      // Points the engine at a library in the fixture's folder, where this test puts none.
      TForm105Environment environment = fixture_->Environment();
      environment.engine.library = fixture_->Path(QStringLiteral("liboneocr.so"));
      // The new window is built before the old one is destroyed, so for a moment both exist.
      window_ = std::make_unique<TForm105>(environment);
      expected += QStringLiteral("Failed to load ");
    } else {
      fixture_->SetScript(FailingScript);
      expected += QStringLiteral("文字認識に失敗しました");
    }
    // Known content in the result file, so that a failed run that empties or rewrites it is
    // noticed.
    WriteFile(fixture_->Path(QStringLiteral("result.txt")), "earlier\r\n");
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    window_->show();
    // Set after show() and after the clipboard, so that this is the state the run finds.
    window_->Button6->setEnabled(pasteEnabled);

    // Through the hidden OCR button, so that the failure takes the way of
    // every handler's failure: into the error box.
    window_->Edit1->setText(path);
    window_->Button3->click();

    // One failure gives one message. The handler has finished when click() returns, so nothing is
    // waited for.
    QCOMPARE(fixture_->messages.log.size(), 1);
    QVERIFY2(fixture_->messages.log.first().startsWith(expected),
             qPrintable(fixture_->messages.log.first()));
    for (QPushButton *button : {window_->Button1, window_->Button2, window_->Button4}) {
      QVERIFY(button->isEnabled());
    }
    QCOMPARE(window_->Button6->isEnabled(), pasteEnabled);
    QVERIFY(!window_->Running());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(ReadBytes(fixture_->Path(QStringLiteral("result.txt"))), QByteArray("earlier\r\n"));

    // The window goes on: the next run works.
    fixture_->messages.log.clear();
    fixture_->SetScript(CleanScript);
    // A window that was given the wrong library needs replacing; after the other failures the same
    // window must go on working.
    if (failure == QLatin1String("engine missing")) {
      window_ = fixture_->MakeWindow();
    }
    window_->SubmitImageFile(picture_);
    QCOMPARE(fixture_->messages.log, QStringList{});
    QCOMPARE(ReadBytes(fixture_->Path(QStringLiteral("result.txt"))).left(8),
             QByteArray("1: A-102"));
  }

  void pasteButtonStateKept_data() {
    QTest::addColumn<bool>("pasteEnabled");
    QTest::newRow("enabled at the start") << true;
    QTest::newRow("disabled at the start") << false;
  }

  void pasteButtonStateKept() {
    QFETCH(bool, pasteEnabled);
    window_->show();
    window_->Button6->setEnabled(pasteEnabled);
    // Both start as false, so the test fails if the call queued below is not delivered during the
    // run.
    bool disabledDuring = false;
    bool busyDuring = false;
    // Waits in the event queue until the run handles events. A direct call would look at the
    // buttons before the run has started.
    QMetaObject::invokeMethod(
        window_.get(),
        [&] {
          disabledDuring = !window_->Button6->isEnabled() && !window_->Button1->isEnabled() &&
                           !window_->Button2->isEnabled() && !window_->Button4->isEnabled();
          // The null check comes first, because without an override cursor there is no shape to
          // ask for.
          busyDuring = QApplication::overrideCursor() != nullptr &&
                       QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        },
        Qt::QueuedConnection);
    window_->SubmitImageFile(picture_);
    QVERIFY(disabledDuring);
    QVERIFY(busyDuring);
    // PASTE goes back to what it was and is not simply enabled, unlike Button1.
    QCOMPARE(window_->Button6->isEnabled(), pasteEnabled);
    QVERIFY(window_->Button1->isEnabled());
  }

  // A request that arrives while a run is under way is refused: it neither
  // starts a second run nor changes the path, the picture, the memo or the
  // files, then or later.
  void noOverlappingRuns_data() {
    QTest::addColumn<QString>("request");
    for (const char *request : {"drop", "Ctrl+V", "background click", "Ctrl+Shift+V in the memo",
                                "PASTE", "file submitted", "run called again"}) {
      QTest::newRow(request) << QString::fromLatin1(request);
    }
  }

  void noOverlappingRuns() {
    QFETCH(QString, request);
    // Differs in size from the picture of the run, 200 x 150 against 120 x 80, so that a mix-up
    // shows.
    const QString other = fixture_->WritePicture(QStringLiteral("other.png"), {200, 150}, Qt::gray);
    fixture_->messages.answer = true;
    // A real picture on the clipboard, so that a capture let through by mistake would have
    // something to take.
    QImage snip(64, 64, QImage::Format_RGB32);
    snip.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(snip);
    QVERIFY(ShowActive(*window_));
    // PASTE becomes enabled some time after the clipboard changes; waiting here keeps that change
    // out of the run.
    QTRY_VERIFY(window_->Button6->isEnabled());

    bool arrivedDuringRun = false;
    // Starts as true, the failing value, so that a request that is never made cannot pass for one
    // that changed nothing.
    bool changedDuringRun = true;
    bool dropAccepted = false;
    // The keys must match the row names of noOverlappingRuns_data exactly: at() throws for a name
    // it does not find.
    const std::map<QString, std::function<void()>> requests{
        {"drop",
         [&] { dropAccepted = DropFiles(*window_, window_->Memo1->geometry().center(), {other}); }},
        {"Ctrl+V", [&] { QTest::keyClick(window_->Edit1, Qt::Key_V, Qt::ControlModifier); }},
        {"background click",
         [&] {
           QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, {388, 20});
         }},
        {"Ctrl+Shift+V in the memo",
         [&] {
           window_->Memo1->setFocus();
           QTest::keyClick(window_->Memo1, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"PASTE", [&] { window_->Button6Click(window_->Button6); }},
        {"file submitted", [&] { window_->SubmitImageFile(other); }},
        {"run called again", [&] { window_->Button3Click(window_.get()); }},
    };
    QMetaObject::invokeMethod(
        window_.get(),
        [&] {
          // Noted before the request is made, so it proves that the first run was already under
          // way.
          arrivedDuringRun = window_->Running();
          const QString memo = window_->Memo1->toPlainText();
          const QString path = window_->Edit1->text();
          requests.at(request)();
          // Compares at once, since the rest of the run could cover up a change by writing its own
          // result over it.
          changedDuringRun =
              window_->Memo1->toPlainText() != memo || window_->Edit1->text() != path;
        },
        Qt::QueuedConnection);

    window_->SubmitImageFile(picture_);
    QVERIFY(arrivedDuringRun);
    QVERIFY(!changedDuringRun);
    // Only the drop row can set this; in the others it stays false.
    QVERIFY(!dropAccepted);

    const auto unchanged = [&] {
      QCOMPARE(window_->Edit1->text(), picture_);
      // 120 is the width of the run's own picture; the other file would give 200 and the clipboard
      // 64.
      QCOMPARE(ImageWidth, 120);
      QCOMPARE(window_->Image1->Picture().size(), QSize(120, 80));
      QVERIFY(window_->Memo1->toPlainText().startsWith(QStringLiteral("1: ABC 12:")));
      QCOMPARE(fixture_->messages.log, QStringList{});
      // No capture was saved. The list is also empty if the folder does not exist.
      QCOMPARE(QDir(fixture_->Path(QStringLiteral("Screenshots"))).entryList(QDir::Files),
               QStringList{});
    };
    unchanged();
    // Refused, not put off until later.
    QTest::qWait(100);
    unchanged();
  }

  void outputButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("call");
    // Each button is tried in the program folder itself and in a subfolder with a blank and a
    // comma, characters that a command line might split or quote.
    for (const char *subfolder : {"", "a b,c/"}) {
      QTest::addRow("DXF in '%s'", subfolder) << "Button1" << subfolder << "item %1|result.dxf";
      QTest::addRow("TXT in '%s'", subfolder) << "Button4" << subfolder << "item %1|result.txt";
      QTest::addRow("folder '%s'", subfolder) << "Button5" << subfolder << "folder %1";
    }
  }

  void outputButtons() {
    QFETCH(QString, button);
    QFETCH(QString, subfolder);
    QFETCH(QString, call);
    TForm105Environment environment = fixture_->Environment();
    // The subfolder is appended as text, so the program folder has to end with a separator:
    // /tmp/x/ becomes /tmp/x/a b,c/, and Button1 must then give "item /tmp/x/a b,c/|result.dxf".
    environment.programFolder += QDir::toNativeSeparators(subfolder);
    window_ = std::make_unique<TForm105>(environment);
    window_->show();
    window_->findChild<QPushButton *>(button)->click();
    // Passed as it is: no quotes, no check that the file exists.
    QCOMPARE(fixture_->fileManager.calls, QStringList{call.arg(environment.programFolder)});
    QCOMPARE(fixture_->messages.log, QStringList{});
  }

private:
  std::unique_ptr<WindowFixture> fixture_;
  std::unique_ptr<TForm105> window_;
  QString picture_;
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
