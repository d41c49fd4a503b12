#include "PathText.h"

#include "Utf.h"

#include <type_traits>

namespace {

// Native paths are UTF-16 on Windows and bytes (UTF-8 by convention) elsewhere.
// The library's own conversions throw on bytes that are not UTF-8; ours put
// U+FFFD in their place, so that any path can still be named in a message.
template <typename Native> std::u16string NativeToText(const Native &native) {
  if constexpr (std::is_same_v<typename Native::value_type, char>)
    return ToUtf16(native);
  else
    return std::u16string(native.begin(), native.end());
}

template <typename Native> Native TextToNative(std::u16string_view text) {
  if constexpr (std::is_same_v<typename Native::value_type, char>)
    return ToUtf8(text);
  else
    return Native(text.begin(), text.end());
}

} // namespace

std::u16string PathText(const std::filesystem::path &path) {
  std::filesystem::path preferred(path);
  preferred.make_preferred();
  return NativeToText(preferred.native());
}

std::u16string FullPathText(const std::filesystem::path &path) {
  std::error_code ignored; // without a current folder the path stays as it is
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty())
    full = path;
  return PathText(full.lexically_normal());
}

std::u16string FolderText(const std::filesystem::path &folder) {
  std::u16string text = PathText(folder);
  const auto separator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
  if (text.empty() || text.back() != separator)
    text.push_back(separator);
  return text;
}

std::filesystem::path TextPath(std::u16string_view text) {
  return std::filesystem::path(TextToNative<std::filesystem::path::string_type>(text));
}
