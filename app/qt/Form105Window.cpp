#include "Form105Window.h"

#include "Clipboard.h"
#include "PictureView.h"
#include "QtText.h"
#include "Style.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Letters and digits have the same codes in Qt as the virtual keys the model
// knows; the model looks at no other key.
int VirtualKey(int qtKey) {
  const bool letter = qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z;
  const bool digit = qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9;
  return letter || digit ? qtKey : 0;
}

ShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  return {.ctrl = modifiers.testFlag(Qt::ControlModifier),
          .shift = modifiers.testFlag(Qt::ShiftModifier),
          .alt = modifiers.testFlag(Qt::AltModifier),
          // X11 reports AltGr as the group switch, not as Ctrl and Alt.
          .altGr = modifiers.testFlag(Qt::GroupSwitchModifier)};
}

ScreenRect ToScreenRect(const QRect &rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The local files of a drop, in the drop's order, with their whole paths.
std::vector<std::u16string> DroppedFiles(const QMimeData *data) {
  std::vector<std::u16string> paths;
  if (data == nullptr)
    return paths;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile())
      paths.push_back(ToU16(QDir::toNativeSeparators(url.toLocalFile())));
  return paths;
}

} // namespace

Form105Window::Form105Window(TForm105Environment environment, DialogRunner runDialog)
    : runDialog_(std::move(runDialog)), model_(*this, std::move(environment)) {
  setObjectName(QStringLiteral("Form105"));
  setWindowTitle(ToQString(Form105Caption));
  setFont(WindowFont(WindowFontPixels));
  resize(DesignClientWidth, DesignClientHeight);

  // Created in the table's order, so that a later control lies above an
  // earlier one (Button6 over the picture's corner).
  std::vector<std::pair<int, QWidget *>> tabChain;
  for (const ControlDesign &design : Form105Controls()) {
    QWidget *control = MakeControl(design);
    control->setObjectName(ToQString(design.name));
    if (!design.hint.empty())
      control->setToolTip(ToQString(design.hint));
    control->setVisible(design.visible);
    if (design.tabOrder < 0)
      control->setFocusPolicy(Qt::NoFocus);
    else
      tabChain.emplace_back(design.tabOrder, control);
    // A click on a control is the control's own, never a click on the
    // window's surface.
    control->setAttribute(Qt::WA_NoMousePropagation);
    // Files dropped on a control are the window's: no edit takes the path as
    // text.
    control->setAcceptDrops(false);
    // Keys reach the model before the control sees them.
    control->installEventFilter(this);
    controls_.emplace(design.control, control);
  }
  std::sort(tabChain.begin(), tabChain.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabChain.size(); ++i)
    setTabOrder(tabChain[i - 1].second, tabChain[i].second);
  if (!tabChain.empty())
    tabChain.front().second->setFocus();

  pictureDialog_ = PictureDialog(*this);
  LayOutControls();

  // The model keeps the PASTE button in step with the clipboard: whenever the
  // application falls idle, and at once when the clipboard changes.
  const auto idle = [this] { model_.Idle(); };
  idleConnections_.push_back(connect(QAbstractEventDispatcher::instance(),
                                     &QAbstractEventDispatcher::aboutToBlock, this, idle));
  idleConnections_.push_back(
      connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, idle));

  model_.Created();
}

Form105Window::~Form105Window() {
  Destroy();
  SetBusyCursor(false);
}

QWidget *Form105Window::MakeControl(const ControlDesign &design) {
  const QString text = ToQString(design.text);
  switch (design.kind) {
  case ControlKind::Button: {
    auto *button = new QPushButton(text, this);
    const Control control = design.control;
    connect(button, &QPushButton::clicked, this, [this, control] { model_.Clicked(control); });
    return button;
  }
  case ControlKind::Edit: {
    auto *edit = new QLineEdit(text, this);
    if (design.centred)
      edit->setAlignment(Qt::AlignCenter);
    if (design.imeOff)
      edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
  }
  case ControlKind::Memo:
    memo_ = new QPlainTextEdit(this);
    memo_->setFont(WindowFont(MemoFontPixels));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in the other edits.
    memo_->setTabChangesFocus(true);
    memo_->viewport()->setAcceptDrops(false);
    SetMemoLines(BuiltInHelpText());
    return memo_;
  case ControlKind::Picture:
    picture_ = new PictureView(this);
    return picture_;
  case ControlKind::Label:
    return new QLabel(text, this);
  }
  return new QWidget(this);
}

