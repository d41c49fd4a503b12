#include "Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

struct Cp932Case {
  std::u16string text;
  std::string bytes;
};

class Cp932 : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932, EncodesAndDecodes) {
  EXPECT_EQ(Platform::EncodeCp932(GetParam().text), GetParam().bytes);
  EXPECT_EQ(Platform::DecodeCp932(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, Cp932,
                         testing::Values(Cp932Case{u"", ""}, Cp932Case{u"A-102 1:50", "A-102 1:50"},
                                         Cp932Case{u"配管", "\x94\x7a\x8a\xc7"},
                                         Cp932Case{u"ｱｲ", "\xb1\xb2"},
                                         Cp932Case{u"ひらカナ", "\x82\xd0\x82\xe7\x83\x4a\x83\x69"},
                                         Cp932Case{u"φ２５", "\x83\xd3\x82\x51\x82\x54"},
                                         Cp932Case{u"①", "\x87\x40"}));

TEST(Cp932, CharactersTheCodePageLacksDoNotSurvive) {
  // The yen sign and the wave dash are mapped to look-alikes that come back as
  // other characters.
  for (std::u16string text : {u"café", u"😀", u"\xD800", u"¥", u"\u301C"})
    EXPECT_NE(Platform::DecodeCp932(Platform::EncodeCp932(text)), text);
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
