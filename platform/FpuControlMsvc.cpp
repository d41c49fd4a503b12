#include "Platform.h"

#include <xmmintrin.h>

// In FpuControlX87.asm: MSVC's 64-bit compiler has no inline assembly.
extern "C" std::uint16_t PelorixReadX87ControlWord();
extern "C" void PelorixWriteX87ControlWord(std::uint16_t word);

namespace Platform {

void MaskSseExceptions() {
  // Bits 7-12 mask the six exceptions; bits 0-5 are their pending flags.
  _mm_setcsr((_mm_getcsr() | 0x1F80u) & ~0x3Fu);
}

std::uint32_t SseControlWord() {
  return _mm_getcsr();
}

std::uint16_t X87ControlWord() {
  return PelorixReadX87ControlWord();
}

void SetX87ControlWord(std::uint16_t word) {
  PelorixWriteX87ControlWord(word);
}

} // namespace Platform
