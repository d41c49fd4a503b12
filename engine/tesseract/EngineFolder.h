// Where the engine's own files lie: beside the engine library, wherever the
// program puts it, not beside the program or in the current folder. One source
// per system is chosen by the build.
#pragma once

#include <filesystem>
#include <string>

namespace TesseractEngine {

// The folder of the library (or program) that holds this code.
std::filesystem::path EngineFolder();

// The folder of the detector's and the direction classifier's networks.
std::filesystem::path NetworkFolder();

// Tesseract's models when the caller names no folder of its own, as Tesseract
// takes a folder name; empty for Tesseract's own folder.
std::string DefaultDataFolder();

// Our line model's folder, as Tesseract takes a folder name: beside the networks.
std::string LineModelFolder();

// A folder's name as Tesseract takes it (on Windows 8-bit text in the ANSI
// code page, or the short name where the code page cannot hold the name), and
// back: the folder such a name names, to look into.
std::string TesseractFolderName(const std::filesystem::path &folder);
std::filesystem::path FolderOfTesseractName(const std::string &name);

} // namespace TesseractEngine
