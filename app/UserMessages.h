// Every message box of the window goes through here, so that tests can answer
// them instead of a person.
#pragma once

#include <QString>

#include <exception>

class QWidget;

class UserMessages {
public:
  virtual ~UserMessages() = default;
  // A notice: one OK button, no icon, centred on the screen.
  virtual void Notice(const QString &text) = 0;
  // The one question of the program: Yes and No, Yes the default. True on Yes.
  virtual bool AskYesNo(QWidget *owner, const QString &text) = 0;
  // A failure that ended a command.
  virtual void ShowError(const QString &text) = 0;
};

// The message boxes in use: the real ones unless a test has put its own in place.
UserMessages &Messages();

// Puts other message boxes in place for the lifetime of this object.
class MessagesOverride {
public:
  explicit MessagesOverride(UserMessages &messages);
  ~MessagesOverride();
  MessagesOverride(const MessagesOverride &) = delete;
  MessagesOverride &operator=(const MessagesOverride &) = delete;

private:
  UserMessages *previous_;
};

// The application title used as every caption: the executable's file name up to
// its first dot, with every letter after the first in lower case.
QString ApplicationTitle(const QString &executableFileName);
QString ApplicationTitle();

// The user-facing text of a failure.
QString FailureText(const std::exception_ptr &failure);

// The one place where a failure that ends a command is reported: its text in an
// error box. The program keeps running.
void ReportFailure(const std::exception_ptr &failure);

// Runs an event handler; a failure that escapes it ends only that command.
template <typename Handler> void RunHandler(Handler &&handler) noexcept {
  try {
    handler();
  } catch (...) {
    ReportFailure(std::current_exception());
  }
}
