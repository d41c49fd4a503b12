// Where the engine's own files lie: beside the engine library, wherever the
// program puts it, not beside the program or in the current folder.
#pragma once

#include <filesystem>

namespace OneOcr {

// The folder of the library (or program) that holds this code.
std::filesystem::path EngineFolder();

} // namespace OneOcr
