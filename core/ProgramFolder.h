// Where the program keeps its files.
#pragma once

#include <filesystem>

// The folder of the running executable. result.txt, result.dxf, Screenshots,
// the settings file and ReadMe.txt live there.
std::filesystem::path ProgramFolder();

// The settings file: the executable's path with its extension replaced by
// ".ini" (Pelorix.ini beside Pelorix.exe, Pelorix.ini beside Pelorix).
std::filesystem::path SettingsFilePath();
