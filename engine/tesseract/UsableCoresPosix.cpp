/*
 * Counts the CPUs in the calling thread's affinity mask, falling back to the standard library's
 * figure when that gives none.
 */
#include "UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace TesseractEngine {

int UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    if (const int count = CPU_COUNT(&allowed); count > 0) {
      return count;
    }
  }
  // hardware_concurrency returns 0 when it cannot tell, which the lower bound turns into 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace TesseractEngine
