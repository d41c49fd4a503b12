// How many readers and detector threads the engine runs, from the cores it may
// use, the readers' bound and the user's setting.
#include "EngineThreads.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the table: the three arguments of CountThreads, then the two counts expected from
// them.
struct CountCase {
  const char *name;
  int cores;
  int mostReaders;
  // Kept as text, so that rows can hold words, signs and trailing letters; null means no setting.
  const char *setting;
  int readers;
  // Not held to mostReaders: 15 cores with a bound of 8 expect 8 readers but 15 detector threads.
  int detector;
};

// GoogleTest prints a failing row through this; without it the row would show as raw bytes.
std::ostream &operator<<(std::ostream &out, const CountCase &c) {
  return out << c.name;
}

class CountThreadsTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountThreadsTest, ReadersAndDetectorThreads) {
  const CountCase &c = GetParam();
  const TesseractEngine::ThreadCounts counts =
      TesseractEngine::CountThreads(c.cores, c.mostReaders, c.setting);
  EXPECT_EQ(counts.readers, c.readers);
  EXPECT_EQ(counts.detector, c.detector);
}

// The setting only lowers: "12" on 15 cores gives 12 detector threads, while the bound keeps
// readers at 8. Text such as "4x" is ignored whole, not read as 4. The names become test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountThreadsTest,
    testing::Values(CountCase{"TwoCoresTwoReaders", 2, 8, nullptr, 2, 2},
                    CountCase{"ManyCoresReadersBounded", 15, 8, nullptr, 8, 15},
                    CountCase{"SettingLowersBoth", 15, 8, "4", 4, 4},
                    CountCase{"SettingAboveTheBound", 15, 8, "12", 8, 12},
                    CountCase{"SettingNeverRaises", 2, 8, "16", 2, 2},
                    CountCase{"OneCore", 1, 8, nullptr, 1, 1},
                    CountCase{"NoCoresCountedIsOne", 0, 8, nullptr, 1, 1},
                    CountCase{"ZeroIgnored", 15, 8, "0", 8, 15},
                    CountCase{"NegativeIgnored", 15, 8, "-3", 8, 15},
                    CountCase{"WordIgnored", 15, 8, "all", 8, 15},
                    CountCase{"TrailingTextIgnored", 15, 8, "4x", 8, 15},
                    CountCase{"EmptyIgnored", 15, 8, "", 8, 15},
                    CountCase{"HugeNumberLowersNothing", 15, 8, "99999999999999999999", 8, 15}),
    [](const testing::TestParamInfo<CountCase> &param) { return param.param.name; });

} // namespace
