// Platform behaviour that only the POSIX implementation has.
#include "Platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable, or removes it, for a scope.
class ScopedVariable {
public:
  ScopedVariable(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name))
      old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  void Set(const char *value) {
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> old_;
};

class TestFolder {
public:
  TestFolder()
      : path_(fs::temp_directory_path() /
              ("pelorix-posix-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    fs::permissions(path_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder &) = delete;
  TestFolder &operator=(const TestFolder &) = delete;
  const fs::path &Path() const { return path_; }

private:
  fs::path path_;
};

TEST(Cp932, FilesAreWrittenAndReadInItWithoutByteOrderMark) {
  EXPECT_EQ(Platform::OutputCodePage(), 932u);
  EXPECT_EQ(Platform::EncodeForOutput(u"配管 café\r\n"), "\x94\x7a\x8a\xc7 cafe\r\n");
  EXPECT_EQ(Platform::DecodeWithoutBom("\x94\x7a\x8a\xc7 caf\x83\xCA"), u"配管 cafμ");
}

std::string ReadFailureText(const fs::path &file) {
  try {
    Platform::ReadFileContents(file);
  } catch (const Platform::ReadFailure &failure) {
    return failure.what();
  }
  return "(read)";
}

TEST(ReadFileContents, ReadsEveryByte) {
  TestFolder folder;
  // Larger than one read, with NULs and bytes of every value.
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes.push_back(static_cast<char>(i * 7));
  std::ofstream(folder.Path() / "ReadMe.txt", std::ios::binary) << bytes;
  EXPECT_EQ(Platform::ReadFileContents(folder.Path() / "ReadMe.txt"), bytes);
}

TEST(ReadFileContents, FailsWithTheSystemsReason) {
  TestFolder folder;
  EXPECT_EQ(ReadFailureText(folder.Path() / "ReadMe.txt"), std::strerror(ENOENT));
  EXPECT_EQ(ReadFailureText(folder.Path()), std::strerror(EISDIR));
}

TEST(ReadFileContents, AFileWeMayNotReadFailsWithTheSystemsReason) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root may read every file";
  TestFolder folder;
  const fs::path file = folder.Path() / "locked";
  std::ofstream(file) << "secret";
  fs::permissions(file, fs::perms::none);
  EXPECT_EQ(ReadFailureText(file), std::strerror(EACCES));
}

// The regional decimal separator comes from the locale the environment names,
// LC_ALL before LC_NUMERIC before LANG, as for every program on the desktop.
struct LocaleCase {
  const char *all;
  const char *numeric;
  const char *lang;
  char16_t separator;
};

class DecimalSeparator : public testing::TestWithParam<LocaleCase> {};

TEST_P(DecimalSeparator, IsTheNamedLocales) {
  const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (german == static_cast<locale_t>(nullptr))
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (locale-gen de_DE.UTF-8)";
  freelocale(german);
  const ScopedVariable all("LC_ALL", GetParam().all);
  const ScopedVariable numeric("LC_NUMERIC", GetParam().numeric);
  const ScopedVariable lang("LANG", GetParam().lang);
  EXPECT_EQ(Platform::DecimalSeparator(), GetParam().separator);
  // The program's own locale stays C, so that its own reading and writing of
  // reals does not change with the user's.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

INSTANTIATE_TEST_SUITE_P(Environments, DecimalSeparator,
                         testing::Values(LocaleCase{"de_DE.UTF-8", nullptr, nullptr, u','},
                                         LocaleCase{nullptr, "de_DE.UTF-8", "C.UTF-8", u','},
                                         LocaleCase{nullptr, nullptr, "de_DE.UTF-8", u','},
                                         LocaleCase{"C.UTF-8", "de_DE.UTF-8", nullptr, u'.'},
                                         LocaleCase{nullptr, nullptr, nullptr, u'.'},
                                         // A locale that is not installed leaves the full stop.
                                         LocaleCase{"xx_XX.UTF-8", nullptr, nullptr, u'.'}));

// The local time follows TZ as the C library reads it, also when TZ changes
// after the first call.
struct ZoneCase {
  const char *tz;
  long offsetSeconds; // east of UTC
};

class LocalNowInZone : public testing::TestWithParam<ZoneCase> {};

TEST_P(LocalNowInZone, IsUniversalTimeMovedByTheOffset) {
  Platform::LocalNow(); // the C library has read the zone before
  const ScopedVariable tz("TZ", GetParam().tz);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const Platform::LocalDateTime now = Platform::LocalNow();
    if (std::time(nullptr) != before)
      continue;
    const std::time_t shifted = before + GetParam().offsetSeconds;
    std::tm expected{};
    gmtime_r(&shifted, &expected);
    EXPECT_EQ(now.year, expected.tm_year + 1900);
    EXPECT_EQ(now.month, expected.tm_mon + 1);
    EXPECT_EQ(now.day, expected.tm_mday);
    EXPECT_EQ(now.hour, expected.tm_hour);
    EXPECT_EQ(now.minute, expected.tm_min);
    EXPECT_EQ(now.second, expected.tm_sec);
    return;
  }
  FAIL() << "the clock never stood still for a call";
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalNowInZone,
                         testing::Values(ZoneCase{"JST-9", 9 * 3600}, ZoneCase{"UTC0", 0},
                                         ZoneCase{"<-0330>3:30", -(3 * 3600 + 1800)}));

TEST(CommandLineArguments, AreTheArgumentsAfterTheProgramDecodedFromUtf8) {
  char program[] = "pelorix-cli";
  char picture[] = "/home/user/図面 1.png";
  char latin1[] = "caf\xE9.png"; // not UTF-8: the byte becomes U+FFFD
  char *argv[] = {program, picture, latin1, nullptr};
  EXPECT_EQ(Platform::CommandLineArguments(3, argv),
            (std::vector<std::u16string>{u"/home/user/図面 1.png", u"caf\uFFFD.png"}));
  EXPECT_TRUE(Platform::CommandLineArguments(1, argv).empty());
}

TEST(ConsoleText, IsUtf8) {
  EXPECT_EQ(Platform::ConsoleText(u"配管 café"), "\xE9\x85\x8D\xE7\xAE\xA1 caf\xC3\xA9");
  EXPECT_EQ(Platform::ConsoleText(u"😀 \xD800"), "\xF0\x9F\x98\x80 \xEF\xBF\xBD");
}

} // namespace
