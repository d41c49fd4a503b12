#include "Platform.h"

namespace Platform {

// No x87 unit and no MXCSR on this processor: the engine runs with the
// system's default floating-point settings.
void MaskSseExceptions() {}
std::uint32_t SseControlWord() {
  return 0;
}
std::uint16_t X87ControlWord() {
  return 0;
}
void SetX87ControlWord(std::uint16_t) {}

} // namespace Platform
