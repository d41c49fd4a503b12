#include "IniFile.h"

#include "Failure.h"
#include "Messages.h"
#include "PathText.h"
#include "Platform.h"
#include "Text.h"
#include "TextFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The file is edited in its own code units, so that every line but the one
// written keeps its bytes: chars for an 8-bit file, char16_t for UTF-16.

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

template <typename Unit> using Text = std::basic_string<Unit>;
template <typename Unit> using View = std::basic_string_view<Unit>;

// Where a key stands in the file, or where it would go.
struct KeyPlace {
  bool sectionFound = false;
  bool keyFound = false;
  // The key's value without the blanks around it.
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
  // The section found without the key: the key goes after the section's last
  // non-blank line, which may be the file's last line without a line end.
  std::size_t insertAt = 0;
  bool insertNeedsLineEnd = false;
  // Neither found: whether the file's last line holds anything but blanks.
  bool lastLineFilled = false;
};

template <typename Unit> bool IsBlank(Unit c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

template <typename Unit> Unit AsciiLower(Unit c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Unit>(c - 'A' + 'a') : c;
}

// Names are ASCII; other units must match exactly, whatever code page they are in.
template <typename Unit> bool SameName(View<Unit> a, View<Unit> b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

template <typename Unit> View<Unit> TrimBlanks(View<Unit> text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Lines end at CR LF, LF or CR; they start at start, past a byte-order mark.
template <typename Unit>
KeyPlace FindKey(View<Unit> all, std::size_t start, View<Unit> section, View<Unit> key) {
  KeyPlace place;
  bool inSection = false;
  std::size_t pos = start;
  while (pos < all.size()) {
    std::size_t end = pos;
    while (end < all.size() && all[end] != '\r' && all[end] != '\n')
      ++end;
    std::size_t next = end;
    if (next < all.size() && all[next] == '\r')
      ++next;
    if (next < all.size() && all[next] == '\n')
      ++next;

    const View<Unit> text = all.substr(pos, end - pos);
    const View<Unit> trimmed = TrimBlanks(text);
    place.lastLineFilled = !trimmed.empty();
    const std::size_t close =
        !trimmed.empty() && trimmed.front() == '[' ? trimmed.find(Unit(']')) : View<Unit>::npos;
    if (close != View<Unit>::npos && close > 0) {
      if (inSection)
        return place; // the end of the first matching section
      inSection = SameName(TrimBlanks(trimmed.substr(1, close - 1)), section);
      if (inSection) {
        place.sectionFound = true;
        place.insertAt = next;
        place.insertNeedsLineEnd = next == end;
      }
    } else if (inSection && !trimmed.empty()) {
      place.insertAt = next;
      place.insertNeedsLineEnd = next == end;
      const std::size_t equals = text.find(Unit('='));
      if (equals != View<Unit>::npos && SameName(TrimBlanks(text.substr(0, equals)), key)) {
        const View<Unit> value = TrimBlanks(text.substr(equals + 1));
        place.keyFound = true;
        place.valueBegin = static_cast<std::size_t>(value.data() - all.data());
        place.valueEnd = place.valueBegin + value.size();
        return place;
      }
    }
    pos = next;
  }
  return place;
}

// The line end the file already uses; CR LF for a new file.
template <typename Unit> Text<Unit> LineEnd(View<Unit> all) {
  const std::size_t lf = all.find(Unit('\n'));
  const std::size_t cr = all.find(Unit('\r'));
  const Text<Unit> crLf{Unit('\r'), Unit('\n')};
  if (cr != View<Unit>::npos && (lf == View<Unit>::npos || cr < lf))
    return cr + 1 < all.size() && all[cr + 1] == '\n' ? crLf : Text<Unit>(1, Unit('\r'));
  return lf != View<Unit>::npos ? Text<Unit>(1, Unit('\n')) : crLf;
}

// The line end that stops just before position at.
template <typename Unit> Text<Unit> LineEndBefore(View<Unit> all, std::size_t at) {
  if (at >= 2 && all[at - 2] == '\r' && all[at - 1] == '\n')
    return {Unit('\r'), Unit('\n')};
  return Text<Unit>(1, all[at - 1]);
}

// Changes or adds the key in the file's units; start is where its lines begin.
template <typename Unit>
void EditKey(Text<Unit> &all, std::size_t start, const Text<Unit> &section, const Text<Unit> &key,
             Text<Unit> value) {
  // A value is one line: a line break in it would cut the file's structure.
  for (Unit &c : value)
    if (c == '\r' || c == '\n')
      c = ' ';
  const Text<Unit> lineEnd = LineEnd<Unit>(all);
  const Text<Unit> keyLine = key + Unit('=') + value;

  const KeyPlace place = FindKey<Unit>(all, start, section, key);
  if (place.keyFound) {
    all.replace(place.valueBegin, place.valueEnd - place.valueBegin, value);
  } else if (place.sectionFound) {
    // The key line ends the way the line before it does: a lone CR before a
    // blank line's LF would join it into one line end and lose that line.
    Text<Unit> line = keyLine;
    if (place.insertNeedsLineEnd)
      line = lineEnd + line + lineEnd;
    else
      line += LineEndBefore<Unit>(all, place.insertAt);
    all.insert(place.insertAt, line);
  } else {
    const bool hasLines = all.size() > start;
    if (hasLines && all.back() != '\n' && all.back() != '\r')
      all += lineEnd;
    if (place.lastLineFilled)
      all += lineEnd; // a blank line between sections
    all += Unit('[') + section + Unit(']') + lineEnd + keyLine + lineEnd;
  }
}

// Whole numbers in the form the Windows INI functions read them.
template <typename Unit> std::optional<std::int32_t> ParseInteger(View<Unit> text) {
  int base = 10;
  bool negative = false;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  std::int64_t magnitude = 0;
  for (const Unit c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = static_cast<int>(c - '0');
    else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f')
      digit = static_cast<int>(AsciiLower(c) - 'a') + 10;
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

// An 8-bit file: names and values written as UTF-8, a UTF-8 byte-order mark
// in front belongs to no line, values read by the one text decoder.
struct ByteFile {
  using Unit = char;
  std::string units;
  std::size_t start = 0;

  explicit ByteFile(std::string bytes) : units(std::move(bytes)) {
    start = units.starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
  }
  static std::string Encode(std::u16string_view text) { return ToUtf8(text); }
  static std::u16string Decode(std::string_view value) { return DecodeUtf8OrCodePage(value); }
  std::string Bytes() const { return units; }
};

// A UTF-16 file, as the Windows INI functions write one: its byte-order mark
// says the byte order, and an odd byte at the end is kept as it was.
struct Utf16File {
  using Unit = char16_t;
  bool bigEndian;
  std::u16string units;
  std::string oddByte;
  std::size_t start = 0;

  Utf16File(std::string_view bytes, bool bigEndian_)
      : bigEndian(bigEndian_), units(Utf16Units(bytes.substr(2), bigEndian_)) {
    if (bytes.size() % 2 != 0)
      oddByte = bytes.substr(bytes.size() - 1);
  }
  static std::u16string Encode(std::u16string_view text) { return std::u16string(text); }
  static std::u16string Decode(std::u16string_view value) { return ReplaceLoneSurrogates(value); }
  std::string Bytes() const {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes + oddByte;
  }
};

// Calls action with the file's content in its own code units.
template <typename Action> auto WithFile(std::string bytes, Action &&action) {
  if (bytes.starts_with("\xFF\xFE"))
    return action(Utf16File(bytes, false));
  if (bytes.starts_with("\xFE\xFF"))
    return action(Utf16File(bytes, true));
  return action(ByteFile(std::move(bytes)));
}

std::optional<std::string> ReadIfPossible(const std::filesystem::path &path) {
  try {
    return Platform::ReadFileContents(path);
  } catch (const Platform::ReadFailure &) {
    return std::nullopt;
  }
}

[[noreturn]] void ThrowCannotCreate(const std::filesystem::path &path, const char *reason) {
  throw Failure(Messages::CannotCreateFile(FullPathText(path), ToUtf16(reason)));
}

// A key's value as text and, when it is one, as a whole number.
struct Value {
  std::u16string text;
  std::optional<std::int32_t> number;
};

// The value of the key; nothing when the file or the key is missing.
std::optional<Value> ReadValue(const std::filesystem::path &path, std::u16string_view section,
                               std::u16string_view key) {
  std::optional<std::string> bytes = ReadIfPossible(path);
  if (!bytes)
    return std::nullopt;
  return WithFile(std::move(*bytes), [&](auto file) -> std::optional<Value> {
    using File = decltype(file);
    using Unit = typename File::Unit;
    const View<Unit> all(file.units);
    const KeyPlace place = FindKey<Unit>(all, file.start, File::Encode(section), File::Encode(key));
    if (!place.keyFound)
      return std::nullopt;
    const View<Unit> raw = all.substr(place.valueBegin, place.valueEnd - place.valueBegin);
    return Value{File::Decode(raw), ParseInteger<Unit>(raw)};
  });
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::u16string IniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultValue) const {
  const std::optional<Value> value = ReadValue(path_, section, key);
  return value ? value->text : std::u16string(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::u16string_view section, std::u16string_view key,
                                  std::int32_t defaultValue) const {
  const std::optional<Value> value = ReadValue(path_, section, key);
  return value ? value->number.value_or(defaultValue) : defaultValue;
}

void IniFile::WriteString(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
  std::string bytes;
  std::error_code missing;
  if (std::filesystem::exists(path_, missing)) {
    // Writing over a file we could not read would lose its other lines.
    try {
      bytes = Platform::ReadFileContents(path_);
    } catch (const Platform::ReadFailure &failure) {
      ThrowCannotCreate(path_, failure.what());
    }
  }

  bytes = WithFile(std::move(bytes), [&](auto file) {
    using File = decltype(file);
    EditKey(file.units, file.start, File::Encode(section), File::Encode(key), File::Encode(value));
    return file.Bytes();
  });

  try {
    Platform::ReplaceFileContents(path_, bytes);
  } catch (const Platform::SaveFailure &failure) {
    ThrowCannotCreate(path_, failure.what());
  }
}

void IniFile::WriteInteger(std::u16string_view section, std::u16string_view key,
                           std::int32_t value) {
  WriteString(section, key, NumberText(value));
}
