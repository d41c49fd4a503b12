#include "DxfWriter.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int SignificantDigits = 15;

// The magnitude's decimal digits rounded half up to 15 significant digits,
// trailing zeros dropped, with E such that magnitude = 0.d1d2...dn * 10^E.
struct DecimalDigits {
  std::string digits;
  int exponent;
};

DecimalDigits RoundToSignificant(double magnitude) {
  // The exact binary value in decimal, the same on every system and in every
  // locale; 60 digits leave no doubt about which side of one half the 16th
  // digit lies.
  char buffer[128];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 60);
  std::string text(buffer, written.ptr);
  const std::size_t e = text.find('e');
  int exponent = std::stoi(text.substr(e + 1)) + 1;
  std::string all = text.substr(0, 1) + text.substr(2, e - 2);

  std::string digits = all.substr(0, SignificantDigits);
  if (all[SignificantDigits] >= '5') {
    int i = SignificantDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  return {digits, exponent};
}

} // namespace

std::u16string DxfRealToText(double value) {
  if (std::isnan(value))
    return u"NAN";
  if (std::isinf(value))
    return value > 0 ? u"INF" : u"-INF";
  if (value == 0)
    return u"0";

  const auto [digits, exponent] = RoundToSignificant(std::fabs(value));
  const int count = static_cast<int>(digits.size());
  std::string out = value < 0 ? "-" : "";
  if (exponent > 15 || exponent < -3) {
    out += digits[0];
    if (count > 1)
      out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent - 1);
  } else if (exponent <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
  } else if (count <= exponent) {
    out += digits + std::string(static_cast<std::size_t>(exponent - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent)) + "." +
           digits.substr(static_cast<std::size_t>(exponent));
  }
  return std::u16string(out.begin(), out.end()); // ASCII
}
