// Messages the user reads, and the paths they name.
#include "Messages.h"

#include "Failure.h"
#include "PathText.h"
#include "TestFiles.h"
#include "TextList.h"

#include <gtest/gtest.h>

namespace {

// The current folder for a scope.
class CurrentFolder {
public:
  explicit CurrentFolder(const std::filesystem::path &folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolder(const CurrentFolder &) = delete;
  CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
  std::filesystem::path saved_;
};

// Each save once built this message itself, one of them with the path as
// given; now every one names the full path, whatever the caller passed.
TEST(Messages, AFileThatCannotBeCreatedIsNamedByItsFullPath) {
  TestFolder folder;
  std::filesystem::create_directory(folder / "sub");
  const CurrentFolder current(folder / "sub");
  const std::filesystem::path relative = std::filesystem::path("..") / "missing" / "result.txt";
  try {
    SaveTextList({u"x"}, relative);
    FAIL() << "saved";
  } catch (const Failure &failure) {
    const std::u16string full =
        PathText(std::filesystem::canonical(folder.Path()) / "missing" / "result.txt");
    EXPECT_EQ(ToUtf16(failure.what()),
              Messages::CannotCreateFile(full, ToUtf16(MissingFolderReason())));
    EXPECT_EQ(ToUtf16(failure.what()).substr(0, 6), u"ファイル \"");
  }
}

TEST(Messages, PathTextUsesTheSystemsSeparator) {
  const auto separator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
  EXPECT_EQ(PathText(std::filesystem::path("a/b")), std::u16string(u"a") + separator + u"b");
  EXPECT_EQ(FolderText(std::filesystem::path("a")), std::u16string(u"a") + separator);
  EXPECT_EQ(TextPath(u"配管/図.png").filename(), TextPath(u"図.png"));
}

// The status line's two texts, which users and their scripts read.
TEST(Messages, StatusTexts) {
  EXPECT_EQ(Messages::BadLinesStatus(u"3, 7"), u"CAD 上に表示できない文字が含まれている行= 3, 7");
  EXPECT_EQ(Messages::NoBadLinesStatus(),
            u"CAD 上に表示できない文字が含まれている行はありません．");
}

} // namespace
