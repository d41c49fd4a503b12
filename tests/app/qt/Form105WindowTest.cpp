// The Qt window itself: its controls as the design table gives them, its
// look, its dialogs, and the window's events reaching the model (keys before
// the focused control, clicks on the surface, drops on any control, closing).
// What the model then does is tested in tests/app.
#include "Form105Window.h"
#include "FileManager.h"
#include "Messages.h"
#include "PictureView.h"
#include "QtText.h"
#include "Style.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

class RecordingFileManager final : public FileManager {
public:
  void ShowItem(std::u16string_view, std::u16string_view) override {}
  void ShowFolder(std::u16string_view) override {}
};

// A message box as the window built it.
struct Box {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QWidget *owner;
};

const QString NoPicture = QStringLiteral("notice: ") + ToQString(Messages::NoPictureOnClipboard());

// A program folder of its own, and dialogs answered here instead of shown.
class Fixture {
public:
  // "notice: text", "question: text", "error: text" or "file dialog", in order.
  QStringList log;
  std::vector<Box> boxes;
  QFileDialog *fileDialog = nullptr;
  // What the open-picture dialog is given; nothing: it is cancelled.
  std::optional<QString> chosenFile;

  QString Path(const QString &name) const { return folder_.filePath(name); }

  std::unique_ptr<Form105Window> MakeWindow(OcrEngineSettings engine = {}) {
    TForm105Environment environment{
        folder_.path().toStdU16String(), Path(QStringLiteral("Pelorix.ini")).toStdU16String(),
        Path(QStringLiteral("ReadMe.txt")).toStdU16String(), std::move(engine), &fileManager_};
    return std::make_unique<Form105Window>(environment,
                                           [this](QDialog &dialog) { return Answer(dialog); });
  }

private:
  int Answer(QDialog &dialog) {
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
      boxes.push_back({box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                       box->standardButton(box->defaultButton()), box->parentWidget()});
      const char *kind = box->icon() == QMessageBox::Question   ? "question: "
                         : box->icon() == QMessageBox::Critical ? "error: "
                                                                : "notice: ";
      log.append(QLatin1String(kind) + box->text());
      return box->icon() == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok;
    }
    fileDialog = qobject_cast<QFileDialog *>(&dialog);
    log.append(QStringLiteral("file dialog"));
    if (fileDialog == nullptr || !chosenFile)
      return QDialog::Rejected;
    fileDialog->selectFile(*chosenFile);
    return QDialog::Accepted;
  }

  QTemporaryDir folder_;
  RecordingFileManager fileManager_;
};

// Lets the application fall idle once, as it does between the user's actions.
void FallIdle() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

