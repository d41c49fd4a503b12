// Thin wrappers over the Win32 controls of the main window, each built from a
// CreateArgs struct. They create a control, show what they are given and
// report what the user does through their callbacks; the window forwards that
// to the window model, which holds every rule.
#pragma once

#include "Form105View.h"
#include "GdiObjects.h"
#include "Picture.h"
#include "PictureFit.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Sent to the top-level window when a failure reaches a control's window
// procedure, which must not let it through; lParam is the
// const std::exception_ptr * of the failure.
constexpr UINT WM_CONTROL_FAILURE = WM_APP + 1;

// A child control of the window. The control goes with its parent, or with
// its wrapper, whichever goes first.
class ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    const wchar_t *className = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string_view text;
  };

  explicit ChildWindow(const CreateArgs &args);
  // Destroys the control when its parent has not done so already.
  virtual ~ChildWindow();
  ChildWindow(const ChildWindow &) = delete;
  ChildWindow &operator=(const ChildWindow &) = delete;

  // The wrapper of a control made here, or null.
  static ChildWindow *FromHandle(HWND control);

  HWND Handle() const { return handle_; }
  std::u16string Text() const;
  virtual void SetText(std::u16string_view text);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  void SetFont(HFONT font);
  void Place(const PixelRect &place);

  // A WM_COMMAND notification from the control.
  virtual void Notified(WORD /*code*/) {}

private:
  HWND handle_;
};

// A push button that the window draws itself (WM_DRAWITEM), so that it can be
// dark.
class PushButton final : public ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::u16string_view text;
    bool tabStop = true;
  };
  explicit PushButton(const CreateArgs &args);

  std::function<void()> onClick;
  void Notified(WORD code) override;
};

// A one-line edit field.
class EditField final : public ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::u16string_view text;
    bool tabStop = true;
    bool centred = false;
    bool imeOff = false; // the input method editor is off while it has the focus
  };
  explicit EditField(const CreateArgs &args);
};

// A multi-line edit of lines that wrap at its width, with both scroll bars.
class MemoField final : public ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    bool tabStop = true;
    std::vector<std::u16string> lines;
  };
  explicit MemoField(const CreateArgs &args);
  ~MemoField() override;

  void Clear();
  void AppendLine(std::u16string_view line);
  void SetLines(const std::vector<std::u16string> &lines);
  void SetText(std::u16string_view text) override;

  // A key pressed while the memo has the focus, before it handles the key.
  std::function<void(int key, ShiftState shift)> onKeyDown;

private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  // Whether the memo holds a line, even an empty one: the control's text
  // alone cannot tell one empty line from none.
  bool hasLines_ = false;
};

// A text on the window's surface. It takes its own clicks, so that a click on
// it is no click on the bare surface.
class Label final : public ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::u16string_view text;
  };
  explicit Label(const CreateArgs &args);
};

// A picture shown centred and scaled to fit, up or down, with its aspect ratio
// kept, on a background of one colour.
class PictureBox final : public ChildWindow {
public:
  struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    COLORREF background = 0;
  };
  explicit PictureBox(const CreateArgs &args);

  // Shows a copy of the picture and paints it at once.
  void Show(const Picture &picture);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  Picture picture_;
  UniqueBrush background_;
};

// The tooltips of a window's controls.
class ToolTips {
public:
  explicit ToolTips(HWND parent);
  ToolTips(const ToolTips &) = delete;
  ToolTips &operator=(const ToolTips &) = delete;

  HWND Handle() const { return handle_; }
  void Add(HWND control, std::u16string_view text);

private:
  HWND parent_;
  HWND handle_;
};

// Reports a failure that reached a control's window procedure to the
// top-level window (WM_CONTROL_FAILURE).
void ReportControlFailure(HWND control, const std::exception_ptr &failure) noexcept;
