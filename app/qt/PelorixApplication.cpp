#include "PelorixApplication.h"

#include "Dialogs.h"
#include "Failure.h"
#include "QtText.h"

#include <QMessageBox>

PelorixApplication::PelorixApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PelorixApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportFailure(std::current_exception());
    return false;
  }
}

void ReportFailure(const std::exception_ptr &failure) noexcept {
  try {
    ErrorBox(ToQString(FailureText(failure)))->exec();
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}
