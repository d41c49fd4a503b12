// The ways a picture reaches the run: the window's shortcut, keys in the memo,
// clicks on the window, drops and the file dialog.
#include "Form105Fixture.h"

#include "PictureFile.h"
#include "Text.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFFFF;
const std::string NoPicture = "notice: 画像がありません。Snipping Toolで切り取ってください。";

class IntakeTest : public Form105Test {};

// Ctrl+V is the window's shortcut whatever has the focus; it takes the key
// only with Ctrl alone held, and then starts a capture (here it ends at the
// no-picture notice, which shows that it started).
struct ShortcutCase {
  const char *name;
  ShiftState shift;
  int key;
  bool taken;
};

class ShortcutTest : public IntakeTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTest, CtrlVAloneIsTheShortcut) {
  TForm105 &form = Open();
  EXPECT_EQ(form.KeyPressed(GetParam().key, GetParam().shift), GetParam().taken);
  EXPECT_EQ(View().log,
            GetParam().taken ? std::vector<std::string>{NoPicture} : std::vector<std::string>{});
  // The folder is made before the clipboard is looked at.
  EXPECT_EQ(std::filesystem::is_directory(Path("Screenshots")), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTest,
    ::testing::Values(ShortcutCase{"CtrlV", {.ctrl = true}, KeyV, true},
                      ShortcutCase{"CtrlShiftV", {.ctrl = true, .shift = true}, KeyV, false},
                      ShortcutCase{"CtrlAltV", {.ctrl = true, .alt = true}, KeyV, false},
                      ShortcutCase{"AltGrV", {.ctrl = true, .altGr = true}, KeyV, false},
                      ShortcutCase{"PlainV", {}, KeyV, false},
                      ShortcutCase{"CtrlC", {.ctrl = true}, 0x43, false}),
    [](const auto &test) { return std::string(test.param.name); });

// A key that the shortcut let through reaches the memo: with Ctrl (or AltGr)
// and V, the "memo" notice, then a capture.
struct MemoKeyCase {
  const char *name;
  ShiftState shift;
  bool inMemo; // else in Edit1, which has no key handler
  std::vector<std::string> messages;
};

class MemoKeyTest : public IntakeTest, public ::testing::WithParamInterface<MemoKeyCase> {};

TEST_P(MemoKeyTest, KeysWithV) {
  TForm105 &form = Open();
  // As a front-end delivers a key: the window's shortcut first.
  if (!form.KeyPressed(KeyV, GetParam().shift) && GetParam().inMemo)
    form.MemoKeyPressed(KeyV, GetParam().shift);
  EXPECT_EQ(View().log, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MemoKeyTest,
    ::testing::Values(
        MemoKeyCase{"CtrlShiftVInTheMemo",
                    {.ctrl = true, .shift = true},
                    true,
                    {"notice: memo", NoPicture}},
        MemoKeyCase{
            "CtrlAltVInTheMemo", {.ctrl = true, .alt = true}, true, {"notice: memo", NoPicture}},
        MemoKeyCase{"AltGrVInTheMemo", {.altGr = true}, true, {"notice: memo", NoPicture}},
        MemoKeyCase{"PlainCtrlVInTheMemo", {.ctrl = true}, true, {NoPicture}},
        MemoKeyCase{"ShiftVInTheMemo", {.shift = true}, true, {}},
        MemoKeyCase{"CtrlShiftVInEdit1", {.ctrl = true, .shift = true}, false, {}}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(IntakeTest, AClickOnTheWindowSurfaceCaptures) {
  TForm105 &form = Open();
  form.SurfaceClicked();
  EXPECT_EQ(View().log, std::vector<std::string>{NoPicture});
}

TEST_F(IntakeTest, ADroppedPngInMixedCaseStartsARun) {
  const std::filesystem::path path = WritePicture("scan.Png", 120, 80, White);
  TForm105 &form = Open();
  ASSERT_TRUE(View().acceptsDrops);
  form.FilesDropped({Shown(path)});
  EXPECT_TRUE(std::filesystem::exists(Path("result.txt")));
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  EXPECT_TRUE(StartsWith(View().MemoText(), "1: ABC 12:"));
  EXPECT_EQ(View().shown.width, 120);
  EXPECT_TRUE(View().log.empty());
}

class OtherDropTest : public IntakeTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(OtherDropTest, StartsNoRun) {
  const std::string name = GetParam();
  const std::filesystem::path path = Path(name);
  if (name.ends_with(".d"))
    std::filesystem::create_directories(path);
  else
    WritePicture(name, 10, 10, White);
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(WritePicture("earlier.png", 50, 50, 0xFF0000FF)));
  ASSERT_EQ(View().shown.width, 50);

  form.FilesDropped({Shown(path)});
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  EXPECT_TRUE(View().memo.empty());
  EXPECT_TRUE(View().shown.Empty());
  EXPECT_TRUE(View().log.empty());
  // Only the earlier picture's run wrote anything.
  EXPECT_TRUE(StartsWith(ReadBytes(Path("result.txt")), "1: ABC 12"));
  EXPECT_EQ(form.ImageWidth(), 50);
}

INSTANTIATE_TEST_SUITE_P(Files, OtherDropTest, ::testing::Values("photo.jpg", "pictures.png.d"));

TEST_F(IntakeTest, OfThreeDroppedFilesTheFirstIsUsed) {
  const std::filesystem::path first = WritePicture("b.png", 30, 20, White);
  const std::filesystem::path second = WritePicture("a.png", 60, 40, White);
  const std::filesystem::path third = WritePicture("c.png", 90, 60, White);
  TForm105 &form = Open();
  form.FilesDropped({Shown(first), Shown(second), Shown(third)});
  EXPECT_EQ(View().Text(Control::Edit1), Shown(first));
  EXPECT_EQ(View().shown.width, 30);
}

TEST_F(IntakeTest, ADropWithoutFilesDoesNothing) {
  TForm105 &form = Open();
  const std::vector<std::u16string> memo = View().memo;
  form.FilesDropped({});
  EXPECT_EQ(View().memo, memo);
  EXPECT_TRUE(View().log.empty());
}

// Mended: a dropped path is used whole, not cut to its first 254 characters
// (a cut path names another file, or none).
TEST_F(IntakeTest, ALongDroppedPathIsUsedWhole) {
  std::filesystem::path folder = Folder();
  while (folder.native().size() < 300)
    folder /= "a_rather_long_folder_name";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "scan.png";
  WriteBytes(path, EncodePng(FilledPicture(40, 30, White)));
  TForm105 &form = Open();
  form.FilesDropped({Shown(path)});
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  EXPECT_EQ(View().shown.width, 40);
  EXPECT_TRUE(View().log.empty());
}

TEST_F(IntakeTest, AJapaneseFileNameIsRecognised) {
  const std::filesystem::path path = WritePicture("図面 スキャン.png", 64, 48, White);
  TForm105 &form = Open();
  form.FilesDropped({Shown(path)});
  EXPECT_TRUE(View().log.empty()) << View().log[0];
  EXPECT_EQ(View().shown.width, 64);
}

struct DialogCase {
  const char *name;
  const char *file;
  bool exists;
};

class DialogTest : public IntakeTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTest, TheChosenFileIsRecognised) {
  const std::filesystem::path path =
      GetParam().exists ? WritePicture(GetParam().file, 64, 48, White) : Path(GetParam().file);
  TForm105 &form = Open();
  View().chosenFile = Shown(path);
  form.Clicked(Control::Button2);
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  if (GetParam().exists) {
    EXPECT_TRUE(std::filesystem::exists(Path("result.txt")));
    EXPECT_TRUE(View().log.empty());
  } else {
    // The run's own failure: the loader's message in the error box.
    ASSERT_EQ(View().log.size(), 1u);
    EXPECT_TRUE(StartsWith(View().log[0], "error: 画像ファイル")) << View().log[0];
    EXPECT_TRUE(View().Enabled(Control::Button2));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DialogTest,
                         ::testing::Values(DialogCase{"ExistingPicture", "chosen.png", true},
                                           DialogCase{"TypedNameOfAMissingFile", "missing.PNG",
                                                      false}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(IntakeTest, CancellingTheDialogChangesNothing) {
  const std::filesystem::path path = WritePicture("first.png", 64, 48, White);
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(path));
  const std::vector<std::u16string> memo = View().memo;
  ASSERT_FALSE(memo.empty());
  View().chosenFile.reset();
  form.Clicked(Control::Button2);
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  EXPECT_EQ(View().memo, memo);
  EXPECT_EQ(View().shown.width, 64);
}

} // namespace
