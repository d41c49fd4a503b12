// Platform behaviour that only the POSIX implementation has.
#include "Platform.h"
#include "PlatformChecks.h"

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

TEST(Cp932, FilesAreWrittenAndReadInItWithoutByteOrderMark) {
  EXPECT_EQ(Platform::OutputCodePage(), 932u);
  EXPECT_EQ(Platform::EncodeForOutput(u"配管 café\r\n"), "\x94\x7a\x8a\xc7 cafe\r\n");
  EXPECT_EQ(Platform::DecodeWithoutBom("\x94\x7a\x8a\xc7 caf\x83\xCA"), u"配管 cafμ");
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
  ExpectLocalNowIs([offset = GetParam().offsetSeconds](std::time_t now) {
    const std::time_t shifted = now + offset;
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    return fields;
  });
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
