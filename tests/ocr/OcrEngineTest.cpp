// The engine side of the binding against the scripted engine, without Qt.
#include "OcrEngine.h"
#include "Failure.h"
#include "Messages.h"
#include "OcrEngineFiles.h"
#include "PathText.h"
#include "Platform.h"
#include "ScriptedEngineFiles.h"

#include <gtest/gtest.h>

#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
constexpr bool x86 = true;
// As a host program might leave it: division by zero raising a fault.
void UnmaskDivisionByZero() {
  // Bit 0x200 of MXCSR masks division by zero; clearing it lets such a division trap.
  _mm_setcsr(_mm_getcsr() & ~0x200u);
}
#else
// Other processors have no such control words, so the checks on them are skipped there.
constexpr bool x86 = false;
void UnmaskDivisionByZero() {}
#endif

namespace {

using Events = std::vector<std::string>;

// What a recognition reports before any result. A failed or empty one must leave exactly this,
// with no "clear" after it.
const Events progressOnly = {"memo: OcrPipeline を作成中 ...", "events",
                             "memo: OcrPipeline を実行中 ...", "events"};

// Writes only the first and the last of the eight coordinates, enough to show a shifted or cut
// box. std::to_string gives six decimals, so 10.5 reads 10.500000.
std::string Describe(const OcrEngineLine &line) {
  std::string text = "line " + std::to_string(line.index) + " \"" + std::string(line.text) + "\"";
  if (line.box)
    text += " " + std::to_string(line.box->x1) + " " + std::to_string(line.box->y4);
  return text;
}

// Every callback of a recognition, in order.
struct Recorder {
  Events events;
  // The callbacks hold a pointer to this recorder, so it must stay in place until the recognition
  // ends. Texts are copied into the events, which then do not depend on the views passed in.
  OcrEngineCallbacks Callbacks() {
    return {[this](std::string_view line) { events.push_back("memo: " + std::string(line)); },
            [this] { events.push_back("events"); }, [this] { events.push_back("clear"); },
            [this](const OcrEngineLine &line) { events.push_back(Describe(line)); }};
  }
};

// Asks the scripted library for its own count of objects not yet released. The library is held in
// a local until the call returns, because the symbol's address is good only while it is loaded.
std::int64_t LiveObjects(const char *library) {
  const auto loaded = Platform::LoadDynamicLibrary(library);
  const auto count = reinterpret_cast<std::int64_t (*)()>(loaded->Symbol("ScriptedOcrLiveObjects"));
  return count();
}

// GoogleTest builds a new fixture for each test, so each starts with no events and the small
// picture below.
class OcrEngineTest : public ::testing::Test {
protected:
  // Recognises a 2 x 1 picture with the script, returning the echo.
  std::string Recognise(const std::string &script, const char *library = SCRIPTED_OCR,
                        OcrEngineKind kind = OcrEngineKind::SnippingTool) {
    // The script goes in as the model file, and its echo entry says where the engine writes what
    // it was given. The script argument is the inside of a JSON object, without braces. If the
    // recognition throws, the exception passes to the test and no echo is read.
    WriteFile(folder / "script.json",
              "{\"echo\": " + Quoted(folder / "echo.json") + ", " + script + "}");
    const OcrEngine engine(library, kind);
    engine.Recognise(image, folder / "script.json", "key-0123", recorder.Callbacks());
    return ReadFile(folder / "echo.json");
  }

