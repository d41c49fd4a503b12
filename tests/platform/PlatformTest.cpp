#include "Platform.h"
#include "PlatformChecks.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Cp932Case {
  std::u16string text;
  std::string bytes;
};

// Texts that come back as they were written.
class Cp932 : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932, EncodesAndDecodes) {
  EXPECT_EQ(Platform::EncodeCp932(GetParam().text), GetParam().bytes);
  EXPECT_EQ(Platform::DecodeCp932(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932,
    testing::Values(Cp932Case{u"", ""}, Cp932Case{u"A-102 1:50", "A-102 1:50"},
                    Cp932Case{u"配管", "\x94\x7a\x8a\xc7"}, Cp932Case{u"ｱｲ", "\xb1\xb2"},
                    Cp932Case{u"ひらカナ", "\x82\xd0\x82\xe7\x83\x4a\x83\x69"},
                    Cp932Case{u"φ２５", "\x83\xd3\x82\x51\x82\x54"}, Cp932Case{u"①", "\x87\x40"},
                    Cp932Case{u"東京都 配管図 第3版", "\x93\x8c\x8b\x9e\x93\x73 \x94\x7a\x8a\xc7"
                                                      "\x90\x7d \x91\xe6\x33\x94\xc5"},
                    // Half-width katakana with their sound marks.
                    Cp932Case{u"ｶﾞｲｼﾞ｡", "\xb6\xde\xb2\xbc\xde\xa1"},
                    // NEC's row 13: circled numbers, Roman numerals, units, ㈱, ∮.
                    Cp932Case{u"①Ⅰ㍉㈱∮", "\x87\x40\x87\x54\x87\x5f\x87\x8a\x87\x93"},
                    // IBM's extensions, as Windows writes them.
                    Cp932Case{u"髙﨑纊ⅰ￤", "\xfb\xfc\xfa\xb1\xfa\x5c\xfa\x40\xfa\x55"},
                    // The user-defined area and the bytes Windows gives private characters.
                    Cp932Case{u"\uE000\uE757", "\xf0\x40\xf9\xfc"},
                    Cp932Case{u"\u0080\uF8F0\uF8F1\uF8F3", "\x80\xa0\xfd\xff"}));

// Characters the code page lacks: a best-fit character where Windows has one,
// else "?"; duplicates of the NEC and IBM extensions written the one way
// Windows writes them.
class Cp932Writes : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932Writes, AsWindowsDoes) {
  EXPECT_EQ(Platform::EncodeCp932(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Writes,
    testing::Values(Cp932Case{u"café ü", "cafe u"}, Cp932Case{u"© ®", "c R"},
                    Cp932Case{u"m² m³", "m2 m3"},
                    Cp932Case{u"µm", "\x83\xca"
                                     "m"},
                    Cp932Case{u"A·B", "A\x81\x45"
                                      "B"},
                    Cp932Case{u"«»", "\x81\xe1\x81\xe2"}, Cp932Case{u"¥100", "\\100"},
                    Cp932Case{u"ÀÉÎÕÜ ß", "AEIOU s"}, Cp932Case{u"ゔ", "\x83\x94"},
                    // No best fit: the wave dash, the euro sign, the replacement character.
                    Cp932Case{u"\u301C€\uFFFD", "???"},
                    // Each half of a surrogate pair is a "?", and so is a lone one.
                    Cp932Case{u"😀", "??"},
                    Cp932Case{u"A\xD800"
                              u"B\xDC00",
                              "A?B?"},
                    Cp932Case{u"∵¬￢", "\x81\xe6\x81\xca\x81\xca"},
                    Cp932Case{u"Ⅰ№", "\x87\x54\x87\x82"}));

// Bytes that do not come back as they were read.
class Cp932Reads : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932Reads, AsWindowsDoes) {
  EXPECT_EQ(Platform::DecodeCp932(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp932Reads,
    testing::Values(
        // NEC's selection of IBM's extensions and IBM's duplicates of NEC's row 13.
        Cp932Case{u"纊∵￢", "\xed\x40\x87\x9a\xfa\x54"},
        // A lead byte with nothing after it, or with a byte that makes no character.
        Cp932Case{u"A\u30FB", "A\x81"},
        Cp932Case{u"\u30FBA", "\x81\x20"
                              "A"},
        Cp932Case{u"\u30FB\u30FB", "\x85\x40\x81\x7f"},
        // A NUL is never taken as a trail byte.
        Cp932Case{std::u16string(u"\u30FB\0A", 3), std::string("\x81\0A", 3)}));

TEST(Cp932, EveryCharacterOfTheCodePageSurvivesARoundTrip) {
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0)
      lead = 0xE0;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string text = Platform::DecodeCp932(bytes);
      ASSERT_EQ(text.size(), 1u) << std::hex << lead << trail;
      EXPECT_EQ(Platform::DecodeCp932(Platform::EncodeCp932(text)), text)
          << std::hex << lead << trail;
    }
  }
}

TEST(Cp932, CharactersTheCodePageLacksDoNotSurvive) {
  // The yen sign and the wave dash are mapped to look-alikes that come back as
  // other characters.
  for (std::u16string text : {u"café", u"😀", u"\xD800", u"¥", u"\u301C"})
    EXPECT_NE(Platform::DecodeCp932(Platform::EncodeCp932(text)), text);
}

struct CodePointCase {
  const char *name;
  std::string utf8;
  std::u32string codes;
};

void PrintTo(const CodePointCase &param, std::ostream *out) {
  *out << param.name;
}

class CodePoints : public testing::TestWithParam<CodePointCase> {};

// Code points, malformed input read as ToUtf16 reads it: the same text, but
// for a character beyond the BMP, which UTF-16 writes as two units.
TEST_P(CodePoints, AreReadAsUtf16ReadsThem) {
  const std::u32string codes = ToUtf32(GetParam().utf8);
  EXPECT_EQ(codes, GetParam().codes);
  const std::u16string units = ToUtf16(GetParam().utf8);
  if (std::all_of(codes.begin(), codes.end(), [](char32_t c) { return c < 0x10000; })) {
    EXPECT_EQ(std::u32string(units.begin(), units.end()), codes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePoints,
    testing::Values(CodePointCase{"Empty", "", U""}, CodePointCase{"Ascii", "A-102", U"A-102"},
                    CodePointCase{"Japanese", "配管ｱﾞ", U"配管ｱﾞ"},
                    CodePointCase{"BeyondTheBmp", "\xF0\xA0\xAE\xB7野家", U"\U00020BB7野家"},
                    CodePointCase{"LoneByte", "caf\xE9", U"caf\uFFFD"},
                    CodePointCase{"CutShort", "A\xE3\x81", U"A\uFFFD"},
                    CodePointCase{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                    CodePointCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}));

TEST(Platform, LocalNowIsTheCLibrarysLocalTime) {
  ExpectLocalNowIs([](std::time_t now) { return *std::localtime(&now); });
}

std::string Read(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(ReplaceFileContents, CreatesAndReplacesLeavingNoTemporaryFile) {
  const fs::path dir =
      fs::temp_directory_path() / ("pelorix-platform-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path file = dir / "result.txt";
  Platform::ReplaceFileContents(file, "first");
  Platform::ReplaceFileContents(file, std::string("sec\0ond", 7));
  EXPECT_EQ(Read(file), std::string("sec\0ond", 7));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(ReplaceFileContents, FailureCarriesTheSystemText) {
  const fs::path file = fs::temp_directory_path() / "pelorix-no-such-folder" / "x" / "result.txt";
  try {
    Platform::ReplaceFileContents(file, "x");
    ADD_FAILURE() << "should fail";
  } catch (const Platform::SaveFailure &failure) {
    EXPECT_FALSE(std::string(failure.what()).empty());
  }
  EXPECT_FALSE(fs::exists(file));
}

TEST(ReadFileContents, ReadsEveryByte) {
  const fs::path file =
      fs::temp_directory_path() / ("pelorix-read-" + std::to_string(std::random_device{}()));
  // Larger than one read, with NULs and bytes of every value.
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes.push_back(static_cast<char>(i * 7));
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_EQ(Platform::ReadFileContents(file), bytes);
  fs::remove(file);
}

TEST(Platform, ExecutablePathIsThisTest) {
  EXPECT_EQ(Platform::ExecutablePath().stem(), "platform_tests");
}

TEST(Platform, X87ControlWordScopeRestores) {
  const std::uint16_t before = Platform::X87ControlWord();
  {
    Platform::X87ControlWordScope scope(0x133F);
    if (before != 0) { // zero where the processor has no x87 unit
      // Bit 6 of the x87 word always reads as 1.
      EXPECT_EQ(Platform::X87ControlWord() & ~0x40, 0x133F);
    }
  }
  EXPECT_EQ(Platform::X87ControlWord(), before);
}

struct ExplorerCase {
  std::u16string folder;
  std::u16string fileName;
  std::u16string parameters;
};

class ExplorerSelect : public testing::TestWithParam<ExplorerCase> {};

TEST_P(ExplorerSelect, NamesTheFileAfterSelectWithoutQuotes) {
  EXPECT_EQ(Platform::ExplorerSelectParameters(GetParam().folder, GetParam().fileName),
            GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(Folders, ExplorerSelect,
                         testing::Values(ExplorerCase{u"C:\\Pelorix\\", u"result.dxf",
                                                      u"/select,C:\\Pelorix\\result.dxf"},
                                         ExplorerCase{u"D:\\CAD 図面, 2024\\", u"result.txt",
                                                      u"/select,D:\\CAD 図面, 2024\\result.txt"}));

TEST(CallGuarded, ACallThatReturnsGivesTrue) {
  int calls = 0;
  auto call = [&calls] { ++calls; };
  EXPECT_TRUE(Platform::CallGuarded(call));
  EXPECT_EQ(calls, 1);
}

TEST(CallGuarded, OurOwnExceptionsPassToTheCaller) {
  auto call = [] { throw std::runtime_error("engine failure"); };
  EXPECT_THROW(Platform::CallGuarded(call), std::runtime_error);
}

TEST(Platform, MaskSseExceptionsMasksAllSixAndClearsTheirFlags) {
  if (Platform::SseControlWord() == 0)
    GTEST_SKIP() << "no SSE control register on this processor";
  volatile double zero = 0.0;
  volatile double quotient = 1.0 / zero; // raises the division-by-zero flag
  static_cast<void>(quotient);
  Platform::MaskSseExceptions();
  EXPECT_EQ(Platform::SseControlWord() & 0x1F80u, 0x1F80u);
  EXPECT_EQ(Platform::SseControlWord() & 0x3Fu, 0u);
}

} // namespace
