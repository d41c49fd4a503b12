#include "ProgramFolder.h"

#include "Platform.h"

ProgramFiles LocateProgramFiles(const std::filesystem::path &executable, bool folderWritable,
                                const std::filesystem::path &userDataFolder,
                                const std::filesystem::path &userConfigFolder) {
  const std::filesystem::path programFolder = executable.parent_path();
  const std::filesystem::path settingsName =
      std::filesystem::path(executable.filename()).replace_extension(".ini");
  if (folderWritable)
    return {programFolder, programFolder, programFolder / settingsName,
            programFolder / "ReadMe.txt"};
  return {programFolder, userDataFolder, userConfigFolder / settingsName,
          userConfigFolder / "ReadMe.txt"};
}

ProgramFiles ThisProgramsFiles() {
  const std::filesystem::path executable = Platform::ExecutablePath();
  ProgramFiles files =
      LocateProgramFiles(executable, Platform::CanWriteInFolder(executable.parent_path()),
                         Platform::UserDataFolder(), Platform::UserConfigFolder());
  // The user's folders may not exist yet. Whether they can be made is not
  // looked at here: the first file written there says why it cannot be.
  std::error_code ignored;
  std::filesystem::create_directories(files.filesFolder, ignored);
  std::filesystem::create_directories(files.settingsFile.parent_path(), ignored);
  return files;
}
