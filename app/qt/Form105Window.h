// The main window on Qt. It builds its controls from the design table,
// implements the view the window model works through, and forwards the
// window's events to the model; every rule of the window lives in the model.
#pragma once

#include "Dialogs.h"
#include "Form105.h"
#include "Form105View.h"

#include <QMargins>
#include <QMetaObject>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PictureView;
class QFileDialog;
class QPlainTextEdit;

class Form105Window final : public QWidget, public TForm105View {
public:
  // Builds the controls and has the model set the window up (FormCreate); the
  // window is not shown yet. Dialogs are shown through runDialog.
  explicit Form105Window(TForm105Environment environment, DialogRunner runDialog = RunModal);
  // The model's FormDestroy runs here unless closing the window ran it.
  ~Form105Window() override;
  Form105Window(const Form105Window &) = delete;
  Form105Window &operator=(const Form105Window &) = delete;

  TForm105 &Model() { return model_; }

  // --- TForm105View ---------------------------------------------------------
  std::u16string Text(Control control) const override;
  void SetText(Control control, std::u16string_view text) override;
  bool Enabled(Control control) const override;
  void SetEnabled(Control control, bool enabled) override;
  void ClearMemo() override;
  void AppendMemoLine(std::u16string_view line) override;
  void SetMemoLines(const std::vector<std::u16string> &lines) override;
  void ShowPicture(const Picture &picture) override;
  void ShowNotice(std::u16string_view text) override;
  bool AskYesNo(std::u16string_view text) override;
  void ShowError(std::u16string_view text) override;
  std::optional<std::u16string> ChooseImageFile() override;
  bool ClipboardHasPicture() override;
  Picture ClipboardPicture() override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  void RunOnWindowThread(std::function<void()> task) override;
  ScreenRect WindowFrame() const override;
  ScreenRect RestoredWindowFrame() const override;
  void MoveWindow(int left, int top) override;
  ScreenRect PrimaryScreen() const override;
  void AcceptDroppedFiles() override;
  void CloseWindow() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  QWidget *MakeControl(const ControlDesign &design);
  void LayOutControls();
  void NoteFrame();
  void Destroy();
  QWidget &Widget(Control control) const;

  DialogRunner runDialog_;
  TForm105 model_;
  std::map<Control, QWidget *> controls_;
  QPlainTextEdit *memo_ = nullptr;
  PictureView *picture_ = nullptr;
  QFileDialog *pictureDialog_ = nullptr;
  std::vector<QMetaObject::Connection> idleConnections_;
  // Around the client area, noted while the window is in its normal state.
  QMargins frame_;
  bool frameKnown_ = false;
  bool pressedOnSurface_ = false;
  bool busy_ = false;
  bool destroyed_ = false;
};
