// Text is UTF-16 throughout, as the window shows it and as lengths that enter
// computations are counted. These helpers convert at the edges (the engine's
// UTF-8, messages in exceptions, command-line output) and do the few text
// operations every layer needs.
#pragma once

#include "Utf.h" // ToUtf16, ToUtf8

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Plain decimal digits, with a minus sign for negative values.
std::u16string NumberText(std::int64_t value);

// The text without blanks and control characters (up to U+0020) at its ends.
std::u16string TrimBlanksAndControls(std::u16string_view text);

// Every occurrence of from replaced with to.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to);

// The text with ASCII letters a to z upper-cased; every other character stays.
std::u16string AsciiUpper(std::u16string_view text);

// The lines of a text: they end at CR LF, LF or CR; a line end at the very end
// adds no empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text);
