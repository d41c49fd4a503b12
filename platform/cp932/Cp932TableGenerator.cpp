// Writes platform/cp932/Cp932Table.inc, code page 932 as Windows converts it,
// for the systems that have no such converter. Everything in the table is
// learnt from WideCharToMultiByte and MultiByteToWideChar with no flags: every
// UTF-16 code unit alone, every byte alone and every pair of bytes. The
// generator first checks that the system converts as Cp932.cpp assumes (one
// code unit at a time; a lead byte and the byte after it at a time) and stops
// when it does not. scripts/cp932-table.sh builds it and runs it under Wine.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT CodePage = 932;
constexpr std::size_t Units = 0x10000;

[[noreturn]] void Fail(const std::string &why) {
  std::fprintf(stderr, "Cp932TableGenerator: %s\n", why.c_str());
  std::exit(1);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string Encode(const std::u16string &text) {
  auto wide = reinterpret_cast<const wchar_t *>(text.data());
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CodePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CodePage, 0, wide, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::u16string Decode(const std::string &bytes) {
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CodePage, 0, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CodePage, 0, bytes.data(), length, wide.data(), size);
  return std::u16string(wide.begin(), wide.end());
}

// A code: one byte below 0x100, else the lead byte times 256 plus the trail.
unsigned CodeOf(const std::string &bytes) {
  if (bytes.size() == 1)
    return static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 2)
    return static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
  Fail("a code unit became " + std::to_string(bytes.size()) + " bytes");
}

std::string BytesOf(unsigned code) {
  if (code < 0x100)
    return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool IsSurrogate(unsigned unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// Characters that read plainly in a UTF-8 string literal: no controls, no
// private-use characters and no blanks that show as nothing, no quote or
// backslash.
bool IsPlain(char16_t unit) {
  if (unit < 0x21 || (unit >= 0x7F && unit <= 0xA0) || unit == 0xAD || unit == u'"' ||
      unit == u'\\')
    return false;
  return !(unit >= 0xE000 && unit <= 0xF8FF) && unit < 0xFFF0 && !IsSurrogate(unit);
}

std::string Utf8(char16_t unit) {
  std::string out;
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | unit >> 6);
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | unit >> 12);
    out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
  return out;
}

// A character for a comment: itself when it reads plainly, else its number.
std::string Shown(char16_t unit) {
  return IsPlain(unit) ? Utf8(unit) : "U+" + Hex(unit, 4).substr(2);
}

struct Learned {
  std::array<bool, 0x100> lead{};
  std::array<bool, 0x100> notTaken{};    // bytes a lead byte leaves alone
  char16_t defaultUnit = 0;              // an incomplete or unknown pair
  std::map<unsigned, char16_t> decoded;  // every code that is a character
  std::array<unsigned, Units> encoded{}; // the code each unit alone becomes
  char16_t questionMark = 0;
};

Learned Learn() {
  Learned table;
  CPINFOEXW info{};
  if (!GetCPInfoExW(CodePage, 0, &info))
    Fail("code page 932 is not installed");
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
    for (unsigned value = info.LeadByte[i]; value <= info.LeadByte[i + 1]; ++value)
      table.lead[value] = true;
  table.defaultUnit = static_cast<char16_t>(info.UnicodeDefaultChar);

  // Bytes alone: a character each, or the default for a lead byte left alone.
  std::array<std::u16string, 0x100> single;
  for (unsigned value = 0; value < 0x100; ++value) {
    single[value] = Decode(BytesOf(value));
    if (single[value].size() != 1)
      Fail("byte " + Hex(value, 2) + " alone is not one code unit");
    if (table.lead[value] && single[value][0] != table.defaultUnit)
      Fail("lead byte " + Hex(value, 2) + " alone is not the default character");
    if (!table.lead[value])
      table.decoded[value] = single[value][0];
  }

  // Pairs: a lead byte takes the byte after it, but for a few bytes that it
  // never takes (NUL); any other byte is a character by itself.
  const unsigned defaultCode = CodeOf(Encode(std::u16string(1, table.defaultUnit)));
  for (unsigned code = 0; code < Units; ++code) {
    const unsigned first = code >> 8;
    const unsigned second = code & 0xFF;
    const std::u16string text = Decode(BytesOf(first) + BytesOf(second));
    if (!table.lead[first]) {
      if (text != single[first] + single[second])
        Fail("bytes " + Hex(code, 4) + " do not decode one by one");
    } else if (text.size() == 1) {
      if (table.notTaken[second])
        Fail("not every lead byte takes " + Hex(second, 2));
      if (text[0] != table.defaultUnit || code == defaultCode)
        table.decoded[code] = text[0];
    } else if (text == single[first] + single[second]) {
      if (first != 0x81 && !table.notTaken[second])
        Fail("not every lead byte leaves " + Hex(second, 2));
      table.notTaken[second] = true;
    } else {
      Fail("lead byte pair " + Hex(code, 4) + " is neither one character nor two");
    }
  }

  // Code units alone, and surrogates in pairs and alone: each unit is
  // converted by itself.
  for (unsigned unit = 0; unit < Units; ++unit) {
    table.encoded[unit] = CodeOf(Encode(std::u16string(1, static_cast<char16_t>(unit))));
    if (table.encoded[unit] >= 0x100 && !table.lead[table.encoded[unit] >> 8])
      Fail("U+" + Hex(unit, 4) + " became two bytes without a lead byte");
  }
  for (unsigned high = 0xD800; high <= 0xDBFF; ++high)
    for (unsigned low : {0xDC00u, 0xDE00u, 0xDFFFu}) {
      const std::u16string pair{static_cast<char16_t>(high), static_cast<char16_t>(low)};
      if (Encode(pair) != BytesOf(table.encoded[high]) + BytesOf(table.encoded[low]))
        Fail("a surrogate pair is not converted unit by unit");
    }
  table.questionMark = static_cast<char16_t>(table.encoded[0xD800]);
  return table;
}

