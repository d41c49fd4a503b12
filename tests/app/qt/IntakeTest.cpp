// The ways a picture reaches the run: keys, clicks, drops, the file dialog,
// and the extension test that decides whether a path is recognised.
#include "Intake.h"
#include "PictureView.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the window through the inputs a user has and tells from the message log, the path box and
// the result files whether a capture or a run began. The clipboard holds text and no picture, so a
// capture that starts ends in this notice, and the key and click tests compare the log with it.
// Tests of files look for result.txt or at the picture shown instead. A drop is waited for with
// the event loop running, while the dialog tests check as soon as the button's click returns.
const QString NoPicture =
    QStringLiteral("notice: 画像がありません。Snipping Toolで切り取ってください。");

} // namespace

class IntakeTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->MakeWindow();
    // Text only: every capture ends at the no-picture notice, which shows
    // that it started.
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
  }
  void cleanup() {
    window_.reset();
    fixture_.reset();
  }

  void extension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("picture");
    QTest::newRow("mixed case bmp") << "x.bMp" << true;
    QTest::newRow("upper case png") << "x.PNG" << true;
    QTest::newRow("in a folder") << "/home/u/pics/scan.Png" << true;
    QTest::newRow("Windows path") << "C:\\pics\\scan.bmp" << true;
    // The colon ends the drive, and the dot comes after it, so x.png is the name.
    QTest::newRow("drive and name") << "C:x.png" << true;
    // Only the last extension counts, here .txt.
    QTest::newRow("two extensions") << "x.png.txt" << false;
    QTest::newRow("jpeg") << "x.jpg" << false;
    QTest::newRow("no dot") << "x" << false;
    // The blank belongs to the extension and is not trimmed, so it no longer matches.
    QTest::newRow("trailing blank") << "x.png " << false;
    // A dot followed by a separator belongs to a folder: the name here is x, which has no
    // extension. The backslash, the slash and the colon all count as separators.
    QTest::newRow("dot before backslash") << "pics.png\\x" << false;
    QTest::newRow("dot before slash") << "pics.png/x" << false;
    QTest::newRow("dot before colon") << "pics.png:x" << false;
    // These letters look like PNG but are other characters; the comparison may ignore case but not
    // width.
    QTest::newRow("full-width letters") << "x.\uff30\uff2e\uff27" << false;
    QTest::newRow("empty") << "" << false;
  }

  void extension() {
    QFETCH(QString, path);
    QFETCH(bool, picture);
    QCOMPARE(HasPictureExtension(path), picture);
  }

  // Plain Ctrl+V is the window's shortcut whatever has the focus: a capture
  // starts and no text is pasted.
  void ctrlVTakenFromFocusedControl_data() {
    QTest::addColumn<QString>("focus");
    // The names are object names, looked up with findChild. Button2 stands for a control that
    // takes no text.
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Memo1", "Button2"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }

  void ctrlVTakenFromFocusedControl() {
    QFETCH(QString, focus);
    // Focus and shortcuts need an active window, so the test ends here if the window cannot become
    // active.
    QVERIFY(ShowActive(*window_));
    auto *control = window_->findChild<QWidget *>(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    // Exactly one notice: none would mean that the key was lost, two that both the control and the
    // window acted on it.
    QCOMPARE(fixture_->messages.log, QStringList{NoPicture});
    // The folder must exist even after a capture that found no picture.
    QVERIFY(QFileInfo(fixture_->Path(QStringLiteral("Screenshots"))).isDir());
    // Looks through all the edits, not just the focused one, for text from the clipboard.
    for (QLineEdit *edit : window_->findChildren<QLineEdit *>()) {
      QVERIFY2(!edit->text().contains(QStringLiteral("PASTED")), qPrintable(edit->objectName()));
    }
    QVERIFY(!window_->Memo1->toPlainText().contains(QStringLiteral("PASTED")));
  }

  // Other keys with V in the memo: the "memo" notice, then a capture.
  void keysInMemo_data() {
    QTest::addColumn<QString>("focus");
    // The flags travel through the table as a number and are turned back into modifiers for the
    // key press.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("messages");
    const QStringList memoThenCapture{QStringLiteral("notice: memo"), NoPicture};
    QTest::newRow("Ctrl+Shift+V in the memo")
        << "Memo1" << int(Qt::ControlModifier | Qt::ShiftModifier) << memoThenCapture;
    QTest::newRow("Ctrl+Alt+V in the memo")
        << "Memo1" << int(Qt::ControlModifier | Qt::AltModifier) << memoThenCapture;
    // AltGr comes as a modifier of its own, with neither Ctrl nor Alt set, and has to be
    // recognised separately.
    QTest::newRow("AltGr+V in the memo")
        << "Memo1" << int(Qt::GroupSwitchModifier) << memoThenCapture;
    // The plain shortcut skips the memo's notice, which sets it apart from the rows above.
    QTest::newRow("plain Ctrl+V in the memo")
        << "Memo1" << int(Qt::ControlModifier) << QStringList{NoPicture};
    // Shift alone makes V an ordinary letter: no notice and no capture.
    QTest::newRow("Shift+V in the memo") << "Memo1" << int(Qt::ShiftModifier) << QStringList{};
    // The same keys that act in the memo do nothing in an edit, so the reaction belongs to the
    // memo.
    QTest::newRow("Ctrl+Shift+V in Edit1")
        << "Edit1" << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringList{};
  }

  void keysInMemo() {
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QFETCH(QStringList, messages);
    QVERIFY(ShowActive(*window_));
    auto *control = window_->findChild<QWidget *>(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_V, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fixture_->messages.log, messages);
  }

  // A click on the window's bare background captures; a click on a control
  // does not.
  void clicks_data() {
    QTest::addColumn<QString>("target"); // a control, or empty for the background
    QTest::addColumn<QPoint>("at");      // in the window
    QTest::addColumn<bool>("captures");
    QTest::newRow("background right of the buttons") << "" << QPoint(388, 20) << true;
    QTest::newRow("background between the labels and the picture") << "" << QPoint(2, 72) << true;
    // The point is not used for controls; the test clicks their centre.
    QTest::newRow("label") << "Label1" << QPoint() << false;
    QTest::newRow("picture") << "Image1" << QPoint() << false;
    QTest::newRow("edit") << "Edit1" << QPoint() << false;
    QTest::newRow("memo") << "Memo1" << QPoint() << false;
  }

  void clicks() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, captures);
    QVERIFY(ShowActive(*window_));
    QWidget *control = window_.get();
    if (!target.isEmpty()) {
      control = window_->findChild<QWidget *>(target);
      // A text edit receives its mouse events in the viewport, so the click has to go there to be
      // like a real one.
      if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        control = memo->viewport();
      }
      at = control->rect().center();
    } else {
      // Guards the row itself: if a control ever covers this point, the click would no longer test
      // the background.
      QCOMPARE(window_->childAt(at), nullptr);
    }
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(fixture_->messages.log, captures ? QStringList{NoPicture} : QStringList{});
  }

  // A file dropped anywhere on the window, its controls included, reaches the
  // window; no edit takes it as text.
  void dropsReachTheWindow_data() {
    QTest::addColumn<QString>("target");
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Memo1", "Image1", "Label1", "Button1"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }

  void dropsReachTheWindow() {
    QFETCH(QString, target);
    window_->show();
    auto *control = window_->findChild<QWidget *>(target);
    // The rectangle is relative to the control's parent but is used as a position in the window,
    // so these controls have to be direct children of the window.
    const QPoint at = control->geometry().center();
    QCOMPARE(DropTargetAt(*window_, at), window_.get());
  }

  void droppedPngInMixedCaseStartsRun() {
    const QString path = fixture_->WritePicture(QStringLiteral("scan.Png"), {120, 80}, Qt::white);
    window_->show();
    // The drop lands on the memo, a text control, so this also shows that the path is not inserted
    // there as text.
    QVERIFY(DropFiles(*window_, window_->Memo1->geometry().center(), {path}));
    QTRY_VERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
    QCOMPARE(window_->Edit1->text(), path);
    // No script is set in this test, so the line comes from the fixture's usual one.
    QVERIFY(window_->Memo1->toPlainText().startsWith(QStringLiteral("1: ABC 12:")));
    QCOMPARE(window_->Image1->Picture().size(), QSize(120, 80));
    QCOMPARE(fixture_->messages.log, QStringList{});
  }

  void droppedOtherFileStartsNoRun_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("jpeg") << "photo.jpg";
    // Contains .png, but its last extension is .d.
    QTest::newRow("folder") << "pictures.png.d";
  }

  void droppedOtherFileStartsNoRun() {
    QFETCH(QString, name);
    const QString path = fixture_->Path(name);
    if (name.endsWith(QLatin1String(".d"))) {
      QVERIFY(QDir().mkpath(path));
    } else {
      // A picture is written here too, so it is the name and not the content that keeps the run
      // from starting.
      fixture_->WritePicture(name, {10, 10}, Qt::white);
    }
    // Puts a picture in the control beforehand; otherwise the check that the drop clears it would
    // pass without the drop doing anything.
    QImage earlier(50, 50, QImage::Format_RGB32);
    earlier.fill(Qt::blue);
    window_->Image1->SetPicture(earlier);
    window_->show();
    QVERIFY(DropFiles(*window_, window_->Image1->geometry().center(), {path}));
    QTRY_COMPARE(window_->Edit1->text(), path);
    QCOMPARE(window_->Memo1->toPlainText(), QString());
    QVERIFY(window_->Image1->Picture().isNull());
    // Leaves time for a run started late, so that the missing file means that none was started.
    QTest::qWait(20);
    QVERIFY(!QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
    QCOMPARE(fixture_->messages.log, QStringList{});
  }

  void threeFilesUseTheFirst() {
    // The first file is not the first by name, so sorting the list would be noticed. The three
    // sizes tell which picture was loaded.
    const QString first = fixture_->WritePicture(QStringLiteral("b.png"), {30, 20}, Qt::white);
    const QString second = fixture_->WritePicture(QStringLiteral("a.png"), {60, 40}, Qt::white);
    const QString third = fixture_->WritePicture(QStringLiteral("c.png"), {90, 60}, Qt::white);
    window_->show();
    QVERIFY(DropFiles(*window_, window_->Edit1->geometry().center(), {first, second, third}));
    QTRY_VERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
    QCOMPARE(window_->Edit1->text(), first);
    QCOMPARE(window_->Image1->Picture().size(), QSize(30, 20));
  }

  void longPathUsedWhole() {
    QString folder = fixture_->Folder();
    // Goes past 260 characters, the classic limit of a Windows path, while each folder name stays
    // short. Each round adds 26 characters: from 40, ten rounds give 300.
    while (folder.size() < 300) {
      folder += QStringLiteral("a_rather_long_folder_name/");
    }
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("scan.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(path));
    window_->show();
    QVERIFY(DropFiles(*window_, window_->Memo1->geometry().center(), {path}));
    QTRY_VERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
    QCOMPARE(window_->Edit1->text(), path);
    QCOMPARE(window_->Image1->Picture().size(), QSize(40, 30));
  }

  void dialogChoosesFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing picture") << "chosen.png" << true;
    QTest::newRow("typed name of a missing file") << "missing.PNG" << false;
  }

  void dialogChoosesFile() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    // In the second row only the path is made up; no file is written.
    const QString path =
        exists ? fixture_->WritePicture(name, {64, 48}, Qt::white) : fixture_->Path(name);
    window_->show();
    // The click below does not return while the dialog is open, so the answer is queued first and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, window_.get(), [&] {
      window_->OpenPictureDialog1->selectFile(path);
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog *>(window_->OpenPictureDialog1)->accept();
    });
    window_->Button2->click();
    QCOMPARE(window_->Edit1->text(), path);
    if (exists) {
      QVERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
      QCOMPARE(fixture_->messages.log, QStringList{});
    } else {
      // The run's own failure: the loader's message in the error box.
      QCOMPARE(fixture_->messages.log.size(), 1);
      QVERIFY(fixture_->messages.log.first().startsWith(QStringLiteral("error: ")));
      QVERIFY(window_->Button2->isEnabled());
    }
  }

  void dialogCancelledChangesNothing() {
    const QString path = fixture_->WritePicture(QStringLiteral("first.png"), {64, 48}, Qt::white);
    // Fills the path, the memo and the picture first, so that a cancelled dialog has something it
    // could wrongly clear.
    window_->SubmitImageFile(path);
    const QString memo = window_->Memo1->toPlainText();
    QVERIFY(!memo.isEmpty());
    window_->show();
    QTimer::singleShot(0, window_.get(), [&] { window_->OpenPictureDialog1->reject(); });
    window_->Button2->click();
    QCOMPARE(window_->Edit1->text(), path);
    QCOMPARE(window_->Memo1->toPlainText(), memo);
    QCOMPARE(window_->Image1->Picture().size(), QSize(64, 48));
  }

private:
  // Declared before the window so that, even without cleanup, the window is destroyed first.
  std::unique_ptr<WindowFixture> fixture_;
  std::unique_ptr<TForm105> window_;
};

QTEST_MAIN(IntakeTest)
#include "IntakeTest.moc"
