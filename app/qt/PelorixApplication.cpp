#include "PelorixApplication.h"

#include "UserMessages.h"

PelorixApplication::PelorixApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PelorixApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportFailure(std::current_exception());
    return false;
  }
}