  TestFolder folder;
  Recorder recorder;
  // Two pixels of four bytes, which makes the step of 8 in the image below.
  std::uint8_t pixels[8] = {1, 2, 3, 255, 4, 5, 6, 255};
  TOcrImage image{3, 2, 1, 0, 8, pixels};
};

TEST_F(OcrEngineTest, LinesArriveInOrderAndTheEngineSeesWhatItWasGiven) {
  // A known x87 word for the caller, so that the check after the call can tell whether it was put
  // back.
  const Platform::X87ControlWordScope callers(0x027F);
  UnmaskDivisionByZero();
  const std::string echo = Recognise(R"("run": 0, "lines": [
      {"text": "ABC 12", "box": [10.5, 1, 2, 3, 4, 5, 6, 45]},
      {"handle": 0, "text": "never"},
      {"text": "x", "content": 1},
      {"text": null},
      {"text": "no box", "box_code": 7},
      {"text": "", "box": [0, 0, 0, 0, 0, 0, 0, -2]}])");

  // Entries 1, 2 and 3 have no handle, a failing content call and a null text, and give no line.
  // The others keep their own index, so 4 follows 0. A failed box costs only the box, and an empty
  // text is still a line.
  Events expected = progressOnly;
  expected.insert(expected.end(), {"clear", "line 0 \"ABC 12\" 10.500000 45.000000",
                                   "line 4 \"no box\"", "line 5 \"\" 0.000000 -2.000000"});
  EXPECT_EQ(recorder.events, expected);

  EXPECT_EQ(EchoField(echo, "model"), Quoted(folder / "script.json"));
  EXPECT_EQ(EchoField(echo, "key"), "\"key-0123\"");
  EXPECT_EQ(EchoField(echo, "kind"), "3");
  EXPECT_EQ(EchoField(echo, "width"), "2");
  EXPECT_EQ(EchoField(echo, "step"), "8");
  EXPECT_EQ(EchoField(echo, "null"), "false");
  EXPECT_EQ(EchoField(echo, "max_lines"), "1000");
  if (x86) {
    // 0x133F during the engine's work (bit 6 is reserved and always reads as
    // 1), and the caller's word back after it.
    EXPECT_EQ(EchoField(echo, "x87"), std::to_string(0x133F | 0x40));
    EXPECT_EQ(Platform::X87ControlWord(), 0x027F);
    // The SSE exceptions stay masked for the rest of the process.
    EXPECT_EQ(std::stoul(EchoField(echo, "mxcsr")) & 0x1F80u, 0x1F80u);
    EXPECT_EQ(Platform::SseControlWord() & 0x1F80u, 0x1F80u);
  }
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR), 0);
}

// The count the engine reports decides, not the entries it holds. With no lines there is not even
// a "clear".
TEST_F(OcrEngineTest, ALineCountOfZeroIsARecognitionWithoutLines) {
  Recognise(R"("run": 0, "lines": [{"text": "hidden", "box": [0,0,0,0,0,0,0,0]}], "count": 0)");
  EXPECT_EQ(recorder.events, progressOnly);
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR), 0);
}

TEST_F(OcrEngineTest, NeverMoreLinesThanAskedFor) {
  std::string lines;
  for (int i = 0; i < 1001; ++i)
    lines += std::string(i ? "," : "") + R"({"text": "t", "box": [0,0,1,0,1,1,0,1]})";
  Recognise(R"("run": 0, "count": 1001, "lines": [)" + lines + "]");
  EXPECT_EQ(recorder.events.size(), progressOnly.size() + 1 + 1000);
  EXPECT_EQ(recorder.events.back(), "line 999 \"t\" 0.000000 1.000000");
}

// The run value is pasted into the script as JSON, so a number stands bare and "throw" carries its
// own quotes. The code is the text expected in the message.
struct FailedRun {
  const char *run;
  const char *code;
};

class OcrEngineFailureTest : public OcrEngineTest,
                             public ::testing::WithParamInterface<FailedRun> {};

