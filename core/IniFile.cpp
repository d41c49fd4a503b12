#include "IniFile.h"

#include "Failure.h"
#include "Platform.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>
#include <string_view>

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

// Where a key stands in the file, or where it would go.
struct KeyPlace {
  bool sectionFound = false;
  bool keyFound = false;
  // The key's value without the blanks around it.
  qsizetype valueBegin = 0;
  qsizetype valueEnd = 0;
  // The section found without the key: the key goes after the section's last
  // non-blank line, which may be the file's last line without a line end.
  qsizetype insertAt = 0;
  bool insertNeedsLineEnd = false;
  // Neither found: whether the file's last line holds anything but blanks.
  bool lastLineFilled = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names are ASCII; other bytes must match exactly, whatever code page they are in.
bool SameName(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

QByteArrayView TrimBlanks(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front()))
    text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back()))
    text.chop(1);
  return text;
}

// Lines end at CR LF, LF or CR. A UTF-8 byte-order mark in front belongs to no
// line, so that a file saved by an editor that adds one still reads.
KeyPlace FindKey(const QByteArray &bytes, QByteArrayView section, QByteArrayView key) {
  KeyPlace place;
  const QByteArrayView all(bytes);
  bool inSection = false;
  qsizetype pos = all.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
  while (pos < all.size()) {
    qsizetype end = pos;
    while (end < all.size() && all[end] != '\r' && all[end] != '\n')
      ++end;
    qsizetype next = end;
    if (next < all.size() && all[next] == '\r')
      ++next;
    if (next < all.size() && all[next] == '\n')
      ++next;

    const QByteArrayView text = all.sliced(pos, end - pos);
    const QByteArrayView trimmed = TrimBlanks(text);
    place.lastLineFilled = !trimmed.isEmpty();
    const qsizetype close = trimmed.startsWith('[') ? trimmed.indexOf(']') : -1;
    if (close > 0) {
      if (inSection)
        return place; // the end of the first matching section
      inSection = SameName(TrimBlanks(trimmed.sliced(1, close - 1)), section);
      if (inSection) {
        place.sectionFound = true;
        place.insertAt = next;
        place.insertNeedsLineEnd = next == end;
      }
    } else if (inSection && !trimmed.isEmpty()) {
      place.insertAt = next;
      place.insertNeedsLineEnd = next == end;
      const qsizetype equals = text.indexOf('=');
      if (equals >= 0 && SameName(TrimBlanks(text.first(equals)), key)) {
        const QByteArrayView value = TrimBlanks(text.sliced(equals + 1));
        place.keyFound = true;
        place.valueBegin = value.data() - all.data();
        place.valueEnd = place.valueBegin + value.size();
        return place;
      }
    }
    pos = next;
  }
  return place;
}

// The line end the file already uses; CR LF for a new file.
QByteArray LineEnd(const QByteArray &bytes) {
  const qsizetype at = bytes.indexOf('\n');
  const qsizetype cr = bytes.indexOf('\r');
  if (cr >= 0 && (at < 0 || cr < at))
    return cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
  return at >= 0 ? QByteArray("\n") : QByteArray("\r\n");
}

// The line end that stops just before position at.
QByteArray LineEndBefore(const QByteArray &bytes, qsizetype at) {
  if (at >= 2 && bytes[at - 2] == '\r' && bytes[at - 1] == '\n')
    return QByteArray("\r\n");
  return QByteArray(1, bytes[at - 1]);
}

QString FullNativePath(const QString &path) {
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void ThrowCannotCreate(const QString &path, const QString &reason) {
  throw Platform::Failure(QStringLiteral("ファイル \"%1\" を作成できません。%2")
                              .arg(FullNativePath(path), reason)
                              .toStdString());
}

std::optional<QByteArray> ReadBytes(const QString &path, QString *error = nullptr) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = file.errorString();
    return std::nullopt;
  }
  return file.readAll();
}

