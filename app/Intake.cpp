/*
 * Screens picture paths by extension, picks an unused name for a snapshot and writes images as
 * PNG. SnapshotPath only looks for a free name and reserves nothing; the file appears once
 * SavePictureAsPng commits it.
 */
#include "Intake.h"

#include "Failure.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool HasPictureExtension(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator =
      std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                path.lastIndexOf(QLatin1Char(':'))});
  // A dot before the last separator belongs to a folder: in "C:\a.png\file" the dot is at 4 and
  // the separator at 8, so the answer is false.
  if (dot < 0 || dot < separator) {
    return false;
  }
  // Only a to z are upper-cased, so no other letter can pass for B, M, P or N.
  QString extension = path.mid(dot);
  for (QChar &character : extension) {
    if (character >= QLatin1Char('a') && character <= QLatin1Char('z')) {
      character = QChar(character.unicode() - u'a' + u'A');
    }
  }
  return extension == QLatin1String(".BMP") || extension == QLatin1String(".PNG");
}

QString SnapshotPath(const QString &programFolder, const QDateTime &now) {
  const QString folder = programFolder + QStringLiteral("Screenshots") + QDir::separator();
  // Whether this succeeds is not looked at: saving the snapshot reports it.
  QDir().mkpath(folder);
  const QString stem = folder + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString path = stem + QStringLiteral(".png");
  // With stem.png and stem_2.png taken, the loop ends at stem_3.png.
  for (int number = 2; QFileInfo::exists(path); ++number) {
    path = stem + QLatin1Char('_') + QString::number(number) + QStringLiteral(".png");
  }
  return path;
}

void SavePictureAsPng(const QImage &picture, const QString &fileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSaveFile file(fileName);
  const auto fail = [&](const QString &reason) {
    throw Platform::Failure(QStringLiteral("ファイル \"%1\" を作成できません。%2")
                                .arg(QDir::toNativeSeparators(fileName), reason)
                                .toStdString());
  };
  if (!picture.save(&buffer, "PNG")) {
    fail(QStringLiteral("PNG に変換できません。"));
  }
  // The chain stops at the first failure. Without commit(), QSaveFile discards what was written
  // and an existing file keeps its contents.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    fail(file.errorString());
  }
}
