/*
 * Passes each request unchanged to the Platform functions; the object handed out holds no state,
 * and the caller owns it.
 */
#include "FileManager.h"

#include "Platform.h"

namespace {

class SystemFiles final : public FileManager {
public:
  void ShowItem(std::u16string_view folder, std::u16string_view fileName) override {
    Platform::ShowInFileManager(folder, fileName);
  }
  void ShowFolder(std::u16string_view folder) override { Platform::OpenInFileManager(folder); }
};

} // namespace

std::unique_ptr<FileManager> SystemFileManager() {
  return std::make_unique<SystemFiles>();
}