TEST_P(OcrEngineFailureTest, AFailedRecognitionIsAFailureAfterCleanUp) {
  const Platform::X87ControlWordScope callers(0x027F);
  try {
    Recognise(std::string("\"run\": ") + GetParam().run +
              R"(, "lines": [{"text": "A", "box": [0,0,1,0,1,1,0,1]}])");
    FAIL() << "no failure";
  } catch (const Failure &failure) {
    const std::string message = failure.what();
    // The closing bracket ends the code, so 5 would not be found in a longer number such as 57.
    EXPECT_NE(message.find(std::string("コード ") + GetParam().code + ")"), std::string::npos)
        << message;
    // The message must name the model file and the ModelKey setting, but not the key's value.
    EXPECT_NE(message.find((folder / "script.json").string()), std::string::npos) << message;
    EXPECT_NE(message.find("ModelKey"), std::string::npos) << message;
    EXPECT_EQ(message.find("key-0123"), std::string::npos) << "the key must never be shown";
  }
  // The script does hold a line, but after a failed run neither it nor a "clear" may be reported.
  EXPECT_EQ(recorder.events, progressOnly);
  if (x86) {
    EXPECT_EQ(Platform::X87ControlWord(), 0x027F);
  }
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR), 0);
}

// An exception inside the engine has no code of its own and is reported as -1.
INSTANTIATE_TEST_SUITE_P(Codes, OcrEngineFailureTest,
                         ::testing::Values(FailedRun{"5", "5"}, FailedRun{"-3", "-3"},
                                           FailedRun{"\"throw\"", "-1"}));

// Our engine's failure names its own files: the first model file that is
// missing from the folder beside the library it was loaded from, else that
// folder; a picture it refuses is no fault of its models.
TEST_F(OcrEngineTest, OurEnginesFailureNamesItsModelFiles) {
  // A copy of the library in the test's own folder, so that the test decides which model files are
  // found for it.
  const std::filesystem::path library =
      folder / "engine" / std::filesystem::path(SCRIPTED_OCR).filename();
  std::filesystem::create_directories(library.parent_path());
  std::filesystem::copy_file(SCRIPTED_OCR, library);
  const std::vector<std::filesystem::path> models = BuiltinEngineModelFiles(library);
  // With three or more files, models[1] is neither the first nor the last, so naming it takes a
  // real search.
  ASSERT_GE(models.size(), 3u);
  std::filesystem::create_directories(models.front().parent_path());
  for (const std::filesystem::path &model : models)
    if (model != models[1])
      WriteFile(model, "model");

  // Runs the engine with the given code and returns the failure's message. FAIL() returns without
  // a value and cannot stand in a function that gives a string, hence ADD_FAILURE and an empty
  // result.
  const auto failure = [&](const char *run) -> std::string {
    try {
      Recognise(std::string("\"run\": ") + run, library.string().c_str(), OcrEngineKind::Builtin);
    } catch (const Failure &error) {
      const std::string message = error.what();
      // ModelKey has no part in our engine's failures, so the message must not send the user
      // there.
      EXPECT_EQ(message.find("ModelKey"), std::string::npos) << message;
      return message;
    }
    ADD_FAILURE() << "no failure";
    return {};
  };
  // The order matters: the missing file is named first, then it is written, and from there on the
  // message can name only the folder.
  EXPECT_EQ(failure("3"), ToUtf8(Messages::BuiltinModelMissing(3, FullPathText(models[1]))));
  WriteFile(models[1], "model");
  EXPECT_EQ(failure("4"),
            ToUtf8(Messages::BuiltinModelsUnusable(4, FullPathText(models.front().parent_path()))));
  EXPECT_EQ(failure("1"), ToUtf8(Messages::BuiltinPictureRefused(1)));
}

