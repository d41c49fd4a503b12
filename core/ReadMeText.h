// The help text file ReadMe.txt turned into the lines of the help memo.
#pragma once

#include <QByteArray>
#include <QStringList>

// The encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE); without
// one the text is in the system's code page (Platform::DecodeWithoutBom).
// Malformed sequences become U+FFFD. Lines end at CR LF, LF or CR; a line end
// at the very end adds no empty line.
QStringList DecodeReadMeLines(const QByteArray &bytes);