void Form105Window::LayOutControls() {
  for (const ControlDesign &design : Form105Controls()) {
    const PixelRect place = LayOut(design, width(), height());
    Widget(design.control).setGeometry(place.left, place.top, place.width, place.height);
  }
}

QWidget &Form105Window::Widget(Control control) const {
  return *controls_.at(control);
}

// --- Events -------------------------------------------------------------------

bool Form105Window::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  const int virtualKey = VirtualKey(key->key());
  const ShiftState shift = ShiftOf(key->modifiers());
  // The window's shortcut comes first; a key it takes goes no further.
  if (model_.KeyPressed(virtualKey, shift))
    return true;
  if (watched == memo_)
    model_.MemoKeyPressed(virtualKey, shift);
  return QWidget::eventFilter(watched, event);
}

void Form105Window::keyPressEvent(QKeyEvent *event) {
  // A key the focused control left alone comes here too; the filter has shown
  // it to the model already. Only a key pressed while no control has the
  // focus is new.
  QWidget *focus = QApplication::focusWidget();
  if ((focus == nullptr || focus == this) &&
      model_.KeyPressed(VirtualKey(event->key()), ShiftOf(event->modifiers())))
    return;
  QWidget::keyPressEvent(event);
}

void Form105Window::mousePressEvent(QMouseEvent *event) {
  // Only the window's own surface gets here: the controls keep their clicks.
  pressedOnSurface_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void Form105Window::mouseReleaseEvent(QMouseEvent *event) {
  const bool clicked = pressedOnSurface_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
  pressedOnSurface_ = false;
  if (clicked)
    model_.SurfaceClicked();
  else
    QWidget::mouseReleaseEvent(event);
}

void Form105Window::dragEnterEvent(QDragEnterEvent *event) {
  if (!DroppedFiles(event->mimeData()).empty())
    event->acceptProposedAction();
}

void Form105Window::dragMoveEvent(QDragMoveEvent *event) {
  if (!DroppedFiles(event->mimeData()).empty())
    event->acceptProposedAction();
}

void Form105Window::dropEvent(QDropEvent *event) {
  std::vector<std::u16string> paths = DroppedFiles(event->mimeData());
  if (paths.empty())
    return;
  event->acceptProposedAction();
  // The drop is finished before the model sees it, so that the program the
  // files came from is not kept waiting while a picture is recognised.
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { model_.FilesDropped(paths); }, Qt::QueuedConnection);
}

void Form105Window::showEvent(QShowEvent *event) {
  // Some systems know the frame as soon as the window exists.
  NoteFrame();
  QWidget::showEvent(event);
}

void Form105Window::moveEvent(QMoveEvent *event) {
  NoteFrame();
  QWidget::moveEvent(event);
}

void Form105Window::resizeEvent(QResizeEvent *event) {
  LayOutControls();
  NoteFrame();
  QWidget::resizeEvent(event);
}

void Form105Window::NoteFrame() {
  if (!isVisible() || windowState() != Qt::WindowNoState)
    return;
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  // X11 tells the frame only once the window manager has framed the mapped
  // window; until then the outer rectangle is the inner one.
  if (outer == inner)
    return;
  frame_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  if (!frameKnown_) {
    frameKnown_ = true;
    model_.FrameKnown();
  }
}

void Form105Window::closeEvent(QCloseEvent *event) {
  if (!model_.CloseRequested()) {
    event->ignore();
    return;
  }
  Destroy();
  event->accept();
}

void Form105Window::Destroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  for (const QMetaObject::Connection &connection : idleConnections_)
    disconnect(connection);
  model_.Destroying();
}