bool ShowActive(QWidget &window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// Where Qt delivers a drop at a point of the window: the innermost widget
// there that accepts drops, or the window when none does, or nothing.
QWidget *DropTargetAt(QWidget &window, const QPoint &point) {
  QWidget *widget = window.childAt(point);
  if (widget == nullptr)
    widget = &window;
  while (!widget->isWindow() && !widget->acceptDrops())
    widget = widget->parentWidget();
  return widget->acceptDrops() ? widget : nullptr;
}

// Drags files over the window to a point and drops them there, as Qt delivers
// a drop from another program. True when the drop was taken.
bool DropFiles(QWidget &window, const QPoint &point, const QStringList &paths) {
  QWidget *target = DropTargetAt(window, point);
  if (target == nullptr)
    return false;
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &path : paths)
    urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint at = target->mapFrom(&window, point);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QRect ToQRect(const PixelRect &rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

QStringList MemoLines(const QWidget &window) {
  return window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
      ->toPlainText()
      .split(QLatin1Char('\n'));
}

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class Form105WindowTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { ApplyDarkStyle(*qApp); }

  void init() {
    QGuiApplication::clipboard()->clear();
    fixture_ = std::make_unique<Fixture>();
    window_ = fixture_->MakeWindow();
  }

  void cleanup() {
    window_.reset();
    fixture_.reset();
  }

  void controls_data() {
    QTest::addColumn<int>("index");
    const std::vector<ControlDesign> &designs = Form105Controls();
    for (std::size_t i = 0; i < designs.size(); ++i)
      QTest::newRow(ToQString(designs[i].name).toLatin1()) << static_cast<int>(i);
  }

  void controls() {
    QFETCH(int, index);
    const ControlDesign &design = Form105Controls().at(static_cast<std::size_t>(index));
    auto *control = window_->findChild<QWidget *>(ToQString(design.name));
    QVERIFY(control != nullptr);
    const char *kinds[] = {"QPushButton", "QLineEdit", "QPlainTextEdit", "PictureView", "QLabel"};
    const char *kind = kinds[static_cast<int>(design.kind)];
    if (design.kind == ControlKind::Picture)
      QVERIFY(dynamic_cast<PictureView *>(control) != nullptr);
    else
      QVERIFY2(control->inherits(kind), kind);
    QCOMPARE(control->geometry(), ToQRect(design.place));
    QCOMPARE(control->toolTip(), ToQString(design.hint));
    // Buttons and labels keep their design texts; the model fills the edits.
    if (auto *button = qobject_cast<QPushButton *>(control))
      QCOMPARE(button->text(), ToQString(design.text));
    if (auto *label = qobject_cast<QLabel *>(control))
      QCOMPARE(label->text(), ToQString(design.text));
    window_->show();
    QCOMPARE(control->isVisible(), design.visible);
  }

  void window() {
    QCOMPARE(window_->windowTitle(), ToQString(Form105Caption));
    QCOMPARE(window_->size(), QSize(DesignClientWidth, DesignClientHeight));
    auto *edit1 = window_->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *memo = window_->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QCOMPARE(window_->font().pixelSize(), 12);
    QCOMPARE(edit1->font().pixelSize(), 12);
    QCOMPARE(memo->font().pixelSize(), 13);
    const QStringList families = QFontDatabase::families();
    const QString family = families.contains(QStringLiteral("Tahoma"))
                               ? QStringLiteral("Tahoma")
                               : QStringLiteral("Noto Sans CJK JP");
    if (!families.contains(family))
      QSKIP("Neither Tahoma nor Noto Sans CJK JP is installed (scripts/deps.sh installs it)");
    QCOMPARE(window_->font().family(), family);
    QCOMPARE(memo->font().family(), family);

    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QStringList help;
    for (const std::u16string &line : BuiltInHelpText())
      help.append(ToQString(line));
    QCOMPARE(MemoLines(*window_), help);
    for (const char *name : {"Edit3", "Edit4"}) {
      auto *factor = window_->findChild<QLineEdit *>(QLatin1String(name));
      QCOMPARE(factor->alignment(), Qt::AlignCenter);
      QVERIFY(!factor->testAttribute(Qt::WA_InputMethodEnabled));
    }
    QVERIFY(edit1->testAttribute(Qt::WA_InputMethodEnabled));
  }

  void tabOrder() {
    // The PASTE button takes the focus only while it is enabled, that is while
    // the clipboard holds a picture.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(ShowActive(*window_));
    QTRY_VERIFY(window_->findChild<QWidget *>(QStringLiteral("Button6"))->isEnabled());

    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Memo1"));
    QStringList order;
    for (int step = 0; step < 10; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"Button2", "Edit1", "Edit2", "Edit3", "Button1", "Button4",
                                 "Button5", "Edit4", "Button6", "Memo1"}));
  }

  void resizing() {
    window_->show();
    window_->resize(508, 404);
    for (const ControlDesign &design : Form105Controls()) {
      auto *control = window_->findChild<QWidget *>(ToQString(design.name));
      QTRY_COMPARE(control->geometry(), ToQRect(LayOut(design, 508, 404)));
    }
    // Edit2 stays docked to the bottom edge over the full width.
    QCOMPARE(window_->findChild<QWidget *>(QStringLiteral("Edit2"))->geometry(),
             QRect(0, 382, 508, 22));
  }

  void pasteButtonOverPicture() {
    window_->ShowPicture(FilledPicture(300, 200, 0xFFFFFF00));
    window_->show();
    auto *button6 = window_->findChild<QWidget *>(QStringLiteral("Button6"));
    QCOMPARE(window_->childAt(button6->geometry().center()), button6);
  }

  void pictureDrawnCentred() {
    // 100 x 50 in 400 x 144: scaled to 288 x 144, from x = 56 to 344.
    window_->show();
    window_->ShowPicture(FilledPicture(100, 50, OpaqueRed));
    const QImage shown = window_->findChild<QWidget *>(QStringLiteral("Image1"))->grab().toImage();
    QCOMPARE(QColor(shown.pixel(200, 72)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(60, 140)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(340, 2)), QColor(Qt::red));
    QVERIFY(QColor(shown.pixel(50, 72)) != QColor(Qt::red));
    QVERIFY(QColor(shown.pixel(350, 72)) != QColor(Qt::red));

    window_->ShowPicture(Picture());
    const QImage cleared =
        window_->findChild<QWidget *>(QStringLiteral("Image1"))->grab().toImage();
    QVERIFY(QColor(cleared.pixel(200, 72)) != QColor(Qt::red));
  }

  void darkStyle() {
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    for (const char *name : {"Form105", "Memo1", "Button1", "Edit1"}) {
      const QWidget *control = window_->objectName() == QLatin1String(name)
                                   ? window_.get()
                                   : window_->findChild<QWidget *>(QLatin1String(name));
      const QPalette palette = control->palette();
      QVERIFY2(palette.color(control->backgroundRole()).lightness() < 80, name);
      QVERIFY2(palette.color(control->foregroundRole()).lightness() > 180, name);
    }
  }

  void dialogs() {
    window_->ShowNotice(u"notice");
    QVERIFY(!window_->AskYesNo(u"question"));
    window_->ShowError(u"failure");
    QCOMPARE(fixture_->boxes.size(), 3u);
    const QString title = ToQString(ApplicationTitle(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdU16String()));

    const Box &notice = fixture_->boxes[0];
    QCOMPARE(notice.icon, QMessageBox::NoIcon);
    QCOMPARE(notice.caption, title);
    QCOMPARE(notice.text, QStringLiteral("notice"));
    QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Without an owner the box is centred on the screen.
    QCOMPARE(notice.owner, nullptr);

    const Box &question = fixture_->boxes[1];
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.caption, QStringLiteral("Pelorix"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.owner, window_.get());

    const Box &error = fixture_->boxes[2];
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.caption, title);
    QCOMPARE(error.text, QStringLiteral("failure"));
    QCOMPARE(error.owner, nullptr);
  }

  void pictureDialog() {
    // Cancelled: nothing.
    QVERIFY(!window_->ChooseImageFile());
    QFileDialog *dialog = fixture_->fileDialog;
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->parentWidget(), window_.get());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("BMP, PNG (*.bmp *.png)")});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);

    // A typed name of a file that does not exist is taken as it is, whole.
    const QString missing = fixture_->Path(QStringLiteral("not there.png"));
    fixture_->chosenFile = missing;
    const std::optional<std::u16string> chosen = window_->ChooseImageFile();
    QVERIFY(chosen);
    QCOMPARE(ToQString(*chosen), QDir::toNativeSeparators(missing));
  }

  // The model keeps the PASTE button in step with the clipboard: when the
  // application falls idle, and when the clipboard changes.
  void idleAndClipboardChangesReachTheModel() {
    window_->show();
    auto *button6 = window_->findChild<QWidget *>(QStringLiteral("Button6"));
    FallIdle();
    QVERIFY(!button6->isEnabled());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(button6->isEnabled());
    button6->setEnabled(false);
    FallIdle();
    QVERIFY(button6->isEnabled());
  }

  // Plain Ctrl+V is the window's shortcut whatever has the focus: the model
  // gets it before the control, and no text is pasted.
  void ctrlVTakenFromFocusedControl_data() {
    QTest::addColumn<QString>("focus");
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Memo1", "Button2"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }

  void ctrlVTakenFromFocusedControl() {
    QFETCH(QString, focus);
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
    QVERIFY(ShowActive(*window_));
    auto *control = window_->findChild<QWidget *>(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture_->log, QStringList{NoPicture});
    for (QLineEdit *edit : window_->findChildren<QLineEdit *>())
      QVERIFY2(!edit->text().contains(QStringLiteral("PASTED")), qPrintable(edit->objectName()));
    QVERIFY(!MemoLines(*window_).join(QLatin1Char('\n')).contains(QStringLiteral("PASTED")));
  }

  // The modifiers as the model sees them: keys with V in the memo that the
  // shortcut leaves go to the memo's handler, which notices them.
  void keysInMemo_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("messages");
    const QStringList memoThenCapture{
        QStringLiteral("notice: ") + ToQString(Messages::MemoNotice()), NoPicture};
    QTest::newRow("Ctrl+Shift+V in the memo")
        << "Memo1" << int(Qt::ControlModifier | Qt::ShiftModifier) << memoThenCapture;
    QTest::newRow("Ctrl+Alt+V in the memo")
        << "Memo1" << int(Qt::ControlModifier | Qt::AltModifier) << memoThenCapture;
    QTest::newRow("AltGr+V in the memo")
        << "Memo1" << int(Qt::GroupSwitchModifier) << memoThenCapture;
    QTest::newRow("plain Ctrl+V in the memo")
        << "Memo1" << int(Qt::ControlModifier) << QStringList{NoPicture};
    QTest::newRow("Shift+V in the memo") << "Memo1" << int(Qt::ShiftModifier) << QStringList{};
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
    QCOMPARE(fixture_->log, messages);
  }

  // A click on the window's bare surface reaches the model; a click on a
  // control does not, a disabled one included.
  void clicks_data() {
    QTest::addColumn<QString>("target"); // a control, or empty for the surface
    QTest::addColumn<QPoint>("at");      // on the surface
    QTest::addColumn<bool>("reaches");
    QTest::newRow("surface right of the buttons") << "" << QPoint(388, 20) << true;
    QTest::newRow("surface between the edit and the memo") << "" << QPoint(2, 72) << true;
    QTest::newRow("surface right of the picture") << "" << QPoint(405, 250) << true;
    QTest::newRow("label") << "Label1" << QPoint() << false;
    QTest::newRow("picture") << "Image1" << QPoint() << false;
    QTest::newRow("edit") << "Edit1" << QPoint() << false;
    QTest::newRow("memo") << "Memo1" << QPoint() << false;
    QTest::newRow("disabled PASTE button") << "Button6" << QPoint() << false;
  }

  void clicks() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, reaches);
    QVERIFY(ShowActive(*window_));
    QWidget *control = window_.get();
    if (!target.isEmpty()) {
      control = window_->findChild<QWidget *>(target);
      if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        control = memo->viewport();
      at = control->rect().center();
    } else {
      QCOMPARE(window_->childAt(at), nullptr);
    }
    FallIdle();
    QVERIFY(!window_->findChild<QWidget *>(QStringLiteral("Button6"))->isEnabled());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(fixture_->log, reaches ? QStringList{NoPicture} : QStringList{});
  }

  // Files dropped anywhere on the window, its controls included, reach the
  // model once the drop is over; no edit takes a path as text.
  void dropsReachTheModel_data() {
    QTest::addColumn<QString>("target");
    for (const char *name :
         {"Edit1", "Edit2", "Edit3", "Memo1", "Image1", "Label1", "Button1", "Button6", ""})
      QTest::newRow(*name ? name : "surface") << QString::fromLatin1(name);
  }

  void dropsReachTheModel() {
    QFETCH(QString, target);
    window_->show();
    const QPoint at = target.isEmpty() ? QPoint(388, 20)
                                       : window_->findChild<QWidget *>(target)->geometry().center();
    // Not pictures, so that the model only shows the first path.
    const QString first = fixture_->Path(QStringLiteral("notes one.txt"));
    const QString second = fixture_->Path(QStringLiteral("notes two.txt"));
    auto *edit1 = window_->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(DropFiles(*window_, at, {first, second}));
    QCOMPARE(edit1->text(), QString());
    QTRY_COMPARE(edit1->text(), QDir::toNativeSeparators(first));
    for (QLineEdit *edit : window_->findChildren<QLineEdit *>())
      QVERIFY2(edit == edit1 || !edit->text().contains(QStringLiteral("notes")),
               qPrintable(edit->objectName()));
  }

  void onlyTheWindowTakesDrops() {
    QVERIFY(window_->acceptDrops());
    for (const ControlDesign &design : Form105Controls()) {
      auto *control = window_->findChild<QWidget *>(ToQString(design.name));
      QVERIFY2(!control->acceptDrops(), qPrintable(control->objectName()));
    }
    QVERIFY(
        !window_->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->viewport()->acceptDrops());
  }

  // Closing runs the model's FormDestroy while the controls still hold their
  // texts.
  void closingSavesTheSettings() {
    window_->show();
    window_->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("1.5"));
    QVERIFY(window_->close());
    const QByteArray settings = ReadFile(fixture_->Path(QStringLiteral("Pelorix.ini")));
    QVERIFY2(settings.contains("HScale=1.5"), settings.constData());
    QVERIFY2(settings.contains("Left="), settings.constData());
  }

  // The run works off the window's thread: its progress shows while the
  // engine works, a drop then is refused, and a close waits for the run's end,
  // after which the window closes itself with both files written.
  void closingDuringARunWaitsForIt() {
    const QString gate = fixture_->Path(QStringLiteral("let the run go"));
    const QString script = fixture_->Path(QStringLiteral("script.json"));
    WriteFile(script,
              R"({"run": 0, "wait_until": ")" + gate.toUtf8() +
                  R"(", "lines": [{"text": "A-102", "box": [10, 10, 90, 10, 90, 30, 10, 30]}]})");
    const QString picture = fixture_->Path(QStringLiteral("snip.png"));
    QImage white(120, 80, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(picture));
    // A failure below lets the run go, so that the window's end does not wait
    // for the engine's own time limit.
    const auto letGo = qScopeGuard([&] { WriteFile(gate, {}); });
    window_ = fixture_->MakeWindow({PELORIX_SCRIPTED_ENGINE, script.toStdU16String(), "key"});
    QFile::remove(fixture_->Path(QStringLiteral("Pelorix.ini")));
    window_->show();
    auto *edit1 = window_->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(DropFiles(*window_, QPoint(388, 20), {picture}));

    const QString running = ToQString(Messages::RunningPipeline());
    QTRY_VERIFY(MemoLines(*window_).contains(running));
    QVERIFY(window_->Model().Running());
    QVERIFY(!window_->findChild<QPushButton *>(QStringLiteral("Button2"))->isEnabled());
    QVERIFY(DropFiles(*window_, QPoint(388, 20), {fixture_->Path(QStringLiteral("other.png"))}));
    FallIdle();
    QCOMPARE(edit1->text(), QDir::toNativeSeparators(picture));
    QVERIFY(!window_->close());
    QVERIFY(window_->isVisible());
    QVERIFY(!QFile::exists(fixture_->Path(QStringLiteral("Pelorix.ini"))));

    WriteFile(gate, {});
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(ReadFile(fixture_->Path(QStringLiteral("result.txt"))),
             QByteArray("1: A-102: (10,10),(90,10),(90,30),(10,30)\r\n"));
    QVERIFY(ReadFile(fixture_->Path(QStringLiteral("result.dxf"))).contains("EOF"));
    QVERIFY(QFile::exists(fixture_->Path(QStringLiteral("Pelorix.ini"))));
    QVERIFY(fixture_->log.isEmpty());
  }

  void maximisedSavesTheNormalPlace() {
    window_.reset();
    WriteFile(fixture_->Path(QStringLiteral("Pelorix.ini")), "[Form]\nLeft=100\nTop=80\n");
    window_ = fixture_->MakeWindow();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->pos(), QPoint(100, 80));
    window_->showMaximized();
    QTRY_VERIFY(window_->isMaximized());
    QTRY_COMPARE(window_->pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
    QVERIFY(window_->close());
    const QByteArray settings = ReadFile(fixture_->Path(QStringLiteral("Pelorix.ini")));
    QVERIFY2(settings.contains("Left=100") && settings.contains("Top=80"), settings.constData());
  }

private:
  std::unique_ptr<Fixture> fixture_;
  std::unique_ptr<Form105Window> window_;
};

QTEST_MAIN(Form105WindowTest)
#include "Form105WindowTest.moc"