// missing.json is never written, so the pipeline cannot be made. With EndsTheCall this comes out
// as EngineUnavailable, before the second progress message.
TEST_F(OcrEngineTest, APipelineThatCannotBeCreatedEndsTheCallWhenAskedTo) {
  const OcrEngine engine(SCRIPTED_OCR, OcrEngineKind::SnippingTool);
  try {
    engine.Recognise(image, folder / "missing.json", "key-0123", recorder.Callbacks(),
                     MissingPipeline::EndsTheCall);
    FAIL() << "no failure";
  } catch (const EngineUnavailable &unavailable) {
    const std::string why = ToUtf8(unavailable.Why());
    EXPECT_NE(why.find("CreateOcrPipeline のコード 2)"), std::string::npos) << why;
    EXPECT_NE(why.find((folder / "missing.json").string()), std::string::npos) << why;
    EXPECT_EQ(why.find("key-0123"), std::string::npos) << "the key must never be shown";
  }
  // The run was never asked for.
  EXPECT_EQ(recorder.events, (Events{"memo: OcrPipeline を作成中 ...", "events"}));
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR), 0);
}

// The same missing model without EndsTheCall: both progress messages appear and the call ends in a
// Failure.
TEST_F(OcrEngineTest, AModelThatCannotBeReadFailsTheRecognition) {
  const OcrEngine engine(SCRIPTED_OCR);
  EXPECT_THROW(engine.Recognise(image, folder / "missing.json", "", recorder.Callbacks()), Failure);
  EXPECT_EQ(recorder.events, progressOnly);
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR), 0);
}

// An echo exists at all only because the engine was called: the binding passes the empty picture
// on instead of refusing it.
TEST_F(OcrEngineTest, ANullPictureReachesTheEngineAsSuch) {
  image = TOcrImage{3, 0, 0, 0, 0, nullptr};
  const std::string echo = Recognise(R"("run": 0, "lines": [])");
  EXPECT_EQ(EchoField(echo, "width"), "0");
  EXPECT_EQ(EchoField(echo, "height"), "0");
  EXPECT_EQ(EchoField(echo, "step"), "0");
  EXPECT_EQ(EchoField(echo, "null"), "true");
}

TEST_F(OcrEngineTest, AnEngineWithoutReleaseEntryPointsStillWorks) {
  // This library releases nothing, so objects left by earlier recognitions in the process may
  // still count. Only the difference is checked.
  const std::int64_t before = LiveObjects(SCRIPTED_OCR_NORELEASE);
  Recognise(R"("run": 0, "lines": [{"text": "A", "box": [0,0,1,0,1,1,0,1]}])",
            SCRIPTED_OCR_NORELEASE);
  EXPECT_EQ(recorder.events.back(), "line 0 \"A\" 0.000000 1.000000");
  // Nothing was released: init options, pipeline, process options and result.
  EXPECT_EQ(LiveObjects(SCRIPTED_OCR_NORELEASE) - before, 4);
}

TEST(OcrEngineLoad, AMissingLibraryIsNamedInTheFailure) {
  try {
    OcrEngine engine(NO_SUCH_LIBRARY);
    FAIL() << "loaded";
  } catch (const EngineUnavailable &unavailable) {
    // what() is the fixed English sentence, while Why() below is the Japanese text for the user.
    EXPECT_EQ(unavailable.what(), std::string("Failed to load ") + NO_SUCH_LIBRARY + ".");
    // The notice of a fallback gives the system's reason too.
    const std::string why = ToUtf8(unavailable.Why());
    const std::string named = std::string(NO_SUCH_LIBRARY) + " を読み込めません。";
    EXPECT_EQ(why.substr(0, named.size()), named);
    EXPECT_GT(why.size(), named.size()) << "no reason given";
  }
}

TEST(OcrEngineLoad, AMissingEntryPointIsNamedInsteadOfCalled) {
  // A system library that loads everywhere and exports none of the engine's names.
  try {
    // The constructor itself must throw: a missing name is found on loading, before any
    // recognition is asked for.
    OcrEngine engine(LIBRARY_WITHOUT_ENGINE);
    FAIL() << "no failure";
  } catch (const EngineUnavailable &failure) {
    EXPECT_EQ(failure.what(),
              std::string(LIBRARY_WITHOUT_ENGINE) + " に CreateOcrInitOptions がありません。");
  }
}

} // namespace
