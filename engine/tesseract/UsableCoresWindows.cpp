#include "UsableCores.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

namespace TesseractEngine {

// The affinity mask covers the process's processor group, which holds the
// threads it starts unless told otherwise.
int UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0) {
    if (const auto count = std::bitset<8 * sizeof process>(process).count(); count > 0) {
      return static_cast<int>(count);
    }
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace TesseractEngine
