// The platform layer against the Windows API itself: the system's converters
// with their best-fit mapping, the ANSI code page, the save's sharing rules and
// the system's error texts, and library loading. These tests run once per ANSI
// code page (1252, 932, and 65001 through a UTF-8 manifest).
#include "Platform.h"
#include "PlatformChecks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The system's own text for an error code, in the user's language, as UTF-8.
std::string SystemText(DWORD code) {
  wchar_t *buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::string Read(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A handle held open by "another program" for the length of a test.
class HeldFile {
public:
  HeldFile(const fs::path &file, DWORD access, DWORD share)
      : handle_(CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};

TEST(WindowsCp932, CharactersTheCodePageLacksGetTheSystemsBestFit) {
  EXPECT_EQ(Platform::EncodeCp932(u"café"), "cafe");
  EXPECT_EQ(Platform::EncodeCp932(u"¥100"), "\\100");
  EXPECT_EQ(Platform::EncodeCp932(u"😀"), "??");
}

TEST(WindowsCp932, BytesThatStartNoCharacterDecodeTheSystemsWay) {
  // A lead byte without its trail byte becomes the code page's default
  // character, the katakana middle dot.
  EXPECT_EQ(Platform::DecodeCp932("A\x81"), u"A\u30FB");
}

// What a text list with Japanese and accented Latin text becomes on disk in
// each ANSI code page, and what a file without byte-order mark reads as.
struct AnsiCodePageCase {
  std::string saved;         // "配管 café" and CR LF
  std::string withoutBom;    // bytes of "配管 café" in the code page
  std::u16string readAsText; // those bytes as the system reads them
  std::string console;       // "配管 café" on the console
};

const std::map<unsigned, AnsiCodePageCase> ansiCodePages = {
    {932,
     {"\x94\x7a\x8a\xc7 cafe\r\n", "\x94\x7a\x8a\xc7 cafe", u"配管 cafe", "\x94\x7a\x8a\xc7 cafe"}},
    {1252, {"?? caf\xE9\r\n", "caf\xE9", u"café", "?? caf\xE9"}},
    {65001,
     {"\xEF\xBB\xBF\xE9\x85\x8D\xE7\xAE\xA1 caf\xC3\xA9\r\n",
      "\xE9\x85\x8D\xE7\xAE\xA1 caf\xC3\xA9", u"配管 café",
      "\xE9\x85\x8D\xE7\xAE\xA1 caf\xC3\xA9"}},
};

class AnsiCodePage : public testing::Test {
protected:
  void SetUp() override {
    const auto found = ansiCodePages.find(GetACP());
    if (found == ansiCodePages.end())
      GTEST_SKIP() << "no expectation for ANSI code page " << GetACP();
    expected = &found->second;
  }
  const AnsiCodePageCase *expected = nullptr;
};

// The Wine stage runs these tests under several code pages and says which one
// each run must have, so that a run cannot silently test the wrong one.
TEST(AnsiCodePageOfThisRun, IsTheOneTheRunAsksFor) {
  const char *expected = std::getenv("PELORIX_EXPECTED_ACP");
  if (!expected)
    GTEST_SKIP() << "PELORIX_EXPECTED_ACP is not set";
  EXPECT_EQ(GetACP(), std::stoul(expected));
}

TEST_F(AnsiCodePage, FilesAreWrittenInIt) {
  EXPECT_EQ(Platform::OutputCodePage(), GetACP());
  TestFolder folder;
  const fs::path file = folder.Path() / "result.txt";
  Platform::ReplaceFileContents(file, Platform::EncodeForOutput(u"配管 café\r\n"));
  EXPECT_EQ(Read(file), expected->saved);
}

TEST_F(AnsiCodePage, FilesWithoutByteOrderMarkAreReadInIt) {
  EXPECT_EQ(Platform::DecodeWithoutBom(expected->withoutBom), expected->readAsText);
}

TEST_F(AnsiCodePage, ConsoleTextIsInIt) {
  EXPECT_EQ(Platform::ConsoleText(u"配管 café"), expected->console);
}

// The other program's handle: reading with sharing as a viewer might, or
// exclusive as an editor might.
struct OtherHandle {
  const char *name;
  DWORD access;
  DWORD share;
};

class HeldOpen : public testing::TestWithParam<OtherHandle> {};

TEST_P(HeldOpen, ASaveFailsWithTheSharingViolationAndLeavesTheOldFileWhole) {
  TestFolder folder;
  const fs::path file = folder.Path() / "result.dxf";
  Platform::ReplaceFileContents(file, "old drawing");
  {
    const HeldFile held(file, GetParam().access, GetParam().share);
    ASSERT_TRUE(held.IsOpen());
    try {
      Platform::ReplaceFileContents(file, "new drawing");
      ADD_FAILURE() << "the save should fail";
    } catch (const Platform::SaveFailure &failure) {
      EXPECT_EQ(failure.what(), SystemText(ERROR_SHARING_VIOLATION));
    }
  }
  EXPECT_EQ(Read(file), "old drawing");
  EXPECT_EQ(folder.FileCount(), 1u);

  Platform::ReplaceFileContents(file, "new drawing");
  EXPECT_EQ(Read(file), "new drawing");
}

INSTANTIATE_TEST_SUITE_P(
    Handles, HeldOpen,
    testing::Values(OtherHandle{"ReadSharingAll", GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                    OtherHandle{"ReadSharingRead", GENERIC_READ, FILE_SHARE_READ},
                    OtherHandle{"Exclusive", GENERIC_READ | GENERIC_WRITE, 0}),
    [](const testing::TestParamInfo<OtherHandle> &handle) {
      return std::string(handle.param.name);
    });

TEST(ReplaceFileContents, AMissingFolderFailsWithTheSystemsText) {
  const fs::path file = fs::temp_directory_path() / "pelorix-no-such-folder" / "result.txt";
  try {
    Platform::ReplaceFileContents(file, "x");
    ADD_FAILURE() << "the save should fail";
  } catch (const Platform::SaveFailure &failure) {
    EXPECT_EQ(failure.what(), SystemText(ERROR_PATH_NOT_FOUND));
  }
}

TEST(ReadFileContents, FailsWithTheSystemsText) {
  TestFolder folder;
  EXPECT_EQ(ReadFailureText(folder.Path() / "ReadMe.txt"), SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadFailureText(folder.Path() / "no-such-folder" / "ReadMe.txt"),
            SystemText(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(ReadFailureText(folder.Path()), SystemText(ERROR_ACCESS_DENIED));
}

// The user's own decimal separator, set as the regional settings set it, and
// put back afterwards.
class UserDecimalSeparator {
public:
  explicit UserDecimalSeparator(const wchar_t *separator) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_, 8);
    set_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator) != 0;
  }
  ~UserDecimalSeparator() {
    if (set_)
      SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_);
  }
  UserDecimalSeparator(const UserDecimalSeparator &) = delete;
  UserDecimalSeparator &operator=(const UserDecimalSeparator &) = delete;
  bool IsSet() const { return set_; }

private:
  wchar_t old_[8] = {};
  bool set_ = false;
};

TEST(DecimalSeparator, IsTheUsersRegionalSetting) {
  for (const char16_t separator : {u',', u'.'}) {
    const wchar_t text[] = {static_cast<wchar_t>(separator), L'\0'};
    const UserDecimalSeparator user(text);
    ASSERT_TRUE(user.IsSet());
    EXPECT_EQ(Platform::DecimalSeparator(), separator);
  }
}

// The arguments of a program started with Japanese, accented and quoted
// ones: the test starts itself once more, and the second run writes down
// what it was given.
TEST(CommandLineArguments, AreTheUtf16CommandLinesAfterTheProgram) {
  if (const char *record = std::getenv("PELORIX_ARGUMENTS_RECORD")) {
    std::ofstream out(record, std::ios::binary);
    for (const std::u16string &argument : Platform::CommandLineArguments(0, nullptr)) {
      const std::u8string utf8 = fs::path(argument).u8string();
      out << std::string(utf8.begin(), utf8.end()) << '\n';
    }
    return;
  }
  TestFolder folder;
  const fs::path record = folder.Path() / "arguments.txt";
  std::wstring commandLine = L"\"" + Platform::ExecutablePath().wstring() +
                             L"\" --gtest_filter=CommandLineArguments.* \"図面 1.png\" café "
                             L"\"a \\\"quoted\\\" b\"";
  ASSERT_TRUE(SetEnvironmentVariableW(L"PELORIX_ARGUMENTS_RECORD", record.c_str()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"PELORIX_ARGUMENTS_RECORD", nullptr);
  ASSERT_TRUE(started);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(Read(record), "--gtest_filter=CommandLineArguments.*\n"
                          "\xE5\x9B\xB3\xE9\x9D\xA2 1.png\n"
                          "caf\xC3\xA9\n"
                          "a \"quoted\" b\n");
}

// What a closed library may raise: an access violation, or a C++ exception of
// MSVC's runtime, which our compiler's catch clauses do not see.
class CallGuardedForeign : public testing::TestWithParam<DWORD> {};

TEST_P(CallGuardedForeign, EndsTheCallAndGivesFalse) {
  int reached = 0;
  auto call = [&reached] {
    reached = 1;
    RaiseException(GetParam(), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    reached = 2;
  };
  EXPECT_FALSE(Platform::CallGuarded(call));
  EXPECT_EQ(reached, 1);
  // The guard is as good the second time.
  EXPECT_FALSE(Platform::CallGuarded(call));
}

INSTANTIATE_TEST_SUITE_P(Codes, CallGuardedForeign,
                         testing::Values(EXCEPTION_ACCESS_VIOLATION, 0xE06D7363u),
                         [](const testing::TestParamInfo<DWORD> &code) {
                           return code.param == EXCEPTION_ACCESS_VIOLATION ? "AccessViolation"
                                                                           : "MsvcCppException";
                         });

TEST(CallGuarded, ARealFaultEndsTheCallAndGivesFalse) {
  volatile int *volatile nowhere = nullptr;
  auto call = [nowhere] { *nowhere = 1; };
  EXPECT_FALSE(Platform::CallGuarded(call));
}

TEST(LoadDynamicLibrary, FindsSystemLibrariesAndTheirEntryPointsByName) {
  const auto kernel = Platform::LoadDynamicLibrary(L"kernel32.dll");
  ASSERT_TRUE(kernel);
  EXPECT_NE(kernel->Symbol("GetACP"), nullptr);
  EXPECT_EQ(kernel->Symbol("PelorixNoSuchEntryPoint"), nullptr);
  EXPECT_EQ(Platform::LoadDynamicLibrary(L"pelorix-no-such-library.dll"), nullptr);
}

} // namespace
