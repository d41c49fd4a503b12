// Shows the program's files in the system's file manager. The program uses the
// platform's; tests put a recording one in its place.
#pragma once

#include <memory>
#include <string_view>

class FileManager {
public:
  virtual ~FileManager() = default;
  // Opens folder (with its trailing separator) with fileName selected.
  virtual void ShowItem(std::u16string_view folder, std::u16string_view fileName) = 0;
  virtual void ShowFolder(std::u16string_view folder) = 0;
};

// Explorer on Windows, the desktop's file manager elsewhere
// (Platform::ShowInFileManager).
std::unique_ptr<FileManager> SystemFileManager();
