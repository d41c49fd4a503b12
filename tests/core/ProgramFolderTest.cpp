// Where the program keeps its files: beside itself when it may write there,
// in the user's folders when it is installed.
#include "ProgramFolder.h"

#include "Platform.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The program's path and whether its folder can be written, then the three places expected from
// them.
struct LocateCase {
  const char *name;
  const char *executable;
  bool writable;
  const char *files;
  const char *settings;
  const char *readMe;
};

class LocateTest : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateTest, OneRuleForPortableAndInstalled) {
  // Both user folders are passed in each case, also for a writable program folder, where they must
  // be ignored. Nothing here has to exist on the disk, as writability is an argument too.
  const ProgramFiles files =
      LocateProgramFiles(fs::u8path(GetParam().executable), GetParam().writable,
                         "/home/u/.local/share/pelorix", "/home/u/.config/pelorix");
  // The program's own folder stays the same under either rule; only the places for files, settings
  // and the read-me move.
  EXPECT_EQ(files.programFolder, fs::u8path(GetParam().executable).parent_path());
  EXPECT_EQ(files.filesFolder, fs::u8path(GetParam().files));
  EXPECT_EQ(files.settingsFile, fs::u8path(GetParam().settings));
  EXPECT_EQ(files.readMeFile, fs::u8path(GetParam().readMe));
}

// The settings file is named after the program: Pelorix.exe gives Pelorix.ini and pelorix-cli
// gives pelorix-cli.ini, so two installed programs share a folder but not their settings.
// ReadMe.txt has one name for both.
INSTANTIATE_TEST_SUITE_P(
    Programs, LocateTest,
    testing::Values(
        LocateCase{"BuildFolder", "/src/build/bin/Pelorix", true, "/src/build/bin",
                   "/src/build/bin/Pelorix.ini", "/src/build/bin/ReadMe.txt"},
        LocateCase{"UnzippedWindowsFolder", "/d/Pelorix/Pelorix.exe", true, "/d/Pelorix",
                   "/d/Pelorix/Pelorix.ini", "/d/Pelorix/ReadMe.txt"},
        LocateCase{"Installed", "/usr/bin/Pelorix", false, "/home/u/.local/share/pelorix",
                   "/home/u/.config/pelorix/Pelorix.ini", "/home/u/.config/pelorix/ReadMe.txt"},
        LocateCase{"InstalledCommandLine", "/usr/bin/pelorix-cli", false,
                   "/home/u/.local/share/pelorix", "/home/u/.config/pelorix/pelorix-cli.ini",
                   "/home/u/.config/pelorix/ReadMe.txt"}),
    [](const auto &test) { return std::string(test.param.name); });

// The tests run from the build folder, which they may write in: the portable
// rule.
TEST(ThisProgramsFiles, AProgramInAWritableFolderKeepsItsFilesBesideItself) {
  const ProgramFiles files = ThisProgramsFiles();
  const fs::path executable = Platform::ExecutablePath();
  EXPECT_EQ(files.programFolder, executable.parent_path());
  EXPECT_EQ(files.filesFolder, executable.parent_path());
  // replace_extension changes the path it is called on, so it works on a copy.
  EXPECT_EQ(files.settingsFile, fs::path(executable).replace_extension(".ini"));
}

} // namespace