// Values the user typed are stored as UTF-8; older files may hold values in
// the system's code page.
QString DecodeValue(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError())
    return text;
  return QString::fromStdU16String(Platform::DecodeWithoutBom(
      std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))));
}

std::optional<std::int32_t> ParseInteger(QByteArrayView text) {
  int base = 10;
  bool negative = false;
  if (text.startsWith("0x") || text.startsWith("0X")) {
    base = 16;
    text = text.sliced(2);
  } else if (text.startsWith('$')) {
    base = 16;
    text = text.sliced(1);
  } else if (text.startsWith('-') || text.startsWith('+')) {
    negative = text.front() == '-';
    text = text.sliced(1);
  }
  if (text.isEmpty())
    return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f')
      digit = AsciiLower(c) - 'a' + 10;
    if (digit < 0)
      return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > std::int64_t{INT32_MAX} + 1)
      return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<QByteArray> RawValue(const QString &path, const QString &section,
                                   const QString &key) {
  const std::optional<QByteArray> bytes = ReadBytes(path);
  if (!bytes)
    return std::nullopt;
  const KeyPlace place = FindKey(*bytes, section.toUtf8(), key.toUtf8());
  if (!place.keyFound)
    return std::nullopt;
  return bytes->sliced(place.valueBegin, place.valueEnd - place.valueBegin);
}

} // namespace

IniFile::IniFile(const QString &path) : path_(path) {}

QString IniFile::ReadString(const QString &section, const QString &key,
                            const QString &defaultValue) const {
  const std::optional<QByteArray> value = RawValue(path_, section, key);
  return value ? DecodeValue(*value) : defaultValue;
}

std::int32_t IniFile::ReadInteger(const QString &section, const QString &key,
                                  std::int32_t defaultValue) const {
  const std::optional<QByteArray> value = RawValue(path_, section, key);
  if (!value)
    return defaultValue;
  return ParseInteger(*value).value_or(defaultValue);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  QByteArray bytes;
  if (QFileInfo::exists(path_)) {
    // Writing over a file we could not read would lose its other lines.
    QString error;
    std::optional<QByteArray> old = ReadBytes(path_, &error);
    if (!old)
      ThrowCannotCreate(path_, error);
    bytes = std::move(*old);
  }

  // A value is one line: a line break in it would cut the file's structure.
  QByteArray valueBytes = value.toUtf8();
  valueBytes.replace('\r', ' ').replace('\n', ' ');
  const QByteArray sectionBytes = section.toUtf8();
  const QByteArray keyBytes = key.toUtf8();
  const QByteArray lineEnd = LineEnd(bytes);

  const KeyPlace place = FindKey(bytes, sectionBytes, keyBytes);
  if (place.keyFound) {
    bytes.replace(place.valueBegin, place.valueEnd - place.valueBegin, valueBytes);
  } else if (place.sectionFound) {
    // The key line ends the way the line before it does: a lone CR before a
    // blank line's LF would join it into one line end and lose that line.
    QByteArray line = keyBytes + '=' + valueBytes;
    if (place.insertNeedsLineEnd)
      line = lineEnd + line + lineEnd;
    else
      line += LineEndBefore(bytes, place.insertAt);
    bytes.insert(place.insertAt, line);
  } else {
    const bool hasLines = bytes.size() > (bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0);
    if (hasLines && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
      bytes += lineEnd;
    if (place.lastLineFilled)
      bytes += lineEnd; // a blank line between sections
    bytes += '[' + sectionBytes + ']' + lineEnd + keyBytes + '=' + valueBytes + lineEnd;
  }

  try {
    Platform::ReplaceFileContents(QFileInfo(path_).absoluteFilePath().toStdU16String(),
                                  std::string_view(bytes.constData(), bytes.size()));
  } catch (const Platform::SaveFailure &failure) {
    ThrowCannotCreate(path_, QString::fromUtf8(failure.what()));
  }
}

void IniFile::WriteInteger(const QString &section, const QString &key, std::int32_t value) {
  WriteString(section, key, QString::number(value));
}
