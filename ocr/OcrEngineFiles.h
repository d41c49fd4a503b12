// The few things about the engine's files that differ between systems; one
// source per system is chosen by the build.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The platform's engine library as the load failure names it.
std::string DefaultEngineLibraryName();

// Where the platform's engine library is looked for, in order.
std::vector<std::filesystem::path> DefaultEngineLibraries();

// A file name as the engine's 8-bit text parameters take it.
std::string EngineFileNameBytes(const std::filesystem::path &file);
