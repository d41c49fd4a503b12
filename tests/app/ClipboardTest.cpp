// Clipboard capture: the snapshot, the memo line, Edit1, the question, the
// PASTE button following the clipboard, and the snapshot names.
#include "Form105Fixture.h"

#include "PictureFile.h"
#include "Text.h"

namespace {

// Along row 45 the colour differs in every column, so a picture saved mirrored or shifted sideways
// would not compare equal. The cast loses nothing, as x stays below 160.
Picture Snip() {
  Picture picture = FilledPicture(160, 90, 0xFF203040);
  for (int x = 0; x < 160; ++x)
    picture.At(x, 45) = Argb(255, 255, static_cast<std::uint8_t>(x), 0);
  return picture;
}

class ClipboardTest : public Form105Test {
protected:
  // Reads the folder anew at each call, so a test sees the files as they are at that moment.
  std::vector<std::string> Snapshots() const { return FilesIn(Path("Screenshots")); }
};

TEST_F(ClipboardTest, TextOnlyOnTheClipboard) {
  TForm105 &form = Open();
  View().SetText(Control::Edit1, u"earlier.png");
  // Copied after the form is open, so whatever the memo shows from the start counts as the state
  // to keep.
  const std::vector<std::u16string> memo = View().memo;
  // The key counts as handled even though there is no picture to capture.
  EXPECT_TRUE(form.KeyPressed(KeyV, {.ctrl = true}));
  EXPECT_EQ(View().log, std::vector<std::string>{
                            "notice: 画像がありません。Snipping Toolで切り取ってください。"});
  // The folder is made before the clipboard is looked at.
  EXPECT_TRUE(std::filesystem::is_directory(Path("Screenshots")));
  EXPECT_TRUE(Snapshots().empty());
  EXPECT_EQ(View().Text8(Control::Edit1), "earlier.png");
  EXPECT_EQ(View().memo, memo);
}

// The parameter is the user's answer to the question. The picture is saved and its path shown
// whichever answer is given; only what follows the question differs.
class AnsweredTest : public ClipboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnsweredTest, APictureIsSavedAndOfferedForRecognition) {
  const bool yes = GetParam();
  TForm105 &form = Open();
  View().answer = yes;
  View().clipboard = Snip();
  // The clock may move to the next second during the capture, so the times on both sides are kept
  // and a name made from either is accepted.
  const Platform::LocalDateTime before = Platform::LocalNow();
  EXPECT_TRUE(form.KeyPressed(KeyV, {.ctrl = true}));
  const Platform::LocalDateTime after = Platform::LocalNow();

