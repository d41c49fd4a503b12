// A failure that ends the current command. what() is the message shown to the
// user, in UTF-8; every handler of the window reports it in one place.
#pragma once

#include "Text.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

class Failure : public std::runtime_error {
public:
  explicit Failure(const std::string &utf8) : std::runtime_error(utf8) {}
  explicit Failure(std::u16string_view message) : std::runtime_error(ToUtf8(message)) {}
};

// The user-facing text of a failure that ended a command: what() of a standard
// exception, or a general message for anything else.
std::u16string FailureText(const std::exception_ptr &failure);
