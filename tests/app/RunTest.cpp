// The OCR run in the window: what it shows and writes, its failures, the
// button states around it, and that runs never overlap.
#include "Form105Fixture.h"

#include "Messages.h"
#include "PathText.h"
#include "PictureFile.h"
#include "Text.h"

#include <chrono>
#include <functional>
#include <map>

namespace {

constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Red = 0xFFFF0000;

class RunTest : public Form105Test {
protected:
  RunTest() { picture_ = WritePicture("snip.png", 120, 80, White); }

  // Runs are held: the test acts while one is under way, then lets it go.
  TForm105 &OpenHeld() {
    TForm105 &form = Open();
    work.hold = true;
    View().holdTasks = true;
    return form;
  }
  // The held run works, and the window hears all it sent.
  void FinishRun() {
    work.RunHeld();
    View().RunTasks();
  }

  std::filesystem::path picture_;
};

TEST_F(RunTest, ASuccessfulRunShowsWritesAndOutlines) {
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(picture_));

  ASSERT_EQ(View().memo.size(), 2u);
  EXPECT_EQ(ToUtf8(View().memo[0]), "1: ABC 12: (10,10),(90,10),(90,30),(10,30)");
  EXPECT_TRUE(StartsWith(ToUtf8(View().memo[1]), "2: 温度"));
  EXPECT_EQ(View().Text8(Control::Edit2), "CAD 上に表示できない文字が含まれている行= 2");
  EXPECT_EQ(form.ImageWidth(), 120);
  EXPECT_EQ(form.ImageHeight(), 80);

  const std::string text = ReadBytes(Path("result.txt"));
  EXPECT_TRUE(StartsWith(text, "1: ABC 12: (10,10),(90,10),(90,30),(10,30)\r\n2: "));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_NE(ReadBytes(Path("result.dxf")).find("AC1009"), std::string::npos);

  // The boxes are outlined in red on the window's own copy of the picture, and
  // the view shows that copy; the file on disk is untouched.
  const Picture &shown = View().shown;
  ASSERT_EQ(shown.width, 120);
  ASSERT_EQ(shown.height, 80);
  EXPECT_EQ(shown.At(50, 10), Red);
  EXPECT_EQ(shown.At(50, 20), White);
  EXPECT_EQ(form.Image1().At(50, 10), Red);
  EXPECT_EQ(LoadPictureFile(picture_, PictureFormat::Png).At(50, 10), White);

  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(View().Enabled(button));
  EXPECT_TRUE(View().log.empty());
  EXPECT_TRUE(View().everBusy);
  EXPECT_FALSE(View().busy);
  EXPECT_FALSE(form.Running());
}

struct StatusCase {
  const char *name;
  const char *script;
  const char *status;
  const char *text;
};

