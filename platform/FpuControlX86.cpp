#include "Platform.h"

#include <xmmintrin.h>

namespace Platform {

void MaskSseExceptions() {
  // Bits 7-12 mask the six exceptions; bits 0-5 are their pending flags.
  _mm_setcsr((_mm_getcsr() | 0x1F80u) & ~0x3Fu);
}

std::uint32_t SseControlWord() {
  return _mm_getcsr();
}

std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87ControlWord(std::uint16_t word) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

} // namespace Platform
