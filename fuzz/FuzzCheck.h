// What every fuzz target shares: a check that stops the run with a message,
// a quiet Qt, and a folder for the files a target writes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A broken promise is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);           \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)

// Decoders report every broken input on stderr; millions of them say nothing.
inline void QuietQt() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// A folder of this process's own, in memory where the system has /dev/shm (the
// targets write a file on every input), removed when the run ends.
inline const QString &FuzzFolder() {
  static const QString folder = [] {
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path = base + QStringLiteral("/pelorix-fuzz-") + QString::number(getpid());
    QDir().mkpath(path);
    std::atexit([] { QDir(FuzzFolder()).removeRecursively(); });
    return path;
  }();
  return folder;
}