// A code that decodes to a character the encoder writes with another code.
std::set<unsigned> DecodeOnlyCodes(const Learned &table) {
  std::set<unsigned> decodeOnly;
  for (const auto &[code, unit] : table.decoded)
    if (table.encoded[unit] != code)
      decodeOnly.insert(code);
  return decodeOnly;
}

// The units whose code is not the one the decoding table gives them back:
// Windows' best fit for characters the code page lacks, and the rest.
std::vector<unsigned> Overrides(const Learned &table, const std::set<unsigned> &decodeOnly) {
  std::array<int, Units> inverse;
  inverse.fill(-1);
  for (const auto &[code, unit] : table.decoded)
    if (!decodeOnly.count(code)) {
      if (inverse[unit] >= 0)
        Fail("U+" + Hex(unit, 4) + " has two codes");
      inverse[unit] = static_cast<int>(code);
    }
  std::vector<unsigned> units;
  for (unsigned unit = 0; unit < Units; ++unit) {
    const int expected = inverse[unit] >= 0 ? inverse[unit] : table.questionMark;
    if (table.encoded[unit] != static_cast<unsigned>(expected))
      units.push_back(unit);
  }
  return units;
}

class Writer {
public:
  explicit Writer(const char *path) : file_(std::fopen(path, "wb")) {
    if (!file_)
      Fail(std::string("cannot write ") + path);
  }
  ~Writer() { std::fclose(file_); }
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;
  void Line(const std::string &text) { std::fprintf(file_, "%s\n", text.c_str()); }

private:
  FILE *file_;
};

// Codes that decode to consecutive characters: ranges where the characters
// are not plain or the run is long and linear; strings of the characters
// themselves elsewhere, so that a reader can check them against a code chart.
// A run of codes ends where a code is not a character and at each half of a
// lead byte's trail bytes (one JIS row).
void WriteDecoding(Writer &out, const Learned &table) {
  constexpr std::size_t LinearRange = 8;
  std::vector<std::string> ranges;
  std::vector<std::string> runs;
  auto rowOf = [](unsigned code) {
    return code < 0x100 ? 0u : (code & ~0xFFu) | ((code & 0xFF) >= 0x9F ? 1u : 0u);
  };
  std::vector<std::pair<unsigned, char16_t>> row;
  auto flush = [&] {
    std::size_t i = 0;
    while (i < row.size()) {
      std::size_t linear = 1;
      while (i + linear < row.size() && row[i + linear].second == row[i].second + linear)
        ++linear;
      std::size_t plain = 0;
      while (i + plain < row.size() && IsPlain(row[i + plain].second))
        ++plain;
      if (linear >= LinearRange || plain == 0 || row[i].first < 0x100) {
        const auto [first, unit] = row[i];
        const unsigned last = row[i + linear - 1].first;
        std::string line = "    {" + Hex(first, 4) + ", " + Hex(last, 4) + ", " + Hex(unit, 4) +
                           "}, // " + Shown(unit);
        if (linear > 1)
          line += " to " + Shown(row[i + linear - 1].second);
        ranges.push_back(line);
        i += linear;
        continue;
      }
      // Plain characters up to the next linear run long enough for a range.
      std::size_t length = 0;
      std::string text;
      while (length < plain) {
        std::size_t ahead = 1;
        while (i + length + ahead < row.size() &&
               row[i + length + ahead].second == row[i + length].second + ahead)
          ++ahead;
        if (ahead >= LinearRange)
          break;
        text += Utf8(row[i + length].second);
        ++length;
      }
      runs.push_back("    {" + Hex(row[i].first, 4) + ", u\"" + text + "\"},");
      i += length;
    }
    row.clear();
  };
  for (const auto &[code, unit] : table.decoded) {
    if (!row.empty() && (code != row.back().first + 1 || rowOf(code) != rowOf(row.back().first)))
      flush();
    row.emplace_back(code, unit);
  }
  flush();

  out.Line("// Codes that decode to consecutive code units: first code, last code, first unit.");
  out.Line("constexpr CodeRange CodeRanges[] = {");
  for (const std::string &line : ranges)
    out.Line(line);
  out.Line("};");
  out.Line("");
  out.Line("// Codes that decode to the characters of a string, one code after the other: first");
  out.Line("// code, characters.");
  out.Line("constexpr CodeRun CodeRuns[] = {");
  for (const std::string &line : runs)
    out.Line(line);
  out.Line("};");
}

