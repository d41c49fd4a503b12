// The settings file: any bytes read as a file of keys without a crash, and a
// write changes only its own key. Afterwards the key reads back as written,
// every other key reads as before, and every other line of the file is kept.
//
// Input: the file's bytes. The value written is taken from the input's end.
#include "FuzzCheck.h"
#include "IniFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace {

struct Keys {
  std::int32_t left, top;
  QString wScale, modelKey;
  bool operator==(const Keys &) const = default;
};

Keys ReadKeys(const IniFile &ini) {
  return {ini.ReadInteger(QStringLiteral("Form"), QStringLiteral("Left"), -1),
          ini.ReadInteger(QStringLiteral("Form"), QStringLiteral("Top"), -2),
          ini.ReadString(QStringLiteral("Text"), QStringLiteral("WScale"), QStringLiteral("0.8")),
          ini.ReadString(QStringLiteral("OCR"), QStringLiteral("ModelKey"), QString())};
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// The file's lines, whatever their line ends; a UTF-8 byte-order mark in front
// belongs to no line.
QList<QByteArray> Lines(const QByteArray &bytes) {
  QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  text.replace("\r\n", "\n").replace('\r', '\n');
  QList<QByteArray> lines = text.split('\n');
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What a value reads back as, in UTF-8: one line, without the blanks around
// it. Compared as bytes, since a byte-order mark in front is part of it.
QByteArray Stored(const QString &value) {
  QByteArray bytes = value.toUtf8();
  bytes.replace('\r', ' ').replace('\n', ' ');
  qsizetype begin = 0;
  qsizetype end = bytes.size();
  while (begin < end && IsBlank(bytes[begin]))
    ++begin;
  while (end > begin && IsBlank(bytes[end - 1]))
    --end;
  return bytes.sliced(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  QuietQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray before(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const QString path = FuzzFolder() + QStringLiteral("/Pelorix.ini");
  {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(before) == before.size());
  }

  IniFile ini(path);
  const Keys keys = ReadKeys(ini);
  ini.ReadString(QStringLiteral("Text"), QStringLiteral("HScale"), QStringLiteral("0.8"));

  const QString value = QString::fromUtf8(before.right(24));
  ini.WriteString(QStringLiteral("Text"), QStringLiteral("HScale"), value);
  FUZZ_CHECK(ini.ReadString(QStringLiteral("Text"), QStringLiteral("HScale"), QString()).toUtf8() ==
             Stored(value));
  FUZZ_CHECK(ReadKeys(ini) == keys);

  // Of the lines before, at most the one that held the key is gone.
  const QList<QByteArray> old = Lines(before);
  const QList<QByteArray> now = Lines(ReadAll(path));
  QList<QByteArray> gone;
  std::set_difference(old.begin(), old.end(), now.begin(), now.end(), std::back_inserter(gone));
  FUZZ_CHECK(gone.size() <= 1);
  FUZZ_CHECK(gone.isEmpty() || gone.first().contains('='));

  const std::int32_t left = static_cast<std::int32_t>(qHash(before));
  ini.WriteInteger(QStringLiteral("Form"), QStringLiteral("Left"), left);
  FUZZ_CHECK(ini.ReadInteger(QStringLiteral("Form"), QStringLiteral("Left"), 0) == left);
  return 0;
}
