#include "EngineThreads.h"

#include "EngineTuning.h"
#include "UsableCores.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace TesseractEngine {
namespace {

std::optional<int> PositiveNumber(const char *text) {
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  long long value = 0;
  for (const char digit : std::string_view(text)) {
    if (digit < '0' || digit > '9') {
      return std::nullopt;
    }
    value = std::min<long long>(value * 10 + (digit - '0'), 1 << 20);
  }
  if (value < 1) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

} // namespace

ThreadCounts CountThreads(int cores, int mostReaders, const char *setting) {
  int threads = std::max(1, cores);
  if (const std::optional<int> wanted = PositiveNumber(setting)) {
    threads = std::min(threads, *wanted);
  }
  return {std::clamp(mostReaders, 1, threads), threads};
}

const ThreadCounts &EngineThreads() {
  static const ThreadCounts counts =
      CountThreads(UsableCores(), kMostReaders, std::getenv("PELORIX_OCR_THREADS"));
  return counts;
}

} // namespace TesseractEngine
