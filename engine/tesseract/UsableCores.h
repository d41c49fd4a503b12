// How many cores this process may run on; one source per system is chosen by
// the build.
#pragma once

namespace TesseractEngine {

// The cores the process is allowed (its affinity, so that a process pinned to
// two cores counts two), else the machine's; at least 1.
int UsableCores();

} // namespace TesseractEngine
