// The text the error box shows for a failure that ended a command.
#pragma once

#include <exception>
#include <string>

// what() of a standard exception (every Failure carries its message there),
// else the message for a failure without text.
std::u16string FailureText(const std::exception_ptr &failure);
