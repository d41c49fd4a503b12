#include "RealText.h"

#include "Platform.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

// White space as users type it around a number, in any script.
bool IsBlank(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<double> ParseReal(std::u16string_view text, char16_t decimalSeparator) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);

  // The text checked against the rule and copied in the form from_chars
  // reads, which knows neither a plus sign nor another separator.
  std::string plain;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-')
      plain.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
    plain.push_back(static_cast<char>(text[i]));
  if (i < text.size() && text[i] == decimalSeparator) {
    plain.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits)
      plain.push_back(static_cast<char>(text[i]));
  }
  if (digits == 0)
    return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    plain.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
      plain.push_back(static_cast<char>(text[i++]));
    std::size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits)
      plain.push_back(static_cast<char>(text[i]));
    if (exponentDigits == 0)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;

  // from_chars reads the same way whatever locale a front-end has set.
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size())
    return std::nullopt;
  return value;
}

std::optional<double> ParseRegionalReal(std::u16string_view text) {
  return ParseReal(text, Platform::DecimalSeparator());
}
