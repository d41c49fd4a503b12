// The application object.
#pragma once

#include <QApplication>

#include <exception>

// The window model reports its handlers' failures itself. A failure that
// escapes event dispatch anywhere else is caught here and shown in the error
// box, and the program keeps running.
class PelorixApplication : public QApplication {
public:
  PelorixApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the failure in the error box; never throws.
void ReportFailure(const std::exception_ptr &failure) noexcept;
