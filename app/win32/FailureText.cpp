/*
 * Turns a caught exception into displayable text by rethrowing it, so failure must not be null.
 */
#include "FailureText.h"

#include "Messages.h"
#include "Text.h"

std::u16string FailureText(const std::exception_ptr &failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception &error) {
    return ToUtf16(error.what());
  } catch (...) {
    return std::u16string(Messages::UnknownFailure());
  }
}
