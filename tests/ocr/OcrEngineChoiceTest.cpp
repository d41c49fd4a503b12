// Which engine reads: the setting as written in Pelorix.ini against whether
// the Snipping Tool's library lies in the program folder and a key is set.
#include "OcrEngineChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr OcrEngineKind Snip = OcrEngineKind::SnippingTool;
constexpr OcrEngineKind Ours = OcrEngineKind::Builtin;

struct ChoiceCase {
  const char *name;
  const char16_t *setting; // null: no Engine= line
  // The engine for: no library and no key, no library and a key, the library
  // and no key, the library and a key.
  OcrEngineKind noneNoKey, noneKey, libraryNoKey, libraryKey;
};

void PrintTo(const ChoiceCase &c, std::ostream *out) {
  *out << c.name;
}

std::string CaseName(const testing::TestParamInfo<ChoiceCase> &param) {
  return param.param.name;
}

class ChooseEngineTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseEngineTest, PicksTheEngine) {
  const ChoiceCase &c = GetParam();
  const EngineSetting setting = ParseEngineSetting(c.setting ? c.setting : u"");
  EXPECT_EQ(ChooseEngine(setting, false, false), c.noneNoKey);
  EXPECT_EQ(ChooseEngine(setting, false, true), c.noneKey);
  EXPECT_EQ(ChooseEngine(setting, true, false), c.libraryNoKey);
  EXPECT_EQ(ChooseEngine(setting, true, true), c.libraryKey);
}

// Auto needs both the library and the key; the others name their engine even
// when it cannot run, so that the load failure says what is missing.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChooseEngineTest,
    testing::Values(ChoiceCase{"Missing", nullptr, Ours, Ours, Ours, Snip},
                    ChoiceCase{"Auto", u"auto", Ours, Ours, Ours, Snip},
                    ChoiceCase{"AutoInCapitals", u"AUTO", Ours, Ours, Ours, Snip},
                    ChoiceCase{"Oneocr", u"oneocr", Snip, Snip, Snip, Snip},
                    ChoiceCase{"OneocrMixedCase", u"OneOcr", Snip, Snip, Snip, Snip},
                    ChoiceCase{"Builtin", u"builtin", Ours, Ours, Ours, Ours},
                    ChoiceCase{"BuiltinMixedCase", u"Builtin", Ours, Ours, Ours, Ours},
                    // Unknown values read as auto.
                    ChoiceCase{"Empty", u"", Ours, Ours, Ours, Snip},
                    ChoiceCase{"Misspelt", u"onocr", Ours, Ours, Ours, Snip},
                    ChoiceCase{"FileName", u"oneocr.dll", Ours, Ours, Ours, Snip},
                    ChoiceCase{"FullWidth", u"ｂｕｉｌｔｉｎ", Ours, Ours, Ours, Snip}),
    CaseName);

} // namespace
