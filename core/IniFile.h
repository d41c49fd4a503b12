// The settings file, read and written key by key in place: a write changes or
// adds one key and leaves every other line of the file as it was. A file that
// starts with a UTF-16 byte-order mark (the Windows INI functions read and
// write such files) is read and written in UTF-16; any other file in bytes,
// with a UTF-8 byte-order mark in front kept where it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class IniFile {
public:
  explicit IniFile(std::filesystem::path path);

  // Section and key names match without regard to ASCII letter case; blanks
  // around a value are not part of it. When a section or a key appears twice,
  // the first one counts. A missing or unreadable file reads as one without
  // keys. In an 8-bit file a value is read as UTF-8, or in the system's code
  // page when it is not valid UTF-8.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;

  // Signed decimal, or hexadecimal after "0x", "0X" or "$". A value that is
  // missing or not a whole number in the signed 32-bit range gives the default.
  std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key,
                           std::int32_t defaultValue) const;

  // Changes the first matching key, or adds the key at the end of its section,
  // or the section at the end of the file; creates the file (8-bit, CR LF)
  // when it is missing. A value is written as UTF-8 in an 8-bit file. The file
  // is replaced in one step, so a failure leaves it whole and throws Failure
  // naming the file.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value);

private:
  std::filesystem::path path_;
};
