// The binding's Windows side: the platform's engines are oneocr.dll (the
// Snipping Tool's) and pelorix-ocr.dll (ours) found by their full paths in the
// program folder, and a program folder without one gives its load failure.
// The scripted engine stands in for oneocr.dll beside this test program.
#include "Failure.h"
#include "OcrEngine.h"
#include "Platform.h"
#include "ScriptedEngineFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Run as a child from a copy of this program: loads the platform's engine of
// the kind named ("oneocr" or "builtin") and writes what became of it into the
// answer file.
constexpr const char *loadDefaultEngine = "--load-default-engine";

// Returns 0 whether the engine loads or not, so the exit code only shows that the child ran to its
// end; the outcome itself travels in the answer file.
int LoadDefaultEngine(const std::string &kind, const char *answerFile) {
  std::string answer;
  try {
    // With empty settings the engine looks for the platform's own library. A kind other than
    // "oneocr" selects the built-in one.
    const OcrEngine engine({},
                           kind == "oneocr" ? OcrEngineKind::SnippingTool : OcrEngineKind::Builtin);
    answer = "loaded";
  } catch (const Failure &failure) {
    answer = failure.what();
  }
  WriteFile(answerFile, answer);
  return 0;
}

// The current folder for a scope, so that only the program folder can supply
// the engine.
class CurrentFolder {
public:
  explicit CurrentFolder(const fs::path &folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
  }
  // Uses the overload that reports through an error code, since a throw from a destructor would
  // end the program.
  ~CurrentFolder() {
    std::error_code ignored;
    fs::current_path(saved_, ignored);
  }
  CurrentFolder(const CurrentFolder &) = delete;
  CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
  fs::path saved_;
};

// The returned length bounds the string, so a failed call, which returns 0, gives an empty path.
fs::path ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return fs::path(std::wstring(path, length));
}

TEST(PlatformEngine, TheSnippingToolsIsOneocrDllFromTheProgramFolder) {
  TestFolder folder;
  // Declared after the folder and so destroyed before it: the process has left the folder by the
  // time TestFolder goes.
  const CurrentFolder current(folder.Path());
  const OcrEngine engine({}, OcrEngineKind::SnippingTool);

  // Finds a module already loaded, without loading it or holding a reference, so the engine above
  // must still be alive here.
  const HMODULE module = GetModuleHandleW(L"oneocr.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ModulePath(module), Platform::ExecutablePath().parent_path() / "oneocr.dll");

  WriteFile(folder / "script.json",
            R"({"run": 0, "lines": [{"text": "配管 A-102", "box": [0,0,1,0,1,1,0,1]}]})");
  std::uint8_t pixels[4] = {};
  // One 32-bit pixel: kind 3, width 1, height 1, reserved 0 and a row step of 4 bytes, the size of
  // the array.
  const TOcrImage image{3, 1, 1, 0, 4, pixels};
  std::vector<std::string> lines;
  const OcrEngineCallbacks callbacks{
      [](std::string_view) {}, [] {}, [] {},
      [&lines](const OcrEngineLine &line) { lines.emplace_back(line.text); }};
  // The scripted engine takes its script where the model file would go.
  engine.Recognise(image, folder / "script.json", "key", callbacks);
  EXPECT_EQ(lines, std::vector<std::string>{"配管 A-102"});
}

TEST(PlatformEngine, AFaultInsideTheEngineIsAFailedRecognition) {
  TestFolder folder;
  WriteFile(folder / "script.json", R"({"run": "fault"})");
  std::uint8_t pixels[4] = {};
  const TOcrImage image{3, 1, 1, 0, 4, pixels};
  std::vector<std::string> memo;
  const OcrEngineCallbacks callbacks{
      [&memo](std::string_view line) { memo.emplace_back(line); }, [] {}, [] {},
      [](const OcrEngineLine &) { ADD_FAILURE() << "no line after a failed run"; }};

  // Sets a known control word before the engine exists; the last check expects the same word after
  // the fault.
  const Platform::X87ControlWordScope callers(0x027F);
  const OcrEngine engine({}, OcrEngineKind::SnippingTool);
  try {
    engine.Recognise(image, folder / "script.json", "key", callbacks);
    ADD_FAILURE() << "the recognition should fail";
  } catch (const Failure &failure) {
    // The closing bracket is part of the search, so a code such as -10 would not match.
    EXPECT_NE(std::string(failure.what()).find("コード -1)"), std::string::npos) << failure.what();
  }
  EXPECT_EQ(memo,
            (std::vector<std::string>{"OcrPipeline を作成中 ...", "OcrPipeline を実行中 ..."}));
  EXPECT_EQ(Platform::X87ControlWord(), 0x027F);
}

class ProgramFolderWithoutEngineTest
    : public testing::TestWithParam<std::pair<const char *, const char *>> {};

// The engine is sought beside the running executable, so the test copies the executable alone into
// an empty folder and runs it there as a child.
TEST_P(ProgramFolderWithoutEngineTest, GivesTheLoadFailure) {
  const auto &[kind, message] = GetParam();
  TestFolder folder;
  const fs::path program = folder / "pelorix-without-engine.exe";
  fs::copy_file(Platform::ExecutablePath(), program);
  const fs::path answer = folder / "answer.txt";

  // The child sees four arguments (program, flag, kind, answer file), the count main checks for.
  // The paths are quoted because they may hold spaces.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " +
                             fs::path(loadDefaultEngine).wstring() + L" " +
                             fs::path(kind).wstring() + L" \"" + answer.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // CreateProcessW may write into the command line, which is why it gets the string's own mutable
  // buffer.
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.Path().c_str(), &startup, &child));
  WaitForSingleObject(child.hProcess, INFINITE);
  // Starts as a failure, so that a failed query cannot pass for exit code 0. The query comes after
  // the wait, as a running child has no final code.
  DWORD exitCode = 1;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(ReadFile(answer), message);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramFolderWithoutEngineTest,
                         testing::Values(std::pair{"oneocr", "Failed to load oneocr.dll."},
                                         std::pair{"builtin", "Failed to load pelorix-ocr.dll."}));

} // namespace

int main(int argc, char **argv) {
  // Decided before GoogleTest starts, so the child never runs the tests. The count is checked
  // first, which makes argv[1] to argv[3] valid.
  if (argc == 4 && std::string(argv[1]) == loadDefaultEngine)
    return LoadDefaultEngine(argv[2], argv[3]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
