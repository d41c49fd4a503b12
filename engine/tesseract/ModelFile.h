// A network's file read whole into memory.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace TesseractEngine {

// The bytes of the model file, read by us rather than by OpenCV, which opens
// 8-bit names: on Windows those cannot name every folder. Throws ModelError
// naming the model (`what`) when the file cannot be read or is empty.
std::vector<char> ReadModelFile(const std::filesystem::path &model, std::string_view what);

} // namespace TesseractEngine
