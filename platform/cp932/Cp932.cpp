/*
 * Converts between UTF-16 and code page 932 by direct lookup. The compact generated lists are
 * expanded once, on first use, into arrays indexed by code and by code unit, which Encode and
 * Decode then share read-only. Neither conversion fails: whatever the lists do not cover takes a
 * default unit or byte.
 */
#include "Cp932.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Cp932Table {
namespace {

// The shapes the generated table is written in.
struct CodeSpan {
  // Both ends are included, here and in the other spans and ranges.
  unsigned first;
  unsigned last;
};

struct CodeRange {
  unsigned first;
  unsigned last;
  char16_t firstUnit;
};

struct CodeRun {
  unsigned first;
  std::u16string_view units;
};

struct BestFit {
  char16_t first;
  char16_t last;
  unsigned code;
};

#include "Cp932Table.inc"

// A code is one byte below 0x100, else lead byte * 256 + trail byte; no
// two-byte code is below 0x8100, so both kinds share one index.
struct Tables {
  std::array<char16_t, 0x10000> decoded;
  std::array<std::uint16_t, 0x10000> encoded;
  std::array<bool, 0x100> lead{};
  std::array<bool, 0x100> notTrail{};
};

// A linear search is enough, as it runs only while the tables are built.
bool IsDecodeOnly(unsigned code) {
  for (const CodeSpan &span : DecodeOnly)
    if (code >= span.first && code <= span.last)
      return true;
  return false;
}

std::unique_ptr<const Tables> Build() {
  auto tables = std::make_unique<Tables>();
  // The defaults go in first, so codes and units that no list names keep them.
  tables->decoded.fill(DefaultUnit);
  tables->encoded.fill(DefaultByte);
  auto add = [&tables](unsigned code, char16_t unit) {
    tables->decoded[code] = unit;
    // When several codes decode to one unit, the decode-only ones must not claim the way back.
    if (!IsDecodeOnly(code))
      tables->encoded[unit] = static_cast<std::uint16_t>(code);
  };
  for (const CodeRange &range : CodeRanges)
    for (unsigned code = range.first; code <= range.last; ++code)
      add(code, static_cast<char16_t>(range.firstUnit + (code - range.first)));
  for (const CodeRun &run : CodeRuns)
    for (std::size_t i = 0; i < run.units.size(); ++i)
      add(run.first + static_cast<unsigned>(i), run.units[i]);
  // Runs after the decoding lists so that its entries win, and changes encoding only. The unsigned
  // counter can pass 0xFFFF, where a char16_t would wrap and loop forever.
  for (const BestFit &fit : BestFits)
    for (unsigned unit = fit.first; unit <= fit.last; ++unit)
      tables->encoded[unit] = static_cast<std::uint16_t>(fit.code);
  for (const CodeSpan &span : LeadBytes)
    for (unsigned byte = span.first; byte <= span.last; ++byte)
      tables->lead[byte] = true;
  for (const CodeSpan &span : NotTrailBytes)
    for (unsigned byte = span.first; byte <= span.last; ++byte)
      tables->notTrail[byte] = true;
  return tables;
}

const Tables &TheTables() {
  // Initialisation of a local static happens once, even with several threads calling.
  static const std::unique_ptr<const Tables> tables = Build();
  return *tables;
}

} // namespace

std::string Encode(std::u16string_view text) {
  const Tables &tables = TheTables();
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    const unsigned code = tables.encoded[unit];
    // Code 0x82A0 is written as 82 A0, a code below 0x100 as one byte.
    if (code >= 0x100)
      bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
  }
  return bytes;
}

std::u16string Decode(std::string_view bytes) {
  const Tables &tables = TheTables();
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!tables.lead[byte]) {
      text.push_back(tables.decoded[byte]);
      continue;
    }
    // Only the lead byte is consumed here; the byte after it is read by itself on the next turn.
    if (i + 1 == bytes.size() || tables.notTrail[static_cast<unsigned char>(bytes[i + 1])]) {
      text.push_back(DefaultUnit);
      continue;
    }
    ++i;
    // Both bytes are consumed even if the pair is no character, in which case the filled-in
    // DefaultUnit comes out.
    text.push_back(tables.decoded[byte << 8 | static_cast<unsigned char>(bytes[i])]);
  }
  return text;
}

} // namespace Cp932Table
