// The settings file: any bytes read as a file of keys without a crash, and a
// write changes only its own key. Afterwards the key reads back as written,
// every other key reads as before, and every other line of the file is kept,
// in its own encoding (8-bit, or UTF-16 after its byte-order mark).
//
// Input: the file's bytes. The value written is taken from the input's end.
#include "FuzzCheck.h"
#include "IniFile.h"
#include "Platform.h"
#include "Text.h"
#include "TextFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

struct Keys {
  std::int32_t left, top;
  std::u16string wScale, modelKey;
  bool operator==(const Keys &) const = default;
};

Keys ReadKeys(const IniFile &ini) {
  return {ini.ReadInteger(u"Form", u"Left", -1), ini.ReadInteger(u"Form", u"Top", -2),
          ini.ReadString(u"Text", u"WScale", u"0.8"), ini.ReadString(u"OCR", u"ModelKey", u"")};
}

// The file's lines in its own code units, whatever their line ends, sorted; a
// byte-order mark in front belongs to no line, nor does an odd byte at the
// end of UTF-16.
std::vector<std::u16string> Lines(std::string_view bytes) {
  std::u16string units;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    units = Utf16Units(bytes.substr(2), bytes[0] == '\xFE');
  } else {
    if (bytes.starts_with("\xEF\xBB\xBF"))
      bytes.remove_prefix(3);
    for (const char c : bytes)
      units.push_back(static_cast<unsigned char>(c));
  }
  std::vector<std::u16string> lines{u""};
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'\r' || units[i] == u'\n') {
      if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
        ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(units[i]);
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// What a value reads back as: one line, without the blanks around it.
std::u16string Stored(std::u16string value) {
  std::replace(value.begin(), value.end(), u'\r', u' ');
  std::replace(value.begin(), value.end(), u'\n', u' ');
  std::size_t begin = 0;
  std::size_t end = value.size();
  while (begin < end && IsBlank(value[begin]))
    ++begin;
  while (end > begin && IsBlank(value[end - 1]))
    --end;
  return value.substr(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string before(reinterpret_cast<const char *>(data), size);
  const std::filesystem::path path = FuzzFolder() / "Pelorix.ini";
  Platform::ReplaceFileContents(path, before);

  IniFile ini(path);
  const Keys keys = ReadKeys(ini);
  ini.ReadString(u"Text", u"HScale", u"0.8");

  const std::u16string value = ToUtf16(
      std::string_view(before).substr(before.size() - std::min<std::size_t>(24, before.size())));
  ini.WriteString(u"Text", u"HScale", value);
  FUZZ_CHECK(ini.ReadString(u"Text", u"HScale", u"") == Stored(value));
  FUZZ_CHECK(ReadKeys(ini) == keys);

  // Of the lines before, at most the one that held the key is gone.
  const std::vector<std::u16string> old = Lines(before);
  const std::vector<std::u16string> now = Lines(Platform::ReadFileContents(path));
  std::vector<std::u16string> gone;
  std::set_difference(old.begin(), old.end(), now.begin(), now.end(), std::back_inserter(gone));
  FUZZ_CHECK(gone.size() <= 1);
  FUZZ_CHECK(gone.empty() || gone.front().find(u'=') != std::u16string::npos);

  const auto left = static_cast<std::int32_t>(std::hash<std::string>()(before));
  ini.WriteInteger(u"Form", u"Left", left);
  FUZZ_CHECK(ini.ReadInteger(u"Form", u"Left", 0) == left);
  return 0;
}
