#include "ProgramFolder.h"

#include "Platform.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString ExecutableFile() {
  return QString::fromStdU16String(Platform::ExecutablePath().generic_u16string());
}

} // namespace

QString ProgramFolder() {
  return QDir::toNativeSeparators(QFileInfo(ExecutableFile()).absolutePath() + QLatin1Char('/'));
}

QString SettingsFilePath() {
  const QFileInfo executable(ExecutableFile());
  const QString base = executable.suffix().isEmpty()
                           ? executable.absoluteFilePath()
                           : executable.absoluteFilePath().chopped(executable.suffix().size() + 1);
  return QDir::toNativeSeparators(base + QStringLiteral(".ini"));
}
