// The window's modal dialogs behind one small interface, so that the
// front-end's tests answer them instead of a user.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Form105Dialogs {
public:
  virtual ~Form105Dialogs() = default;
  // A notice: one OK button, no icon.
  virtual void Notice(HWND owner, std::u16string_view caption, std::u16string_view text) = 0;
  // Yes and No, a question icon, Yes the default; true on Yes.
  virtual bool Question(HWND owner, std::u16string_view caption, std::u16string_view text) = 0;
  // The error box for a failure that ended a command.
  virtual void Error(HWND owner, std::u16string_view caption, std::u16string_view text) = 0;
  // The open-picture dialog: the full path chosen or typed, or nothing when
  // cancelled.
  virtual std::optional<std::u16string> OpenPicture(HWND owner) = 0;
};

// The program's dark message boxes and the system's open dialog
// (GetOpenFileNameW).
std::unique_ptr<Form105Dialogs> SystemDialogs();
