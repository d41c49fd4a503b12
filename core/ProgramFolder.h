#pragma once

#include <QString>

// The folder of the running executable, with its trailing path separator.
// result.txt, result.dxf, Screenshots, the settings file and ReadMe.txt live
// there.
QString ProgramFolder();

// The settings file: the executable's path with its extension replaced by
// ".ini" (Pelorix.ini beside Pelorix.exe, pelorix.ini beside pelorix).
QString SettingsFilePath();
