// The table that the POSIX build converts code page 932 with, against the
// system's own conversion (Platform::EncodeCp932 and DecodeCp932 are the
// system's on Windows): every code unit, every byte and pair of bytes, and
// longer texts that mix them.
#include "Cp932.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string &bytes) {
  std::string text;
  char number[4];
  for (const char byte : bytes) {
    std::snprintf(number, sizeof number, "%02X ", static_cast<unsigned char>(byte));
    text += number;
  }
  return text;
}

std::string Hex(const std::u16string &units) {
  std::string text;
  char number[8];
  for (const char16_t unit : units) {
    std::snprintf(number, sizeof number, "%04X ", static_cast<unsigned>(unit));
    text += number;
  }
  return text;
}

// Collects the first differences, so that one run shows what changed.
class Differences {
public:
  void Text(const std::u16string &text) {
    const std::string system = Platform::EncodeCp932(text);
    const std::string table = Cp932Table::Encode(text);
    if (system != table)
      Add(Hex(text) + "is written " + Hex(system) + "by the system, " + Hex(table) +
          "by the table");
  }
  void Bytes(const std::string &bytes) {
    const std::u16string system = Platform::DecodeCp932(bytes);
    const std::u16string table = Cp932Table::Decode(bytes);
    if (system != table)
      Add(Hex(bytes) + "is read " + Hex(system) + "by the system, " + Hex(table) + "by the table");
  }
  std::size_t Count() const { return count_; }
  std::string First() const {
    std::string text;
    for (const std::string &line : first_)
      text += line + "\n";
    return text;
  }

private:
  void Add(std::string line) {
    if (++count_ <= 20)
      first_.push_back(std::move(line));
  }
  std::size_t count_ = 0;
  std::vector<std::string> first_;
};

TEST(Cp932Table, WritesEveryCodeUnitAsTheSystemDoes) {
  Differences differences;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
    differences.Text(std::u16string(1, static_cast<char16_t>(unit)));
  for (const std::u16string pair : {u"\xD83D\xDE00", u"\xD800\xDC00", u"\xDBFF\xDFFF"})
    differences.Text(pair);
  EXPECT_EQ(differences.Count(), 0u) << differences.First();
}

TEST(Cp932Table, ReadsEveryByteAndPairOfBytesAsTheSystemDoes) {
  Differences differences;
  for (unsigned first = 0; first <= 0xFF; ++first) {
    differences.Bytes(std::string(1, static_cast<char>(first)));
    for (unsigned second = 0; second <= 0xFF; ++second)
      differences.Bytes({static_cast<char>(first), static_cast<char>(second)});
  }
  EXPECT_EQ(differences.Count(), 0u) << differences.First();
}

// Texts and byte strings whose pieces run into each other: lead bytes before
// lead bytes, NULs and single bytes, surrogates in and out of pairs.
TEST(Cp932Table, AgreesWithTheSystemOnMixedTexts) {
  std::mt19937 random(932);
  std::u16string units = u"Aé\u00B5\u30FB\u3094ｶ配\xD83D\xDE00\xDC00\u2235\uFFE2\u7E8A\uE000";
  units += u'\0';
  const std::string bytes("\x81\x82\x9F\xE0\xEE\xFA\xFC\x40\x7F\xA0\xFD\x00\x41\x45\x5C", 15);
  Differences differences;
  for (int i = 0; i < 20000; ++i) {
    std::u16string text;
    std::string line;
    const auto length = std::uniform_int_distribution<int>(1, 12)(random);
    for (int j = 0; j < length; ++j) {
      text += units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(random)];
      line += bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
    }
    differences.Text(text);
    differences.Bytes(line);
  }
  EXPECT_EQ(differences.Count(), 0u) << differences.First();
}

} // namespace
