/*
 * Settles once per process how many threads read and detect, from the usable cores and an
 * environment setting that can only lower them.
 */
#include "EngineThreads.h"

#include "EngineTuning.h"
#include "UsableCores.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace TesseractEngine {
namespace {

std::optional<int> PositiveNumber(const char *text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  const std::string_view digits(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text has to be a number in int's range: "4 " and "+4" are refused.
  if (error != std::errc() || end != digits.data() + digits.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

} // namespace

ThreadCounts CountThreads(int cores, int mostReaders, const char *setting) {
  int threads = std::max(1, cores);
  if (const std::optional<int> wanted = PositiveNumber(setting)) {
    threads = std::min(threads, *wanted);
  }
  // With 8 cores and 6 readers at most, no setting gives 6 and 8, a setting of 4 gives 4 and 4.
  return {std::clamp(mostReaders, 1, threads), threads};
}

const ThreadCounts &EngineThreads() {
  static const ThreadCounts counts =
      CountThreads(UsableCores(), kMostReaders, std::getenv("PELORIX_OCR_THREADS"));
  return counts;
}

} // namespace TesseractEngine