// --- Controls -----------------------------------------------------------------

std::u16string Form105Window::Text(Control control) const {
  QWidget &widget = Widget(control);
  if (const auto *button = qobject_cast<const QPushButton *>(&widget))
    return ToU16(button->text());
  if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
    return ToU16(edit->text());
  if (const auto *label = qobject_cast<const QLabel *>(&widget))
    return ToU16(label->text());
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&widget))
    return ToU16(memo->toPlainText());
  return {};
}

void Form105Window::SetText(Control control, std::u16string_view text) {
  QWidget &widget = Widget(control);
  if (auto *button = qobject_cast<QPushButton *>(&widget))
    button->setText(ToQString(text));
  else if (auto *edit = qobject_cast<QLineEdit *>(&widget))
    edit->setText(ToQString(text));
  else if (auto *label = qobject_cast<QLabel *>(&widget))
    label->setText(ToQString(text));
  else if (auto *memo = qobject_cast<QPlainTextEdit *>(&widget))
    memo->setPlainText(ToQString(text));
}

bool Form105Window::Enabled(Control control) const {
  return Widget(control).isEnabledTo(this);
}

void Form105Window::SetEnabled(Control control, bool enabled) {
  Widget(control).setEnabled(enabled);
}

void Form105Window::ClearMemo() {
  memo_->clear();
}

void Form105Window::AppendMemoLine(std::u16string_view line) {
  memo_->appendPlainText(ToQString(line));
}

void Form105Window::SetMemoLines(const std::vector<std::u16string> &lines) {
  QStringList text;
  for (const std::u16string &line : lines)
    text.append(ToQString(line));
  memo_->setPlainText(text.join(QLatin1Char('\n')));
}

void Form105Window::ShowPicture(const Picture &picture) {
  picture_->ShowPicture(picture);
}

// --- Dialogs ------------------------------------------------------------------

void Form105Window::ShowNotice(std::u16string_view text) {
  const auto box = NoticeBox(ToQString(text));
  runDialog_(*box);
}

bool Form105Window::AskYesNo(std::u16string_view text) {
  const auto box = QuestionBox(this, ToQString(text));
  return runDialog_(*box) == QMessageBox::Yes;
}

void Form105Window::ShowError(std::u16string_view text) {
  const auto box = ErrorBox(ToQString(text));
  runDialog_(*box);
}

std::optional<std::u16string> Form105Window::ChooseImageFile() {
  if (runDialog_(*pictureDialog_) != QDialog::Accepted)
    return std::nullopt;
  const QStringList chosen = pictureDialog_->selectedFiles();
  if (chosen.isEmpty())
    return std::nullopt;
  return ToU16(QDir::toNativeSeparators(chosen.first()));
}

// --- Clipboard and system -----------------------------------------------------

bool Form105Window::ClipboardHasPicture() {
  return ::ClipboardHasPicture();
}

Picture Form105Window::ClipboardPicture() {
  return ::ClipboardPicture();
}

void Form105Window::Beep() {
  QApplication::beep();
}

void Form105Window::SetBusyCursor(bool busy) {
  if (busy == busy_)
    return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void Form105Window::RunOnWindowThread(std::function<void()> task) {
  // Posted to this window, in order; Qt drops what is posted to a window that
  // has gone.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// --- The window ---------------------------------------------------------------

ScreenRect Form105Window::WindowFrame() const {
  return ToScreenRect(frameGeometry());
}

ScreenRect Form105Window::RestoredWindowFrame() const {
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return WindowFrame();
  // The frame the window had in its normal state goes around the client area
  // it will be restored to.
  return ToScreenRect(normalGeometry().marginsAdded(frame_));
}

void Form105Window::MoveWindow(int left, int top) {
  // A window's position is its frame's corner.
  move(left, top);
}

ScreenRect Form105Window::PrimaryScreen() const {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? ToScreenRect(screen->geometry()) : ScreenRect{};
}

void Form105Window::AcceptDroppedFiles() {
  setAcceptDrops(true);
}

void Form105Window::CloseWindow() {
  close();
}
