// Reals as the user writes them: with the decimal separator of the user's
// regional settings (Platform::DecimalSeparator).
#pragma once

#include <optional>
#include <string_view>

// An optional sign, digits, the separator with more digits, an optional
// exponent, blanks allowed before and after; nothing else. Digits may stand on
// one side of the separator only ("1." and ".5" are numbers, "." is not).
// Blanks are the white space of Unicode, the ideographic space included. No
// group separators. Values beyond the range of a double (too large, or too
// small to be told from 0), and NaN or infinity spelled out, are no numbers.
std::optional<double> ParseReal(std::u16string_view text, char16_t decimalSeparator);

// The same with the user's own separator.
std::optional<double> ParseRegionalReal(std::u16string_view text);
