// How many threads the engine works on: the detector's (OpenCV's) and the
// readers', each with its own Tesseract instances.
#pragma once

namespace TesseractEngine {

struct ThreadCounts {
  int readers = 1;
  int detector = 1;
};

// The rule: every usable core, readers at most mostReaders (each holds its
// models in memory), both lowered by a setting (a positive whole number; any
// other text, or none, is ignored).
ThreadCounts CountThreads(int cores, int mostReaders, const char *setting);

// This process's counts, from its usable cores and PELORIX_OCR_THREADS,
// fixed on first use so that the readers loaded stay the readers used.
const ThreadCounts &EngineThreads();

} // namespace TesseractEngine
