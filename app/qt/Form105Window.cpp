#include "Form105.h"

#include "Desktop.h"
#include "Failure.h"
#include "HelpText.h"
#include "IniFile.h"
#include "Intake.h"
#include "OcrRun.h"
#include "PictureView.h"
#include "ProgramFolder.h"
#include "ReadMeText.h"
#include "Style.h"
#include "UserMessages.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <cstdint>

namespace {

// The client area the places below are laid out for.
constexpr int DesignWidth = 408;
constexpr int DesignHeight = 354;

const QKeyCombination PasteShortcut(Qt::ControlModifier, Qt::Key_V);

// The run's access to the window's controls.
class Form105RunView final : public OcrRunView {
public:
  explicit Form105RunView(TForm105 &form) : form_(form) {}

  void Clear() override { form_.Memo1->clear(); }
  void Append(const QString &line) override { form_.Memo1->appendPlainText(line); }
  void ProcessPendingEvents() override {
    form_.Image1->update();
    QCoreApplication::processEvents();
  }
  QImage &ShowPicture(const QImage &picture) override {
    form_.Image1->SetPicture(picture);
    // Painted now, not at the next idle moment: the picture shows while the
    // engine works on it.
    form_.Image1->repaint();
    return form_.Image1->Picture();
  }
  void SetStatus(const QString &status) override { form_.Edit2->setText(status); }

private:
  TForm105 &form_;
};

QString ReadMeFailure(const QString &fileName, const QString &reason) {
  return QStringLiteral("ファイル \"%1\" を読み込めません。%2")
      .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

TForm105Environment ProgramEnvironment(FileManager &fileManager) {
  return {ProgramFolder(), SettingsFilePath(), DefaultOcrEngineSettings(), &fileManager};
}

TForm105::TForm105(TForm105Environment environment, QWidget *parent)
    : QWidget(parent), environment_(std::move(environment)) {
  BuildControls();
  WireEvents();
  RunHandler([this] { FormCreate(this); });
}

TForm105::~TForm105() {
  RunHandler([this] { FormDestroy(this); });
}

void TForm105::BuildControls() {
  setObjectName(QStringLiteral("Form105"));
  setWindowTitle(QStringLiteral("Pelorix Ver.2.21"));
  setFont(WindowFont(12));
  resize(DesignWidth, DesignHeight);

  const auto button = [this](const char *name, const QString &caption, const QString &hint) {
    auto *control = new QPushButton(caption, this);
    control->setObjectName(QLatin1String(name));
    control->setToolTip(hint);
    return control;
  };
  const auto edit = [this](const char *name, const QString &text, const QString &hint) {
    auto *control = new QLineEdit(text, this);
    control->setObjectName(QLatin1String(name));
    control->setToolTip(hint);
    return control;
  };
  const auto label = [this](const char *name, const QString &caption) {
    auto *control = new QLabel(caption, this);
    control->setObjectName(QLatin1String(name));
    return control;
  };

  // Created in this order so that Button6 lies above the picture.
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFont(WindowFont(13));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);
  Memo1->setPlainText(BuiltInHelpText().join(QLatin1Char('\n')));

  Image1 = new PictureView(this);
  Image1->setObjectName(QStringLiteral("Image1"));

  OpenPictureDialog1 = new QFileDialog(this);
  OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
  OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenPictureDialog1->setFileMode(QFileDialog::AnyFile);
  OpenPictureDialog1->setOption(QFileDialog::HideNameFilterDetails);
  OpenPictureDialog1->setNameFilter(QStringLiteral("BMP, PNG (*.bmp *.png)"));
  OpenPictureDialog1->setDefaultSuffix(QStringLiteral("png"));

  Button2 =
      button("Button2", QStringLiteral("BMP, PNG"), QStringLiteral("BMP, PNG ファイルを選択"));
  Edit1 = edit("Edit1", QStringLiteral("Edit1"), QStringLiteral("画像ファイル名"));
  Button3 = button("Button3", QStringLiteral("OCR"), QString());
  Button3->setFocusPolicy(Qt::NoFocus);
  Button3->hide();
  Edit2 = edit("Edit2", QStringLiteral("Edit2"), QString());
  Label1 = label("Label1", QStringLiteral("DXF 文字高さ係数 = "));
  Edit3 = edit("Edit3", QStringLiteral("0.8"), QStringLiteral("OCR文字高さ x 係数 = DXF 文字高さ"));
  Button1 =
      button("Button1", QStringLiteral("DXF"), QStringLiteral("R12 形式の DXF ファイルを作成"));
  Button4 =
      button("Button4", QStringLiteral("TXT"), QStringLiteral("OCR 結果のテキストファイルを作成"));

  ActionList1 = new QActionGroup(this);
  ActionList1->setObjectName(QStringLiteral("ActionList1"));
  ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  actPasteAndOCR = new QAction(QStringLiteral("actPasteAndOCR"), this);
  actPasteAndOCR->setObjectName(QStringLiteral("actPasteAndOCR"));
  actPasteAndOCR->setShortcut(QKeySequence(PasteShortcut));
  actPasteAndOCR->setShortcutContext(Qt::WindowShortcut);
  ActionList1->addAction(actPasteAndOCR);
  addAction(actPasteAndOCR);

  Button5 = button("Button5", QStringLiteral("フォルダ"),
                   QStringLiteral("EXE のフォルダを表示（ファイル確認用）"));
  Label2 = label("Label2", QStringLiteral("DXF 文字幅　係数 = "));
  Edit4 = edit("Edit4", QStringLiteral("0.8"), QStringLiteral("DXF 文字幅係数の固定値"));
  Button6 = button("Button6", QStringLiteral("PASTE"), QString());

  for (QLineEdit *factor : {Edit3, Edit4}) {
    factor->setAlignment(Qt::AlignCenter);
    factor->setAttribute(Qt::WA_InputMethodEnabled, false);
  }

  setTabOrder(Memo1, Button2);
  setTabOrder(Button2, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Button1);
  setTabOrder(Button1, Button4);
  setTabOrder(Button4, Button5);
  setTabOrder(Button5, Edit4);
  setTabOrder(Edit4, Button6);
  Memo1->setFocus();

  placements_ = {
      {Button2, {3, 5, 68, 37}, Anchor::Fixed},
      {Label1, {77, 5, 110, 14}, Anchor::Fixed},
      {Label2, {77, 25, 110, 14}, Anchor::Fixed},
      {Edit3, {185, 2, 42, 22}, Anchor::Fixed},
      {Edit4, {185, 25, 42, 22}, Anchor::Fixed},
      {Button1, {233, 5, 43, 37}, Anchor::Fixed},
      {Button4, {279, 5, 40, 37}, Anchor::Fixed},
      {Button5, {325, 5, 54, 37}, Anchor::Fixed},
      {Button3, {397, 8, 38, 25}, Anchor::Fixed},
      {Edit1, {3, 48, 400, 22}, Anchor::Width},
      {Memo1, {0, 74, 400, 111}, Anchor::Width},
      {Image1, {3, 186, 400, 144}, Anchor::WidthAndHeight},
      {Button6, {3, 186, 58, 25}, Anchor::Fixed},
      {Edit2, {0, 332, 408, 22}, Anchor::Bottom},
  };
  LayOut();
}

void TForm105::LayOut() {
  const int extraWidth = width() - DesignWidth;
  const int extraHeight = height() - DesignHeight;
  for (const Placement &placement : placements_) {
    QRect place = placement.place;
    switch (placement.anchor) {
    case Anchor::Fixed:
      break;
    case Anchor::Width:
      place.setWidth(std::max(0, place.width() + extraWidth));
      break;
    case Anchor::WidthAndHeight:
      place.setWidth(std::max(0, place.width() + extraWidth));
      place.setHeight(std::max(0, place.height() + extraHeight));
      break;
    case Anchor::Bottom:
      place = QRect(0, height() - place.height(), width(), place.height());
      break;
    }
    placement.control->setGeometry(place);
  }
}

void TForm105::WireEvents() {
  const auto click = [this](QPushButton *control, void (TForm105::*handler)(QObject *)) {
    connect(control, &QPushButton::clicked, this,
            [this, control, handler] { RunHandler([&] { (this->*handler)(control); }); });
  };
  click(Button1, &TForm105::Button1Click);
  click(Button4, &TForm105::Button1Click);
  click(Button2, &TForm105::Button2Click);
  click(Button3, &TForm105::Button3Click);
  click(Button5, &TForm105::Button5Click);
  click(Button6, &TForm105::Button6Click);
  connect(actPasteAndOCR, &QAction::triggered, this,
          [this] { RunHandler([this] { actPasteAndOCRExecute(actPasteAndOCR); }); });

  // The PASTE button follows the clipboard: at once when it changes, and
  // whenever the application falls idle.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (!running_) {
      RunHandler([this] { actPasteAndOCRUpdate(actPasteAndOCR); });
    }
  });
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] {
            if (!running_ && isVisible() && isEnabled()) {
              RunHandler([this] { actPasteAndOCRUpdate(actPasteAndOCR); });
            }
          });

  for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    control->installEventFilter(this);
    // A click on a control is the control's own, never a click on the
    // window's background.
    control->setAttribute(Qt::WA_NoMousePropagation);
    // Files dropped on a control are the window's: no edit takes the path as
    // text.
    control->setAcceptDrops(false);
  }
  Memo1->viewport()->setAcceptDrops(false);
}

