// A failure that ends the current command; what() is the message shown to the
// user, in UTF-8.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

class Failure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace Platform
