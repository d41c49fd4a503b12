/*
 * Shows items and folders through Explorer, handing Qt's strings to Platform as UTF-16 views
 * instead of copying them here.
 */
#include "Desktop.h"

#include "Platform.h"

namespace {

std::u16string_view Utf16(const QString &text) {
  // The view borrows the string's own buffer, so it must not outlive text.
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

class Explorer final : public FileManager {
public:
  void ShowItem(const QString &folder, const QString &fileName) override {
    Platform::StartExplorer(Platform::ExplorerSelectParameters(Utf16(folder), Utf16(fileName)));
  }
  void ShowFolder(const QString &folder) override { Platform::StartExplorer(Utf16(folder)); }
};

} // namespace

std::unique_ptr<FileManager> SystemFileManager() {
  return std::make_unique<Explorer>();
}

void ChooseDisplayPlatform() {}