bool TForm105::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent *>(event)->keyCombination() == PasteShortcut) {
    // The edits claim Ctrl+V for pasting text; the window's shortcut comes
    // first, so the claim is withheld from them.
    return true;
  }
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    RunHandler([&] { Memo1KeyDown(Memo1, key->key(), key->modifiers()); });
  }
  return QWidget::eventFilter(watched, event);
}

void TForm105::mousePressEvent(QMouseEvent *event) {
  pressedOnSurface_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TForm105::mouseReleaseEvent(QMouseEvent *event) {
  const bool clicked = pressedOnSurface_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
  pressedOnSurface_ = false;
  if (clicked) {
    RunHandler([this] { actPasteAndOCRExecute(this); });
  }
  QWidget::mouseReleaseEvent(event);
}

bool TForm105::AcceptsDrop(const QMimeData *mime) const {
  return !running_ && mime != nullptr && mime->hasUrls() && mime->urls().first().isLocalFile();
}

void TForm105::dragEnterEvent(QDragEnterEvent *event) {
  if (AcceptsDrop(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TForm105::dragMoveEvent(QDragMoveEvent *event) {
  if (AcceptsDrop(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TForm105::dropEvent(QDropEvent *event) {
  if (!AcceptsDrop(event->mimeData())) {
    return;
  }
  // Only the first file of a drop is used, with its whole path.
  const QString path = QDir::toNativeSeparators(event->mimeData()->urls().first().toLocalFile());
  event->acceptProposedAction();
  // The drop is finished before the run starts, so the program the file came
  // from is not kept waiting while the picture is recognised.
  QMetaObject::invokeMethod(
      this, [this, path] { RunHandler([&] { SubmitImageFile(path); }); }, Qt::QueuedConnection);
}

void TForm105::resizeEvent(QResizeEvent *event) {
  LayOut();
  QWidget::resizeEvent(event);
}

void TForm105::moveEvent(QMoveEvent *event) {
  if (windowState() == Qt::WindowNoState) {
    frameOffset_ = geometry().topLeft() - frameGeometry().topLeft();
  }
  QWidget::moveEvent(event);
}

bool TForm105::RefusedWhileRunning() const {
  // Runs never overlap, and nothing changes the path, the memo or the picture
  // under a running one: such a request is refused.
  if (running_) {
    QApplication::beep();
  }
  return running_;
}

// --- OCR run ------------------------------------------------------------------

void TForm105::Button3Click(QObject *) {
  if (RefusedWhileRunning()) {
    return;
  }
  running_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto runEnded = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    running_ = false;
  });

  Memo1->clear();
  Edit2->clear();

  const bool button6WasEnabled = Button6->isEnabled();
  Button6->setEnabled(false);
  Button1->setEnabled(false);
  Button2->setEnabled(false);
  Button4->setEnabled(false);
  // Restored also when the run fails, so that the user can go on.
  const auto buttonsBack = qScopeGuard([&] {
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button4->setEnabled(true);
    Button6->setEnabled(button6WasEnabled);
  });

  // The cleared and disabled controls are drawn before the long work begins.
  QCoreApplication::processEvents();

  const double heightFactor = ParseHeightFactor(Edit3->text());
  Form105RunView view(*this);
  const QString &folder = environment_.programFolder;
  RunOcr(Edit1->text(), heightFactor, folder + QStringLiteral("result.txt"),
         folder + QStringLiteral("result.dxf"), view, environment_.engine,
         OtherExtension::EmptyPicture);
  Image1->update();
}

// --- File and drop intake -----------------------------------------------------

void TForm105::Button2Click(QObject *) {
  if (RefusedWhileRunning() || OpenPictureDialog1->exec() != QDialog::Accepted) {
    return;
  }
  const QStringList chosen = OpenPictureDialog1->selectedFiles();
  if (!chosen.isEmpty()) {
    SubmitImageFile(QDir::toNativeSeparators(chosen.first()));
  }
}

void TForm105::SubmitImageFile(const QString &path) {
  if (RefusedWhileRunning()) {
    return;
  }
  Edit1->setText(path);
  Memo1->clear();
  Image1->Clear();
  if (HasPictureExtension(Edit1->text())) {
    Button3Click(this);
  }
}

// --- Clipboard capture --------------------------------------------------------

QString TForm105::SnapshotPath() const {
  return ::SnapshotPath(environment_.programFolder, QDateTime::currentDateTime());
}

void TForm105::actPasteAndOCRUpdate(QObject *) {
  const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
  Button6->setEnabled(contents != nullptr && contents->hasImage());
}

void TForm105::actPasteAndOCRExecute(QObject *sender) {
  if (RefusedWhileRunning()) {
    return;
  }
  actPasteAndOCRUpdate(sender);
  PasteAndSaveFromClipboard(SnapshotPath());
}

void TForm105::Button6Click(QObject *sender) {
  actPasteAndOCRExecute(sender);
}

void TForm105::Memo1KeyDown(QObject *, int key, Qt::KeyboardModifiers shift) {
  // Plain Ctrl+V never arrives here (the window's shortcut takes it): this is
  // Ctrl+Shift+V, Ctrl+Alt+V or AltGr+V.
  if (key != Qt::Key_V || !(shift & (Qt::ControlModifier | Qt::GroupSwitchModifier)) ||
      RefusedWhileRunning()) {
    return;
  }
  Messages().Notice(QStringLiteral("memo"));
  PasteAndSaveFromClipboard(SnapshotPath());
}

void TForm105::PasteAndSaveFromClipboard(const QString &fullName) {
  if (RefusedWhileRunning()) {
    return;
  }
  const QClipboard *clipboard = QGuiApplication::clipboard();
  const QMimeData *contents = clipboard->mimeData();
  if (contents == nullptr || !contents->hasImage()) {
    Messages().Notice(QStringLiteral("画像がありません。Snipping Toolで切り取ってください。"));
    return;
  }
  // A snip from another program arrives as PNG bytes that Qt decodes here; it
  // may be as large as a picture the run loads.
  QImageReader::setAllocationLimit(PictureAllocationLimitMb);
  const QImage picture = clipboard->image();
  if (picture.isNull()) {
    throw Platform::Failure("クリップボードの画像を読み込めません。");
  }
  SavePictureAsPng(picture, fullName);
  Memo1->appendPlainText(QStringLiteral("保存完了: ") + fullName);
  Edit1->setText(fullName);
  QThread::msleep(100);
  if (QFileInfo::exists(fullName) &&
      Messages().AskYesNo(this, QStringLiteral("OCR を実行しますか？"))) {
    Button3Click(this);
  }
}

// --- Buttons that show the outputs --------------------------------------------

void TForm105::Button1Click(QObject *sender) {
  const QString fileName =
      sender == Button1 ? QStringLiteral("result.dxf") : QStringLiteral("result.txt");
  environment_.fileManager->ShowItem(environment_.programFolder, fileName);
}

void TForm105::Button5Click(QObject *) {
  environment_.fileManager->ShowFolder(environment_.programFolder);
}

// --- Settings and help text ---------------------------------------------------

void TForm105::FormCreate(QObject *) {
  Edit1->clear();
  Edit2->clear();

  {
    const IniFile settings(environment_.settingsFile);
    // 64-bit arithmetic: a place near the ends of the 32-bit range cannot wrap.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize window = frameGeometry().size();
    const std::int64_t screenLeft = screen.x();
    const std::int64_t screenTop = screen.y();
    const std::int64_t screenWidth = screen.width();
    const std::int64_t screenHeight = screen.height();
    const std::int64_t windowWidth = window.width();
    const std::int64_t windowHeight = window.height();
    // Division toward zero, as the integer division does.
    const auto centreLeft = static_cast<std::int32_t>(screenLeft + (screenWidth - windowWidth) / 2);
    const auto centreTop = static_cast<std::int32_t>(screenTop + (screenHeight - windowHeight) / 2);

    std::int64_t left =
        settings.ReadInteger(QStringLiteral("Form"), QStringLiteral("Left"), centreLeft);
    move(static_cast<int>(left), y());
    std::int64_t top =
        settings.ReadInteger(QStringLiteral("Form"), QStringLiteral("Top"), centreTop);
    move(x(), static_cast<int>(top));
    if (left < screenLeft) {
      left = screenLeft;
    }
    if (top < screenTop) {
      top = screenTop;
    }
    if (left + windowWidth > screenLeft + screenWidth) {
      left = screenLeft + screenWidth - windowWidth;
    }
    if (top + windowHeight > screenTop + screenHeight) {
      top = screenTop + screenHeight - windowHeight;
    }
    move(static_cast<int>(left), static_cast<int>(top));

    Edit3->setText(settings.ReadString(QStringLiteral("Text"), QStringLiteral("HScale"),
                                       QStringLiteral("0.8")));
    Edit4->setText(settings.ReadString(QStringLiteral("Text"), QStringLiteral("WScale"),
                                       QStringLiteral("0.8")));
  }

  const QString readMe = environment_.programFolder + QStringLiteral("ReadMe.txt");
  if (QFileInfo::exists(readMe)) {
    QFile file(readMe);
    if (!file.open(QIODevice::ReadOnly)) {
      throw Platform::Failure(ReadMeFailure(readMe, file.errorString()).toStdString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      throw Platform::Failure(ReadMeFailure(readMe, file.errorString()).toStdString());
    }
    Memo1->setPlainText(DecodeReadMeLines(bytes).join(QLatin1Char('\n')));
  }

  // Last: only a window that is fully set up takes dropped files.
  setAcceptDrops(true);
}

void TForm105::FormDestroy(QObject *) {
  // A minimised or maximised window is saved at its normal place.
  const QPoint place =
      windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)
          ? normalGeometry().topLeft() - frameOffset_
          : pos();
  IniFile settings(environment_.settingsFile);
  settings.WriteInteger(QStringLiteral("Form"), QStringLiteral("Left"), place.x());
  settings.WriteInteger(QStringLiteral("Form"), QStringLiteral("Top"), place.y());
  settings.WriteString(QStringLiteral("Text"), QStringLiteral("HScale"), Edit3->text());
  settings.WriteString(QStringLiteral("Text"), QStringLiteral("WScale"), Edit4->text());
}
