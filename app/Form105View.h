// What the window model asks of a window: each front-end (Win32, Qt)
// implements this over its own controls, and tests implement it with a
// recording view. The model holds every rule; a view only shows and reports.
#pragma once

#include "Form105Design.h"
#include "Picture.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The modifier keys held with a key. AltGr is reported on its own, not as
// Ctrl and Alt.
struct ShiftState {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool altGr = false;
};

// Virtual key codes the model looks at.
inline constexpr int KeyV = 0x56;

// A rectangle on the screen, in screen pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class TForm105View {
public:
  virtual ~TForm105View() = default;

  // --- Controls ---------------------------------------------------------------
  // The text of an edit, label or button.
  virtual std::u16string Text(Control control) const = 0;
  virtual void SetText(Control control, std::u16string_view text) = 0;
  virtual bool Enabled(Control control) const = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;

  // The memo's lines.
  virtual void ClearMemo() = 0;
  virtual void AppendMemoLine(std::u16string_view line) = 0;
  virtual void SetMemoLines(const std::vector<std::u16string> &lines) = 0;

  // Image1 shows a copy of this picture, centred and scaled to fit, and paints
  // it at once; an empty picture shows nothing.
  virtual void ShowPicture(const Picture &picture) = 0;

  // --- Dialogs ----------------------------------------------------------------
  // A notice: the application's message dialog, one OK button, no icon,
  // centred on the screen, captioned with the application title.
  virtual void ShowNotice(std::u16string_view text) = 0;
  // The system's message box with Yes and No, a question icon, Yes the default,
  // captioned "Pelorix". True on Yes.
  virtual bool AskYesNo(std::u16string_view text) = 0;
  // The error box for a failure that ended a command.
  virtual void ShowError(std::u16string_view text) = 0;
  // The open-picture dialog; the full path chosen or typed, or nothing when
  // cancelled.
  virtual std::optional<std::u16string> ChooseImageFile() = 0;

  // --- Clipboard and system -----------------------------------------------------
  virtual bool ClipboardHasPicture() = 0;
  // The clipboard's picture at 32 bits. Throws Failure when there is none or
  // it cannot be read (another program holds the clipboard, a broken picture).
  virtual Picture ClipboardPicture() = 0;
  virtual void Beep() = 0;
  // The pointer says that work goes on behind a window that still answers.
  virtual void SetBusyCursor(bool busy) = 0;
  // Runs the task on the window's thread after the events waiting now, in the
  // order of the calls. Called from any thread; returns at once. A task that
  // arrives after the window has gone is dropped.
  virtual void RunOnWindowThread(std::function<void()> task) = 0;

  // --- The window -------------------------------------------------------------
  // The window's outer rectangle, frame included, as it stands.
  virtual ScreenRect WindowFrame() const = 0;
  // For a minimised or maximised window, the outer rectangle it would be
  // restored to; else the same as WindowFrame.
  virtual ScreenRect RestoredWindowFrame() const = 0;
  // Moves the window so that its outer frame's top left corner is there.
  virtual void MoveWindow(int left, int top) = 0;
  // The primary monitor's full rectangle (work area not deducted).
  virtual ScreenRect PrimaryScreen() const = 0;
  // From now on files dropped anywhere on the window reach the model.
  virtual void AcceptDroppedFiles() = 0;
  // Closes the window as the user's request to close it would.
  virtual void CloseWindow() = 0;
};
