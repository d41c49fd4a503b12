#include "Desktop.h"

#include <windows.h>

#include <shellapi.h>

namespace {

void StartExplorer(const QString &parameters) {
  // Explorer is an outside program: its result is not looked at.
  ShellExecuteW(nullptr, L"open", L"explorer.exe",
                reinterpret_cast<const wchar_t *>(parameters.utf16()), nullptr, SW_SHOWNORMAL);
}

class Explorer final : public FileManager {
public:
  void ShowItem(const QString &folder, const QString &fileName) override {
    // No quotes, even when the folder holds blanks or commas.
    StartExplorer(QStringLiteral("/select,") + folder + fileName);
  }
  void ShowFolder(const QString &folder) override { StartExplorer(folder); }
};

} // namespace

std::unique_ptr<FileManager> SystemFileManager() {
  return std::make_unique<Explorer>();
}

void ChooseDisplayPlatform() {}