void WriteDecodeOnly(Writer &out, const Learned &table, const std::set<unsigned> &decodeOnly) {
  out.Line("// Codes whose character the encoder writes with another code (the duplicates of");
  out.Line("// the NEC and IBM extensions): first code, last code.");
  out.Line("constexpr CodeSpan DecodeOnly[] = {");
  auto i = decodeOnly.begin();
  while (i != decodeOnly.end()) {
    unsigned first = *i;
    unsigned last = first;
    for (++i; i != decodeOnly.end() && *i == last + 1; ++i)
      last = *i;
    std::string line = "    {" + Hex(first, 4) + ", " + Hex(last, 4) + "},";
    if (first == last)
      line += " // " + Shown(table.decoded.at(first)) + " is written " +
              Hex(table.encoded[table.decoded.at(first)], 4);
    out.Line(line);
  }
  out.Line("};");
}

void WriteBestFit(Writer &out, const Learned &table, const std::vector<unsigned> &units) {
  out.Line("// Code units written with a code that does not decode to them: Windows' best fit");
  out.Line("// for characters the code page lacks: first unit, last unit, code.");
  out.Line("constexpr BestFit BestFits[] = {");
  std::size_t i = 0;
  while (i < units.size()) {
    const unsigned first = units[i];
    const unsigned code = table.encoded[first];
    std::size_t length = 1;
    while (i + length < units.size() && units[i + length] == first + length &&
           table.encoded[first + length] == code)
      ++length;
    const unsigned last = first + static_cast<unsigned>(length) - 1;
    std::string line =
        "    {" + Hex(first, 4) + ", " + Hex(last, 4) + ", " + Hex(code, 4) + "}, //";
    for (unsigned unit = first; unit <= last; ++unit)
      line += " " + Shown(static_cast<char16_t>(unit));
    line += " to " + Shown(table.decoded.at(code));
    out.Line(line);
    i += length;
  }
  out.Line("};");
}

// The bytes marked, as spans "{first, last}".
std::string Spans(const std::array<bool, 0x100> &marked) {
  std::string spans;
  for (unsigned first = 0; first < 0x100; ++first)
    if (marked[first] && (first == 0 || !marked[first - 1])) {
      unsigned last = first;
      while (last + 1 < 0x100 && marked[last + 1])
        ++last;
      spans += (spans.empty() ? "{" : ", {") + Hex(first, 2) + ", " + Hex(last, 2) + "}";
    }
  return spans;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2)
    Fail("usage: Cp932TableGenerator OUTPUT");
  const Learned table = Learn();
  const std::set<unsigned> decodeOnly = DecodeOnlyCodes(table);
  const std::vector<unsigned> overrides = Overrides(table, decodeOnly);

  Writer out(argv[1]);
  out.Line("// Code page 932 as Windows converts it with no flags, learnt from");
  out.Line("// WideCharToMultiByte and MultiByteToWideChar by Cp932TableGenerator.cpp; made");
  out.Line("// anew by scripts/cp932-table.sh, not edited by hand. A code is one byte below");
  out.Line("// 0x100, else the lead byte times 256 plus the trail byte.");
  out.Line("// clang-format off");
  out.Line("");
  out.Line("// Bytes that take the byte after them to make one character.");
  out.Line("constexpr CodeSpan LeadBytes[] = {" + Spans(table.lead) + "};");
  out.Line("// Bytes that a lead byte does not take: the lead byte is then left alone.");
  out.Line("constexpr CodeSpan NotTrailBytes[] = {" + Spans(table.notTaken) + "};");
  out.Line("");
  out.Line("// A lead byte left alone, or with a byte after it that makes no character of");
  out.Line("// it, decodes to this.");
  out.Line("constexpr char16_t DefaultUnit = " + Hex(table.defaultUnit, 4) + ";");
  out.Line("// A code unit the code page lacks, with no best fit, and each half of a");
  out.Line("// surrogate pair, is written as this.");
  out.Line("constexpr unsigned char DefaultByte = " + Hex(table.questionMark, 2) + ";");
  out.Line("");
  WriteDecoding(out, table);
  out.Line("");
  WriteDecodeOnly(out, table, decodeOnly);
  out.Line("");
  WriteBestFit(out, table, overrides);
  std::fprintf(stderr, "%zu characters, %zu decode-only codes, %zu best-fit units\n",
               table.decoded.size(), decodeOnly.size(), overrides.size());
  return 0;
}
