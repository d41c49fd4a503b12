// The pieces of picture intake that need no window.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// True when the path ends in ".bmp" or ".png" in any mix of letter case. The
// extension starts at the last "." after the last "\", "/" and ":".
bool HasPictureExtension(const QString &path);

// programFolder + "Screenshots" + separator + yyyymmdd_hhnnss.png for the
// given local time, creating the folder first. When that file exists already
// (two captures within one second), the next free name yyyymmdd_hhnnss_2.png,
// _3 and so on, so that no capture replaces another.
QString SnapshotPath(const QString &programFolder, const QDateTime &now);

// Writes the picture as PNG under fileName, replacing a file of that name in
// one step. Throws Platform::Failure naming the file.
void SavePictureAsPng(const QImage &picture, const QString &fileName);
