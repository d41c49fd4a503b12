// A Windows call that failed, as the error box shows it.
#pragma once

// Throws Failure naming the call, with the system's text for its last error.
[[noreturn]] void ThrowSystemFailure(const char *call);
