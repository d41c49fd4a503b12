// The few things the window asks of the desktop that differ between systems.
// One implementation per system is chosen by the build.
#pragma once

#include <QString>

#include <memory>

// Shows files and folders in the system's file manager. It starts the file
// manager and returns at once; nothing is checked and nothing is reported.
class FileManager {
public:
  virtual ~FileManager() = default;
  // The file manager opens folder (with its trailing separator) with fileName
  // selected.
  virtual void ShowItem(const QString &folder, const QString &fileName) = 0;
  virtual void ShowFolder(const QString &folder) = 0;
};

std::unique_ptr<FileManager> SystemFileManager();

// Chooses the display platform before the application starts: on a Wayland
// desktop the window runs through X11, since Wayland lets no program place its
// own window. The user's own choice of platform is left alone.
void ChooseDisplayPlatform();