  const std::vector<std::string> snapshots = Snapshots();
  // An assertion that ends the test, because the first element is read below.
  ASSERT_EQ(snapshots.size(), 1u);
  const auto nameAt = [](const Platform::LocalDateTime &time) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d.png", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return std::string(name);
  };
  EXPECT_TRUE(snapshots[0] == nameAt(before) || snapshots[0] == nameAt(after)) << snapshots[0];
  const std::filesystem::path path = Path("Screenshots") / snapshots[0];
  const Picture saved = LoadPictureFile(path, PictureFormat::Png);
  // PNG is lossless, so the pixels must match exactly, including the row that varies.
  EXPECT_EQ(saved.pixels, Snip().pixels);
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  EXPECT_EQ(View().Text8(Control::Edit3), "0.8");
  // The whole log is compared, which also shows that no notice or error came up.
  EXPECT_EQ(View().log, std::vector<std::string>{"question: OCR を実行しますか？"});

  if (yes) {
    EXPECT_TRUE(std::filesystem::exists(Path("result.txt")));
    EXPECT_TRUE(StartsWith(View().MemoText(), "1: ABC 12:"));
    EXPECT_EQ(View().shown.width, 160);
  } else {
    // The save line goes below the help text; nothing is recognised.
    EXPECT_TRUE(StartsWith(View().MemoText(), "■使い方"));
    EXPECT_EQ(ToUtf8(View().memo.back()), "保存完了: " + Shown8(path));
    EXPECT_FALSE(std::filesystem::exists(Path("result.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(YesOrNo, AnsweredTest, ::testing::Bool());

TEST_F(ClipboardTest, ThePasteButtonCaptures) {
  TForm105 &form = Open();
  View().clipboard = Snip();
  // The button's state is brought up to date in Idle, so it has to run before the button can be
  // expected to be enabled.
  form.Idle();
  ASSERT_TRUE(View().Enabled(Control::Button6));
  form.Clicked(Control::Button6);
  EXPECT_EQ(Snapshots().size(), 1u);
  EXPECT_EQ(View().log, std::vector<std::string>{"question: OCR を実行しますか？"});
}

// Goes through empty, filled and empty again, to show that the button is also switched off. Each
// change needs its own Idle call before the state is checked.
TEST_F(ClipboardTest, ThePasteButtonFollowsTheClipboard) {
  TForm105 &form = Open();
  form.Idle();
  EXPECT_FALSE(View().Enabled(Control::Button6));
  View().clipboard = Snip();
  form.Idle();
  EXPECT_TRUE(View().Enabled(Control::Button6));
  View().clipboard.reset();
  form.Idle();
  EXPECT_FALSE(View().Enabled(Control::Button6));
}

TEST_F(ClipboardTest, ASnapshotThatCannotBeWritten) {
  // A file where the Screenshots folder should be: the folder cannot be made,
  // and the save fails.
  WriteBytes(Path("Screenshots"), "");
  TForm105 &form = Open();
  View().clipboard = Snip();
  View().SetText(Control::Edit1, u"earlier.png");
  const std::vector<std::u16string> memo = View().memo;
  EXPECT_TRUE(form.KeyPressed(KeyV, {.ctrl = true}));
  // Ends the test when the log is empty, since its first entry is read next.
  ASSERT_EQ(View().log.size(), 1u);
  EXPECT_TRUE(StartsWith(View().log[0], "error: ファイル \"")) << View().log[0];
  EXPECT_NE(View().log[0].find("Screenshots"), std::string::npos);
  EXPECT_EQ(View().Text8(Control::Edit1), "earlier.png");
  EXPECT_EQ(View().memo, memo);
}

// The clipboard does hold a picture here, but reading it fails. That has to give an error of its
// own, not the notice for a missing picture, and must leave no file behind.
TEST_F(ClipboardTest, AClipboardThatCannotBeRead) {
  TForm105 &form = Open();
  View().clipboard = Snip();
  View().clipboardUnreadable = true;
  View().SetText(Control::Edit1, u"earlier.png");
  form.Clicked(Control::Button6);
  EXPECT_EQ(View().log, std::vector<std::string>{"error: クリップボードの画像を読み込めません。"});
  EXPECT_TRUE(Snapshots().empty());
  EXPECT_EQ(View().Text8(Control::Edit1), "earlier.png");
}

// The files in existing are created before the name is asked for; expected is the file name alone,
// without its folder.
struct SnapshotNameCase {
  const char *name;
  std::vector<std::string> existing;
  const char *expected;
};

class SnapshotNameTest : public ClipboardTest,
                         public ::testing::WithParamInterface<SnapshotNameCase> {};

// Mended: a second capture within the same second gets a name of its own
// instead of replacing the first picture.
TEST_P(SnapshotNameTest, NamedAfterTheSecond) {
  const std::filesystem::path folder = Path("Screenshots");
  std::filesystem::create_directories(folder);
  for (const std::string &file : GetParam().existing)
    WriteBytes(folder / file, "");
  // A fixed time makes the names predictable, and its single-digit month, day, minute and second
  // show the padding with zeros: 3 becomes 03.
  const Platform::LocalDateTime now{2026, 3, 9, 14, 5, 9};
  // Only a path is asked for. With the plain name and the one ending in _2 both taken, the answer
  // ends in _3.
  EXPECT_EQ(SnapshotPathAt(Folder(), now), folder / GetParam().expected);
}

// The last argument names each test after its case, so a failure shows which case it was.
INSTANTIATE_TEST_SUITE_P(
    Names, SnapshotNameTest,
    ::testing::Values(
        SnapshotNameCase{"FirstOfItsSecond", {}, "20260309_140509.png"},
        SnapshotNameCase{"SecondInTheSameSecond", {"20260309_140509.png"}, "20260309_140509_2.png"},
        SnapshotNameCase{"ThirdInTheSameSecond",
                         {"20260309_140509.png", "20260309_140509_2.png"},
                         "20260309_140509_3.png"},
        SnapshotNameCase{
            "AnEarlierSecondDoesNotCount", {"20260309_140508.png"}, "20260309_140509.png"}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(ClipboardTest, TwoCapturesKeepBothPictures) {
  TForm105 &form = Open();
  View().clipboard = Snip();
  form.PasteAndSaveFromClipboard(form.SnapshotPath());
  View().clipboard = FilledPicture(160, 90, 0xFF00FF00);
  // The path is asked for again after the first picture has been saved, so a capture in the same
  // second finds that name taken and gets another.
  form.PasteAndSaveFromClipboard(form.SnapshotPath());
  // Whether or not both fell within one second, neither replaced the other.
  EXPECT_EQ(Snapshots().size(), 2u);
}

} // namespace
