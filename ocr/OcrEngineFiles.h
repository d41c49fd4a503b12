// The few things about the engine's files that differ between systems; one
// source per system is chosen by the build.
#pragma once

#include "OcrEngineChoice.h"

#include <filesystem>
#include <string>
#include <vector>

// The platform's engine library of that kind as the load failure names it.
std::string DefaultEngineLibraryName(OcrEngineKind kind);

// Where the platform's engine library of that kind is looked for, in order.
std::vector<std::filesystem::path> DefaultEngineLibraries(OcrEngineKind kind);

// Whether the system has a Snipping Tool whose engine can be used instead of ours.
bool SystemHasSnippingToolEngine();

// The Snipping Tool's engine library in the program folder; empty where the
// system has none.
std::filesystem::path SnippingToolEngineLibrary(const std::filesystem::path &programFolder);

// The model files our engine, loaded from engineLibrary, reads from its own
// folder: the networks and our line model, and on Windows Tesseract's models
// too (on Linux those come with the system's packages).
std::vector<std::filesystem::path>
BuiltinEngineModelFiles(const std::filesystem::path &engineLibrary);

// A file name as the engine's 8-bit text parameters take it.
std::string EngineFileNameBytes(const std::filesystem::path &file);
