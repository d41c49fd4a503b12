/*
 * Shows message boxes through a replaceable object and turns caught exceptions into text for the
 * error box. Messages() returns whatever the shared pointer refers to: the real boxes at first,
 * another object while a MessagesOverride lives. ReportFailure takes the same route, so an
 * override receives errors too.
 */
#include "UserMessages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

namespace {

class MessageBoxes final : public UserMessages {
public:
  void Notice(const QString &text) override {
    // Without an owner the box is centred on the screen and modal to the
    // whole application.
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.exec();
  }

  bool AskYesNo(QWidget *owner, const QString &text) override {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }

  void ShowError(const QString &text) override {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    box.exec();
  }
};

MessageBoxes realMessages;
UserMessages *current = &realMessages;

} // namespace

UserMessages &Messages() {
  return *current;
}

// Overrides can nest, provided they are destroyed in reverse order of creation. Only the address
// is kept, so the given object must outlive this one.
MessagesOverride::MessagesOverride(UserMessages &messages) : previous_(current) {
  current = &messages;
}

MessagesOverride::~MessagesOverride() {
  current = previous_;
}

QString ApplicationTitle(const QString &executableFileName) {
  // "MYAPP.v2.exe" gives "Myapp"; a name that starts with a dot gives an empty title.
  const QString name = executableFileName.section(QLatin1Char('.'), 0, 0);
  if (name.isEmpty()) {
    return name;
  }
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
  return ApplicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString FailureText(const std::exception_ptr &failure) {
  try {
    // Rethrowing gives access to the stored exception's type; the pointer must not be null.
    std::rethrow_exception(failure);
  } catch (const std::exception &error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("不明なエラーが発生しました。");
  }
}

void ReportFailure(const std::exception_ptr &failure) {
  try {
    Messages().ShowError(FailureText(failure));
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}
