/*
 * Turns raw file bytes into UTF-16 text. DecodeTextFile chooses the decoder by the byte-order
 * mark, or by the caller's choice when there is none; the UTF-16 branches go through Utf16Units
 * and then ReplaceLoneSurrogates, so their result is well formed. ReadFileBytes supplies bytes and
 * turns a platform read error into a Failure with a user message.
 */
#include "TextFile.h"

#include "Failure.h"
#include "Messages.h"
#include "PathText.h"
#include "Platform.h"
#include "Text.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";
constexpr char16_t Replacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Utf16Units drops an odd last byte, so it is marked here: three bytes give one unit and U+FFFD.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units = Utf16Units(bytes, bigEndian);
  // Half a code unit at the end stands for nothing whole.
  if (bytes.size() % 2 != 0)
    units.push_back(Replacement);
  return ReplaceLoneSurrogates(units);
}

} // namespace

// Surrogates are not checked, so an edited file keeps even malformed units. The bytes 41 30 give
// U+3041 in little-endian order and U+4130 in big-endian order.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  return units;
}

// A valid pair is stepped over as a whole, or its low half would be taken for a lone one. The
// length stays the same.
std::u16string ReplaceLoneSurrogates(std::u16string_view text) {
  std::u16string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (IsHighSurrogate(result[i]) && i + 1 < result.size() && IsLowSurrogate(result[i + 1]))
      ++i;
    else if (IsHighSurrogate(result[i]) || IsLowSurrogate(result[i]))
      result[i] = Replacement;
  }
  return result;
}

std::u16string DecodeTextFile(std::string_view bytes, WithoutBom withoutBom) {
  // Only the first byte-order mark is taken off; a second one is text.
  if (bytes.starts_with(Utf8Bom))
    return ToUtf16(bytes.substr(Utf8Bom.size()));
  if (bytes.starts_with(Utf16LeBom))
    return DecodeUtf16(bytes.substr(Utf16LeBom.size()), false);
  if (bytes.starts_with(Utf16BeBom))
    return DecodeUtf16(bytes.substr(Utf16BeBom.size()), true);
  if (withoutBom == WithoutBom::Utf8WhenValid)
    return DecodeUtf8OrCodePage(bytes);
  return Platform::DecodeWithoutBom(bytes);
}

// Decoding comes before splitting, because in UTF-16 a byte 0A may be half of another character,
// such as U+300A.
std::vector<std::u16string> DecodeTextFileLines(std::string_view bytes, WithoutBom withoutBom) {
  return SplitLines(DecodeTextFile(bytes, withoutBom));
}

std::u16string DecodeUtf8OrCodePage(std::string_view bytes) {
  // Valid UTF-8 is the only input that survives the way there and back:
  // a malformed sequence comes back as U+FFFD, whose bytes it never was.
  std::u16string text = ToUtf16(bytes);
  if (ToUtf8(text) == bytes)
    return text;
  return Platform::DecodeWithoutBom(bytes);
}

std::string ReadFileBytes(const std::filesystem::path &file) {
  try {
    return Platform::ReadFileContents(file);
  } catch (const Platform::ReadFailure &failure) {
    // Names the full path, so a relative name still tells the user which file was meant.
    throw Failure(Messages::CannotReadFile(FullPathText(file), ToUtf16(failure.what())));
  }
}
