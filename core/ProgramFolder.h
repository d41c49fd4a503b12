// Where the program keeps its files. One rule tells a portable program from an
// installed one: a program whose folder it may write in (a build folder, an
// unzipped Windows folder) keeps everything beside itself; an installed one
// (in /usr/bin or Program Files) keeps the results and snapshots in the user's
// data folder, and its settings file and ReadMe.txt in the user's settings
// folder (Platform::UserDataFolder, Platform::UserConfigFolder).
#pragma once

#include <filesystem>

struct ProgramFiles {
  // The executable's folder; the engine's files lie there.
  std::filesystem::path programFolder;
  // result.txt, result.dxf and Screenshots; what the folder button shows.
  std::filesystem::path filesFolder;
  // Named after the executable: Pelorix.ini for Pelorix.exe or Pelorix.
  std::filesystem::path settingsFile;
  std::filesystem::path readMeFile;
};

// The rule itself, for an executable whose folder is writable or not.
ProgramFiles LocateProgramFiles(const std::filesystem::path &executable, bool folderWritable,
                                const std::filesystem::path &userDataFolder,
                                const std::filesystem::path &userConfigFolder);

// The files of the running program.
ProgramFiles ThisProgramsFiles();
