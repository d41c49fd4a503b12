#pragma once

#include <QApplication>

// The application object. Every handler of the window catches its own
// failures (RunHandler); a failure that escapes event dispatch anywhere else is
// caught here and reported the same way, and the program keeps running.
class PelorixApplication : public QApplication {
public:
  PelorixApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};
