// The main window Form105 on the Win32 API. It creates the controls of the
// design table, shows what the window model asks of a view, and forwards every
// event to the model: it holds no rules of its own.
#pragma once

#include "Controls.h"
#include "DarkTheme.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Form105.h"
#include "Form105View.h"
#include "MessageLoop.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class Form105Window final : public TForm105View, public MessageTarget {
public:
  // Creates the window, hidden, with its controls, and the window model over
  // them, and runs the model's creation handler before the window is shown.
  Form105Window(TForm105Environment environment, Form105Dialogs &dialogs);
  ~Form105Window() override;
  Form105Window(const Form105Window &) = delete;
  Form105Window &operator=(const Form105Window &) = delete;

  HWND Handle() const { return handle_; }
  HWND ControlHandle(Control control) const;
  HWND ToolTipsHandle() const { return toolTips_->Handle(); }
  UINT Dpi() const { return dpi_; }
  TForm105 &Form() { return *form_; }

  void Show(int showCommand);

  // --- MessageTarget ------------------------------------------------------------
  bool PreTranslate(const MSG &message) override;
  void Idle() override;
  bool Open() const override { return handle_ != nullptr; }

  // --- TForm105View -------------------------------------------------------------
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

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void StackInTabOrder();
  void UseFonts(UINT dpi);
  void LayOutControls();
  bool DialogKey(HWND target, int key, ShiftState shift);
  void FilesDropped(HDROP drop);
  void SurfaceClicked(LPARAM point);
  void Activated(WPARAM state);
  void ReportFailure(const std::exception_ptr &failure) noexcept;
  void DropWaitingTasks();

  ChildWindow &At(Control control) const;
  // The design of the control with this handle, or null.
  const ControlDesign *DesignOfHandle(HWND control) const;

  Form105Dialogs &dialogs_;
  DarkTheme theme_;
  std::u16string title_; // captions the notices and the error box
  HWND handle_ = nullptr;
  UINT dpi_ = DesignDpi;
  UniqueFont windowFont_;
  UniqueFont memoFont_;
  std::unique_ptr<ToolTips> toolTips_;
  std::vector<std::pair<const ControlDesign *, std::unique_ptr<ChildWindow>>> controls_;
  MemoField *memo_ = nullptr;
  PictureBox *image_ = nullptr;
  bool busy_ = false;
  bool surfacePressed_ = false;
  HWND focusBeforeDeactivation_ = nullptr;
  // Where other threads post tasks for this window's thread; null once the
  // window is being destroyed.
  std::mutex taskTargetMutex_;
  HWND taskTarget_ = nullptr;
  std::unique_ptr<TForm105> form_;
};
