#include "TextList.h"

#include "Failure.h"
#include "Platform.h"

#include <QDir>
#include <QFileInfo>

void SaveTextList(const TextList &list, const QString &fileName) {
  QString text;
  for (const QString &entry : list) {
    text += entry;
    text += QStringLiteral("\r\n");
  }
  const std::string bytes = Platform::EncodeForOutput(text.toStdU16String());
  const QString fullPath = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
  try {
    Platform::ReplaceFileContents(QFileInfo(fileName).absoluteFilePath().toStdU16String(), bytes);
  } catch (const Platform::SaveFailure &failure) {
    throw Platform::Failure(QStringLiteral("ファイル \"%1\" を作成できません。%2")
                                .arg(fullPath, QString::fromUtf8(failure.what()))
                                .toStdString());
  }
}
