/*
 * Converts between UTF-8, UTF-16 and code points without ever rejecting input: what is malformed
 * turns into U+FFFD. Both readers of UTF-8 step through the bytes with NextCodePoint, which moves
 * the shared index on by at least one byte, so their loops end. The two Append functions write one
 * code point each and trust it to be at most U+10FFFF.
 */
#include "Utf.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf16(std::u16string &out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten 0x200
    // give 0xDE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of the UTF-8 sequence that starts at utf8[at], moving at past
// it; U+FFFD for each maximal bad subpart.
char32_t NextCodePoint(std::string_view utf8, std::size_t &at) {
  // The caller must keep at below utf8.size(). The cast matters because char may be signed.
  const auto lead = static_cast<std::uint8_t>(utf8[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The sequence's length and the range its second byte must lie in, so
  // that overlong forms, surrogates and values above U+10FFFF are refused
  // at the first byte that makes them so.
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t c = 0;
  // C0 and C1 are left out, as they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    // A stray continuation byte or an impossible lead is replaced alone.
    ++at;
    return Replacement;
  }
  std::size_t taken = 1;
  bool complete = true;
  for (; taken < length; ++taken) {
    if (at + taken >= utf8.size()) {
      complete = false;
      break;
    }
    const auto next = static_cast<std::uint8_t>(utf8[at + taken]);
    const std::uint8_t min = taken == 1 ? low : std::uint8_t{0x80};
    const std::uint8_t max = taken == 1 ? high : std::uint8_t{0xBF};
    if (next < min || next > max) {
      complete = false;
      break;
    }
    c = c << 6 | (next & 0x3F);
  }
  // The offending byte is not consumed. E2 82 41 gives one U+FFFD for the first two bytes, then
  // "A". ED A0 80 fails at its second byte and gives three.
  at += taken;
  return complete ? c : Replacement;
}

} // namespace

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 has bytes: four bytes make two units.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();)
    AppendUtf16(out, NextCodePoint(utf8, at));
  return out;
}

std::u32string ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();)
    out.push_back(NextCodePoint(utf8, at));
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i skips the low
      // half; after a lone surrogate the next unit is still read normally.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = Replacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}