class RunStatusTest : public RunTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(RunStatusTest, StatusLineAndTextFile) {
  SetScript(GetParam().script);
  TForm105 &form = Open();
  View().SetText(Control::Edit2, u"earlier status");
  form.SubmitImageFile(Shown(picture_));
  EXPECT_EQ(View().Text8(Control::Edit2), GetParam().status);
  EXPECT_EQ(ReadBytes(Path("result.txt")), GetParam().text);
  EXPECT_TRUE(std::filesystem::exists(Path("result.dxf")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStatusTest,
    ::testing::Values(StatusCase{"EveryLineFitsCad", CleanScript,
                                 "CAD 上に表示できない文字が含まれている行はありません．",
                                 "1: A-102: (10,10),(90,10),(90,30),(10,30)\r\n"},
                      StatusCase{"NoTextInThePicture", EmptyScript, "", ""}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(RunTest, TheHeightFactorIsReadAtEachRun) {
  TForm105 &form = Open();
  const auto drawingWith = [&](std::u16string_view factor) {
    View().SetText(Control::Edit3, factor);
    form.SubmitImageFile(Shown(picture_));
    return ReadBytes(Path("result.dxf"));
  };
  const std::string usual = drawingWith(u"0.8");
  EXPECT_EQ(drawingWith(u"abc"), usual);
  EXPECT_EQ(drawingWith(u""), usual);
  EXPECT_NE(drawingWith(u"2"), usual);
}

// Mended: every way a run fails gives the buttons back, with PASTE as it was,
// and leaves the earlier files alone.
enum class RunFailure { MissingFile, EngineMissing, RecognitionFailed };

class FailedRunTest : public RunTest,
                      public ::testing::WithParamInterface<std::tuple<RunFailure, bool>> {};

TEST_P(FailedRunTest, ButtonsComeBackAndEarlierFilesStay) {
  const auto [failure, pasteEnabled] = GetParam();
  std::filesystem::path path = picture_;
  std::string expected = "error: ";
  TForm105Environment environment = Environment();
  switch (failure) {
  case RunFailure::MissingFile:
    path = Path("missing.png");
    expected += "画像ファイル \"" + Shown8(path) + "\" を読み込めません。";
    break;
  case RunFailure::EngineMissing:
    environment.engine.library = Path("no-such-engine.so");
    expected += "Failed to load ";
    break;
  case RunFailure::RecognitionFailed:
    SetScript(FailingScript);
    expected += "文字認識に失敗しました";
    break;
  }
  WriteBytes(Path("result.txt"), "earlier\r\n");
  TForm105 &form = Open(environment);
  View().SetEnabled(Control::Button6, pasteEnabled);

  // Through the hidden OCR button, so that the failure takes the way of every
  // handler's failure: into the error box.
  View().SetText(Control::Edit1, Shown(path));
  form.Clicked(Control::Button3);

  ASSERT_EQ(View().log.size(), 1u);
  EXPECT_TRUE(StartsWith(View().log[0], expected)) << View().log[0];
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(View().Enabled(button));
  EXPECT_EQ(View().Enabled(Control::Button6), pasteEnabled);
  EXPECT_FALSE(form.Running());
  EXPECT_FALSE(View().busy);
  EXPECT_EQ(ReadBytes(Path("result.txt")), "earlier\r\n");

  // The window goes on: the next run works.
  View().log.clear();
  SetScript(CleanScript);
  TForm105 &next = failure == RunFailure::EngineMissing ? Open() : form;
  next.SubmitImageFile(Shown(picture_));
  EXPECT_TRUE(View().log.empty());
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: A-102"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedRunTest,
                         ::testing::Combine(::testing::Values(RunFailure::MissingFile,
                                                              RunFailure::EngineMissing,
                                                              RunFailure::RecognitionFailed),
                                            ::testing::Bool()));

// With Engine=auto a Snipping Tool engine that cannot be loaded leaves the
// user with ours, and the memo's first line says so and why.
TEST_F(RunTest, OursReadsWhenTheSnippingToolsEngineCannotBeLoaded) {
  TForm105Environment environment = Environment();
  OcrEngineSettings ours = environment.engine;
  environment.engine = {Path("oneocr.dll"), Path("oneocr.onemodel"), "test key",
                        OcrEngineKind::SnippingTool,
                        std::make_shared<const OcrEngineSettings>(ours)};
  WriteBytes(Path("oneocr.dll"), "no library");
  TForm105 &form = Open(environment);
  form.SubmitImageFile(Shown(picture_));

  EXPECT_TRUE(View().log.empty()) << View().log[0];
  ASSERT_EQ(View().memo.size(), 3u);
  EXPECT_TRUE(StartsWith(ToUtf8(View().memo[0]),
                         "Snipping Tool のエンジンを使えないため、内蔵エンジンで読み取ります: " +
                             Shown8(Path("oneocr.dll")) + " を読み込めません。"))
      << ToUtf8(View().memo[0]);
  EXPECT_EQ(ToUtf8(View().memo[1]), "1: ABC 12: (10,10),(90,10),(90,30),(10,30)");
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
}

// Mended: when result.dxf cannot be written, the outlines drawn before were
// not shown until something else repainted the picture.
TEST_F(RunTest, OutlinesAreShownWhenTheDrawingCannotBeSaved) {
  std::filesystem::create_directories(Path("result.dxf")); // a folder in its way
  TForm105 &form = Open();
  form.FilesDropped({Shown(picture_)});
  ASSERT_EQ(View().log.size(), 1u);
  EXPECT_TRUE(StartsWith(View().log[0], "error: ファイル \"")) << View().log[0];
  EXPECT_NE(View().log[0].find("result.dxf"), std::string::npos);
  // result.txt was written before the drawing failed.
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
  EXPECT_EQ(View().shown.At(50, 10), Red);
  EXPECT_EQ(form.ImageWidth(), 120);
}

class PasteButtonTest : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PasteButtonTest, ItsStateIsKeptAcrossTheRun) {
  const bool pasteEnabled = GetParam();
  TForm105 &form = OpenHeld();
  View().SetEnabled(Control::Button6, pasteEnabled);
  form.SubmitImageFile(Shown(picture_));
  ASSERT_TRUE(form.Running());
  for (const Control button :
       {Control::Button6, Control::Button1, Control::Button2, Control::Button4})
    EXPECT_FALSE(View().Enabled(button));
  EXPECT_TRUE(View().busy);
  // Idle moments during the run leave PASTE alone.
  form.Idle();
  EXPECT_FALSE(View().Enabled(Control::Button6));

  FinishRun();
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(View().Enabled(Control::Button6), pasteEnabled);
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(View().Enabled(button));
  EXPECT_FALSE(View().busy);
}

INSTANTIATE_TEST_SUITE_P(EnabledOrNot, PasteButtonTest, ::testing::Bool());

// A request that arrives while a run is under way is refused with a beep: it
// neither starts a second run nor changes the path, the picture, the memo or
// the files, then or later.
class OverlappingRunTest : public RunTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(OverlappingRunTest, RequestsDuringARunAreRefused) {
  const std::filesystem::path other = WritePicture("other.png", 200, 150, 0xFF808080);
  TForm105 &form = OpenHeld();
  View().answer = true;
  View().clipboard = FilledPicture(64, 64, 0xFF000000);
  View().chosenFile = Shown(other);
  form.Idle();
  ASSERT_TRUE(View().Enabled(Control::Button6));

  const std::map<std::string, std::function<void()>> requests{
      {"drop", [&] { form.FilesDropped({Shown(other)}); }},
      {"CtrlV", [&] { EXPECT_TRUE(form.KeyPressed(KeyV, {.ctrl = true})); }},
      {"BackgroundClick", [&] { form.SurfaceClicked(); }},
      {"CtrlShiftVInTheMemo", [&] { form.MemoKeyPressed(KeyV, {.ctrl = true, .shift = true}); }},
      {"Paste", [&] { form.Clicked(Control::Button6); }},
      {"OpenDialog", [&] { form.Clicked(Control::Button2); }},
      {"FileSubmitted", [&] { form.SubmitImageFile(Shown(other)); }},
      {"RunCalledAgain", [&] { form.Button3Click(); }},
      {"Idle", [&] { form.Idle(); }},
  };

  form.SubmitImageFile(Shown(picture_));
  // The window has shown the picture and the first progress lines.
  work.RunHeld();
  ASSERT_TRUE(View().RunNextTask());
  ASSERT_TRUE(View().RunNextTask());
  ASSERT_TRUE(form.Running());
  const std::vector<std::u16string> memo = View().memo;
  const std::u16string path = View().Text(Control::Edit1);
  const bool pasteEnabled = View().Enabled(Control::Button6);
  const int shows = View().pictureShows;
  requests.at(GetParam())();
  EXPECT_FALSE(work.Holding()) << "a second run started";
  EXPECT_EQ(View().memo, memo);
  EXPECT_EQ(View().Text(Control::Edit1), path);
  EXPECT_EQ(View().Enabled(Control::Button6), pasteEnabled);
  EXPECT_EQ(View().pictureShows, shows);
  EXPECT_EQ(View().beeps, std::string(GetParam()) == "Idle" ? 0 : 1);

  View().RunTasks();
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(View().Text(Control::Edit1), Shown(picture_));
  EXPECT_EQ(form.ImageWidth(), 120);
  EXPECT_EQ(View().shown.width, 120);
  EXPECT_TRUE(StartsWith(View().MemoText(), "1: ABC 12:"));
  EXPECT_TRUE(View().log.empty());
  EXPECT_TRUE(FilesIn(Path("Screenshots")).empty());
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
}

INSTANTIATE_TEST_SUITE_P(Requests, OverlappingRunTest,
                         ::testing::Values("drop", "CtrlV", "BackgroundClick",
                                           "CtrlShiftVInTheMemo", "Paste", "OpenDialog",
                                           "FileSubmitted", "RunCalledAgain", "Idle"));

// What the run shows reaches the window as it goes, in the run's order: the
// picture first, then each progress line, then the records, the status line,
// and last the buttons given back.
TEST_F(RunTest, TheWindowHearsTheRunInItsOrder) {
  TForm105 &form = OpenHeld();
  View().SetText(Control::Edit2, u"earlier status");
  form.SubmitImageFile(Shown(picture_));
  EXPECT_TRUE(View().memo.empty());
  EXPECT_EQ(View().Text8(Control::Edit2), "");
  work.RunHeld();
  // The run has written its files; the window has not heard of it yet.
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
  EXPECT_EQ(View().pictureShows, 1); // the picture cleared by the intake

  // The window after each task: pictures shown, Image1's width, memo, status.
  std::vector<std::string> seen;
  while (View().RunNextTask())
    seen.push_back(std::to_string(View().pictureShows) + " " + std::to_string(form.ImageWidth()) +
                   " [" + View().MemoText() + "] [" + View().Text8(Control::Edit2) + "] " +
                   (form.Running() ? "running" : "ended"));
  ASSERT_EQ(seen.size(), 10u);
  const std::string creating = ToUtf8(Messages::CreatingPipeline());
  const std::string runningLine = ToUtf8(Messages::RunningPipeline());
  // The line naming the engine comes first.
  const std::string named = seen[1].substr(7, seen[1].find(']') - 7);
  EXPECT_FALSE(named.empty());
  const std::string status = "CAD 上に表示できない文字が含まれている行= 2";
  const std::string record1 = "1: ABC 12: (10,10),(90,10),(90,30),(10,30)";
  const std::string record2 = ToUtf8(View().memo.at(1));
  const std::vector<std::string> expected{
      "2 120 [] [] running",
      "2 120 [" + named + "] [] running",
      "2 120 [" + named + "\n" + creating + "] [] running",
      "2 120 [" + named + "\n" + creating + "\n" + runningLine + "] [] running",
      "2 120 [] [] running",
      "2 120 [" + record1 + "] [] running",
      "2 120 [" + record1 + "\n" + record2 + "] [] running",
      "3 120 [" + record1 + "\n" + record2 + "] [] running",
      "3 120 [" + record1 + "\n" + record2 + "] [" + status + "] running",
      "3 120 [" + record1 + "\n" + record2 + "] [" + status + "] ended"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(View().shown.At(50, 10), Red);
}

// A request to close during a run waits for the run: both files are written,
// a failure still reaches the error box, and then the window closes itself.
class CloseDuringRunTest : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringRunTest, TheWindowClosesWhenTheRunHasEnded) {
  const bool fails = GetParam();
  if (fails)
    SetScript(FailingScript);
  WriteBytes(Path("result.txt"), "earlier\r\n");
  WriteBytes(Path("result.dxf"), "earlier\r\n");
  TForm105 &form = OpenHeld();
  form.SubmitImageFile(Shown(picture_));

  EXPECT_FALSE(form.CloseRequested());
  EXPECT_EQ(View().beeps, 0);
  EXPECT_EQ(View().closes, 0);
  work.RunHeld();
  EXPECT_EQ(View().closes, 0);
  View().RunTasks();

  EXPECT_FALSE(form.Running());
  EXPECT_EQ(View().closes, 1);
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(View().Enabled(button));
  if (fails) {
    ASSERT_EQ(View().log.size(), 1u);
    EXPECT_TRUE(StartsWith(View().log[0], "error: 文字認識に失敗しました")) << View().log[0];
    EXPECT_EQ(ReadBytes(Path("result.txt")), "earlier\r\n");
    EXPECT_EQ(ReadBytes(Path("result.dxf")), "earlier\r\n");
  } else {
    EXPECT_TRUE(View().log.empty());
    EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
    EXPECT_NE(ReadBytes(Path("result.dxf")).find("EOF"), std::string::npos);
  }
  // The close that follows is let through, and only one was asked for.
  EXPECT_TRUE(form.CloseRequested());
  form.SubmitImageFile(Shown(picture_));
  FinishRun();
  EXPECT_EQ(View().closes, 1);
}

INSTANTIATE_TEST_SUITE_P(SucceedsOrFails, CloseDuringRunTest, ::testing::Bool());

// A window destroyed during a run (the program told to end) waits for the run,
// so that both files are whole and new, and shows nothing of it afterwards.
TEST_F(RunTest, DestroyedDuringARunTheFilesAreWrittenWhole) {
  WriteBytes(Path("result.txt"), "earlier\r\n");
  TForm105 &form = OpenHeld();
  form.SubmitImageFile(Shown(picture_));
  form.Destroying();
  EXPECT_FALSE(work.Holding());
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
  EXPECT_NE(ReadBytes(Path("result.dxf")).find("EOF"), std::string::npos);
  EXPECT_GT(View().RunTasks(), 0);
  EXPECT_TRUE(View().memo.empty());
  EXPECT_EQ(View().closes, 0);
  EXPECT_TRUE(View().log.empty());
}

// The real thread: the engine holds the run until the test lets it go, and the
// window, pumping meanwhile, refuses a paste.
TEST_F(RunTest, TheRunWorksOnAThreadOfItsOwn) {
  const std::filesystem::path gate = Path("let the run go");
  SetScript(std::string(R"({"run": 0, "wait_until": ")") + ToUtf8(gate.generic_u16string()) +
            R"(", "lines": [{"text": "A-102", "box": [10, 10, 90, 10, 90, 30, 10, 30]}]})");
  // Also when a check below fails: the window's end waits for the run.
  struct LetGo {
    std::filesystem::path gate;
    ~LetGo() { WriteBytes(gate, ""); }
  } const letGo{gate};
  TForm105Environment environment = Environment();
  environment.background = nullptr;
  TForm105 &form = Open(environment);
  View().holdTasks = true;
  View().clipboard = FilledPicture(64, 64, 0xFF000000);
  form.SubmitImageFile(Shown(picture_));

  // The window's thread is free while the engine works.
  const std::string running = ToUtf8(Messages::RunningPipeline());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto pumpUntil = [&](const std::function<bool()> &done) {
    while (!done() && std::chrono::steady_clock::now() < deadline)
      if (View().WaitForTask(std::chrono::milliseconds(50)))
        View().RunTasks();
    return done();
  };
  ASSERT_TRUE(pumpUntil([&] { return View().MemoText().find(running) != std::string::npos; }))
      << View().MemoText();
  EXPECT_TRUE(form.Running());
  EXPECT_EQ(View().shown.width, 120);
  EXPECT_TRUE(form.KeyPressed(KeyV, {.ctrl = true}));
  EXPECT_EQ(View().beeps, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("result.txt")));

  WriteBytes(gate, "");
  ASSERT_TRUE(pumpUntil([&] { return !form.Running(); }));
  EXPECT_EQ(View().MemoText(), "1: A-102: (10,10),(90,10),(90,30),(10,30)");
  EXPECT_EQ(ReadBytes(Path("result.txt")), "1: A-102: (10,10),(90,10),(90,30),(10,30)\r\n");
  EXPECT_TRUE(View().Enabled(Control::Button2));
  EXPECT_TRUE(View().log.empty());
}

struct OutputButtonCase {
  Control button;
  const char *subfolder;
  const char *call; // %s: the program folder, with its trailing separator
};

class OutputButtonTest : public RunTest, public ::testing::WithParamInterface<OutputButtonCase> {};

TEST_P(OutputButtonTest, PassesTheFolderAndFileAsTheyAre) {
  TForm105Environment environment = Environment();
  environment.filesFolder /= std::filesystem::u8path(GetParam().subfolder);
  TForm105 &form = Open(environment);
  form.Clicked(GetParam().button);
  // No quotes, no check that the file exists.
  std::string call = GetParam().call;
  call.replace(call.find("%s"), 2, ToUtf8(FolderText(environment.filesFolder)));
  EXPECT_EQ(fileManager.calls, std::vector<std::string>{call});
  EXPECT_TRUE(View().log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputButtonTest,
    ::testing::Values(OutputButtonCase{Control::Button1, "", "item %s|result.dxf"},
                      OutputButtonCase{Control::Button4, "", "item %s|result.txt"},
                      OutputButtonCase{Control::Button5, "", "folder %s"},
                      OutputButtonCase{Control::Button1, "a b,c", "item %s|result.dxf"},
                      OutputButtonCase{Control::Button4, "a b,c", "item %s|result.txt"},
                      OutputButtonCase{Control::Button5, "a b,c", "folder %s"}));

} // namespace
