#pragma once

#include <stdexcept>

namespace TesseractEngine {

// A model the engine needs could not be loaded.
class ModelError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace TesseractEngine
