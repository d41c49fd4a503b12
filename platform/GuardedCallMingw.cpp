// GCC has no __try: the guard is a small assembler function whose unwind data
// names an exception handler, which unwinds back into it the way MSVC's
// __except does.
#include "Platform.h"

#include <windows.h>

extern "C" {

int PelorixCallGuarded(void (*function)(void *), void *context);
void PelorixGuardedCallResume();

EXCEPTION_DISPOSITION PelorixGuardedCallHandler(EXCEPTION_RECORD *record, void *establisherFrame,
                                                CONTEXT *context, DISPATCHER_CONTEXT *dispatcher) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  // GCC's own C++ exceptions ("GCC" and a kind in the top byte) belong to the
  // caller's catch clauses.
  const DWORD code = record->ExceptionCode;
  if ((code & 0x00FFFFFF) == 0x00474343 && (code >> 24) >= 0x20 && (code >> 24) <= 0x22)
    return ExceptionContinueSearch;
  // Back into PelorixCallGuarded, returning 0. GCC frames in between do not
  // run their destructors on this way, so the guarded code should hold none.
  RtlUnwindEx(establisherFrame, reinterpret_cast<void *>(&PelorixGuardedCallResume), record,
              nullptr, context, dispatcher->HistoryTable);
  return ExceptionContinueSearch; // not reached
}

} // extern "C"

// int PelorixCallGuarded(function, context): 1 when function(context) returned,
// 0 when PelorixGuardedCallHandler unwound back to the resume point.
asm(R"(
    .text
    .globl  PelorixCallGuarded
    .globl  PelorixGuardedCallResume
    .def    PelorixCallGuarded; .scl 2; .type 32; .endef
    .seh_proc PelorixCallGuarded
PelorixCallGuarded:
    subq    $40, %rsp
    .seh_stackalloc 40
    .seh_handler PelorixGuardedCallHandler, @except
    .seh_endprologue
    movq    %rcx, %rax
    movq    %rdx, %rcx
    callq   *%rax
    movl    $1, %eax
PelorixGuardedCallResume:
    addq    $40, %rsp
    retq
    .seh_endproc
)");

namespace Platform {

bool CallGuarded(void (*function)(void *), void *context) {
  return PelorixCallGuarded(function, context) != 0;
}

} // namespace Platform
