/*
 * Small text helpers that take their input by value or view and return new strings, so the
 * caller's text is never changed. They work on single UTF-16 code units and do not consult the
 * locale.
 */
#include "Text.h"

std::u16string NumberText(std::int64_t value) {
  // Built from the magnitude as unsigned, so that the smallest value has one.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::u16string digits;
  // The body runs once even for 0, which gives "0" and not empty text. Digits come lowest first,
  // hence the insertion at the front.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0)
    digits.insert(digits.begin(), u'-');
  return digits;
}

std::u16string TrimBlanksAndControls(std::u16string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] <= 0x20)
    ++first;
  while (last > first && text[last - 1] <= 0x20)
    --last;
  return std::u16string(text.substr(first, last - first));
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to) {
  // Empty text is found at every position without moving start, so the loop below would never end.
  if (from.empty())
    return std::u16string(text);
  std::u16string result;
  std::size_t start = 0;
  // The search resumes behind the match, so inserted text is not searched again: "aaa" with "aa"
  // replaced by "a" gives "aa".
  for (std::size_t found; (found = text.find(from, start)) != std::u16string_view::npos;
       start = found + from.size()) {
    result.append(text.substr(start, found - start));
    result.append(to);
  }
  result.append(text.substr(start));
  return result;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t &c : upper)
    if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    lines.emplace_back(text.substr(start, i - start));
    // Skips the LF of a pair, which would otherwise add an empty line.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines.emplace_back(text.substr(start));
  return lines;
}
