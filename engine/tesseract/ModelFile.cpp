/*
 * Streams a network's file byte by byte into a vector that the caller then owns.
 */
#include "ModelFile.h"

#include "ModelError.h"

#include <fstream>
#include <iterator>
#include <string>

namespace TesseractEngine {

std::vector<char> ReadModelFile(const std::filesystem::path &model, std::string_view what) {
  std::ifstream in(model, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A failed open sets failbit alone, which the first test catches.
  if ((!in.good() && !in.eof()) || bytes.empty()) {
    throw ModelError("Cannot read the " + std::string(what) + " " + model.string());
  }
  return bytes;
}

} // namespace TesseractEngine
