#include "Platform.h"

#include <windows.h>

namespace Platform {

namespace {

// The code of every exception that MSVC's C++ runtime throws.
constexpr DWORD msvcCppException = 0xE06D7363;

} // namespace

bool CallGuarded(void (*function)(void *), void *context) {
  __try {
    function(context);
    return true;
  } __except (GetExceptionCode() == msvcCppException ? EXCEPTION_CONTINUE_SEARCH
                                                     : EXCEPTION_EXECUTE_HANDLER) {
    return false;
  }
}

} // namespace Platform
