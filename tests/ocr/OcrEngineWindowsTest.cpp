// The binding's Windows side: the engine is oneocr.dll found by its full path
// in the program folder, and a program folder without it gives the load
// failure. The scripted engine stands in for it beside this test program.
#include "Failure.h"
#include "OcrEngine.h"
#include "Platform.h"
#include "ScriptedEngineFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Run as a child from a copy of this program: loads the platform's engine and
// writes what became of it into the answer file.
constexpr const char *loadDefaultEngine = "--load-default-engine";

int LoadDefaultEngine(const char *answerFile) {
  std::string answer;
  try {
    const OcrEngine engine;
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
  ~CurrentFolder() {
    std::error_code ignored;
    fs::current_path(saved_, ignored);
  }
  CurrentFolder(const CurrentFolder &) = delete;
  CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
  fs::path saved_;
};

fs::path ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return fs::path(std::wstring(path, length));
}

TEST(DefaultEngine, IsOneocrDllFromTheProgramFolder) {
  TestFolder folder;
  const CurrentFolder current(folder.Path());
  const OcrEngine engine;

  const HMODULE module = GetModuleHandleW(L"oneocr.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ModulePath(module), Platform::ExecutablePath().parent_path() / "oneocr.dll");

  WriteFile(folder / "script.json",
            R"({"run": 0, "lines": [{"text": "配管 A-102", "box": [0,0,1,0,1,1,0,1]}]})");
  std::uint8_t pixels[4] = {};
  const TOcrImage image{3, 1, 1, 0, 4, pixels};
  std::vector<std::string> lines;
  const OcrEngineCallbacks callbacks{
      [](std::string_view) {}, [] {}, [] {},
      [&lines](const OcrEngineLine &line) { lines.emplace_back(line.text); }};
  engine.Recognise(image, folder / "script.json", "key", callbacks);
  EXPECT_EQ(lines, std::vector<std::string>{"配管 A-102"});
}

TEST(DefaultEngine, AFaultInsideTheEngineIsAFailedRecognition) {
  TestFolder folder;
  WriteFile(folder / "script.json", R"({"run": "fault"})");
  std::uint8_t pixels[4] = {};
  const TOcrImage image{3, 1, 1, 0, 4, pixels};
  std::vector<std::string> memo;
  const OcrEngineCallbacks callbacks{
      [&memo](std::string_view line) { memo.emplace_back(line); }, [] {}, [] {},
      [](const OcrEngineLine &) { ADD_FAILURE() << "no line after a failed run"; }};

  const Platform::X87ControlWordScope callers(0x027F);
  const OcrEngine engine;
  try {
    engine.Recognise(image, folder / "script.json", "key", callbacks);
    ADD_FAILURE() << "the recognition should fail";
  } catch (const Failure &failure) {
    EXPECT_NE(std::string(failure.what()).find("コード -1)"), std::string::npos) << failure.what();
  }
  EXPECT_EQ(memo,
            (std::vector<std::string>{"OcrPipeline を作成中 ...", "OcrPipeline を実行中 ..."}));
  EXPECT_EQ(Platform::X87ControlWord(), 0x027F);
}

TEST(DefaultEngine, AProgramFolderWithoutItGivesTheLoadFailure) {
  TestFolder folder;
  const fs::path program = folder / "pelorix-without-engine.exe";
  fs::copy_file(Platform::ExecutablePath(), program);
  const fs::path answer = folder / "answer.txt";

  std::wstring commandLine = L"\"" + program.wstring() + L"\" " +
                             fs::path(loadDefaultEngine).wstring() + L" \"" + answer.wstring() +
                             L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.Path().c_str(), &startup, &child));
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(ReadFile(answer), "Failed to load oneocr.dll.");
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == loadDefaultEngine)
    return LoadDefaultEngine(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
