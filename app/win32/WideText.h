// The program's text is UTF-16 in std::u16string; the Windows API takes the
// same UTF-16 as wchar_t. These copy between the two without converting.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::u16string Utf16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

// A window's text: a control's caption or contents, whole.
inline std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0)
    return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Utf16(text);
}
