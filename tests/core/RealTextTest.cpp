/*
 * Checks how a number typed by the user becomes a double, given the decimal separator to expect.
 * The table passes the separator itself, so its results do not depend on the system's settings;
 * the last test uses the system's own. Text that is not wholly one number gives an empty optional,
 * never a partial value.
 */
#include "RealText.h"

#include "Platform.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct RealCase {
  const char16_t *text;
  // The one character accepted between whole part and fraction. The same text can be a number with
  // one separator and none with another, as "1,5" shows.
  char16_t separator;
  std::optional<double> value; // nothing: no number
};

void PrintTo(const RealCase &c, std::ostream *out) {
  *out << '"' << ToUtf8(c.text) << "\" with '" << ToUtf8(std::u16string(1, c.separator)) << "'";
}

class ParseRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTest, ReadsTheNumberTheUserWrote) {
  EXPECT_EQ(ParseReal(GetParam().text, GetParam().separator), GetParam().value);
}

const std::optional<double> None;

// A result that is too large or too small for a double is refused, not rounded: "1e999" does not
// become infinity, nor "1e-999" zero. 4.9e-324, about the smallest positive double, still counts.
// "1.000,5" fails with a comma as separator because the point is then a stray character.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseRealTest,
    testing::Values(
        RealCase{u"1.5", u'.', 1.5}, RealCase{u" 1.5 ", u'.', 1.5}, RealCase{u"-2e3", u'.', -2000},
        RealCase{u"1,5", u'.', None}, RealCase{u"1,5", u',', 1.5}, RealCase{u"1.5", u',', None},
        RealCase{u"", u'.', None}, RealCase{u"   ", u'.', None}, RealCase{u"abc", u'.', None},
        // Digits on one side of the separator are enough, as before.
        RealCase{u"1.", u'.', 1.0}, RealCase{u".5", u'.', 0.5}, RealCase{u"-.5", u'.', -0.5},
        RealCase{u".", u'.', None}, RealCase{u"-", u'.', None},
        // Spelled-out specials and values a double cannot hold are no numbers.
        RealCase{u"nan", u'.', None}, RealCase{u"inf", u'.', None},
        RealCase{u"-Infinity", u'.', None}, RealCase{u"1e999", u'.', None},
        RealCase{u"1e-999", u'.', None}, RealCase{u"4.9e-324", u'.', 4.9e-324},
        RealCase{u"+1", u'.', 1.0}, RealCase{u"1e+2", u'.', 100}, RealCase{u"2.5E-1", u'.', 0.25},
        RealCase{u"1e", u'.', None}, RealCase{u"1e+", u'.', None}, RealCase{u"e5", u'.', None},
        RealCase{u"0", u'.', 0.0}, RealCase{u"-0", u'.', -0.0},
        // No group separators, no hexadecimal, nothing after the number.
        RealCase{u"1,000", u'.', None}, RealCase{u"1.000,5", u',', None},
        RealCase{u"0x10", u'.', None}, RealCase{u"1.5x", u'.', None}, RealCase{u"1 5", u'.', None},
        RealCase{u"--1", u'.', None}, RealCase{u"+-1", u'.', None},
        // Blanks of every script around it, but only ASCII digits.
        RealCase{u"\t1.5\r\n", u'.', 1.5}, RealCase{u"\u30001.5\u3000", u'.', 1.5},
        RealCase{u"\u00A02\u00A0", u'.', 2.0}, RealCase{u"１．５", u'.', None},
        RealCase{u"1\u30005", u'.', None}));

TEST(ParseRegionalReal, TakesTheUsersSeparator) {
  // The system decides the separator, so the test asks for it and takes the opposite one for the
  // text that must fail. This way it holds under any regional setting.
  const char16_t point = Platform::DecimalSeparator();
  const char16_t other = point == u'.' ? u',' : u'.';
  EXPECT_EQ(ParseRegionalReal(u"2" + std::u16string(1, point) + u"25"), 2.25);
  EXPECT_EQ(ParseRegionalReal(u"2" + std::u16string(1, other) + u"25"), std::nullopt);
}

} // namespace
