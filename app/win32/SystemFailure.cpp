/*
 * Builds the failure's message as call name, colon and system error text.
 */
#include "SystemFailure.h"

#include "Failure.h"
#include "Platform.h"

#include <string>

void ThrowSystemFailure(const char *call) {
  throw Failure(std::string(call) + ": " + Platform::LastErrorText());
}
