/*
 * Derives the program's folder and its .ini settings path from the executable's path.
 */
#include "ProgramFolder.h"

#include "Platform.h"

std::filesystem::path ProgramFolder() {
  return Platform::ExecutablePath().parent_path();
}

std::filesystem::path SettingsFilePath() {
  return std::filesystem::path(Platform::ExecutablePath()).replace_extension(".ini");
}
