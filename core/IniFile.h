// The settings file, read and written key by key in place: a write changes or
// adds one key and leaves every other byte of the file as it was.
#pragma once

#include <QString>

#include <cstdint>

class IniFile {
public:
  explicit IniFile(const QString &path);

  // Section and key names match without regard to ASCII letter case; blanks
  // around a value are not part of it. When a section or a key appears twice,
  // the first one counts. A missing or unreadable file reads as one without keys.
  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;

  // Signed decimal, or hexadecimal after "0x", "0X" or "$". A value that is
  // missing or not a whole number in the signed 32-bit range gives the default.
  std::int32_t ReadInteger(const QString &section, const QString &key,
                           std::int32_t defaultValue) const;

  // Changes the first matching key, or adds the key at the end of its section,
  // or the section at the end of the file; creates the file when it is missing.
  // The file is replaced in one step, so a failure leaves it whole and throws
  // Platform::Failure naming the file.
  void WriteString(const QString &section, const QString &key, const QString &value);
  void WriteInteger(const QString &section, const QString &key, std::int32_t value);

private:
  QString path_;
};
