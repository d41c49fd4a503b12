// The ways of reading a detected box and the choice among the readings. The
// direction classifier is stood in for by a fixed answer; no model is read.
#include "ReadingAttempts.h"

#include "EngineTuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TesseractEngine::Attempt;
using TesseractEngine::Glyph;
using TesseractEngine::kMinConfidence;
using TesseractEngine::kMinRuleConfidence;
using TesseractEngine::kUprightBonus;
using TesseractEngine::Reading;

// An upright cell's reading just short of the turned reading's 90, which it
// beats with its tie bonus; and one too far short.
constexpr float kCellWithinBonus = 90 - kUprightBonus + 1;
constexpr float kCellBeyondBonus = 90 - kUprightBonus - 1;

enum class Way { Line, Cell, Column, LaidOut };

// One attempt as a test names it: how the cut is read, and the direction of
// reading on the picture, degrees counterclockwise.
struct Planned {
  Way way;
  float degrees;
};

Planned PlanOf(const Attempt &attempt) {
  const Way way = attempt.laidOut       ? Way::LaidOut
                  : attempt.column      ? Way::Column
                  : attempt.uprightCell ? Way::Cell
                                        : Way::Line;
  const cv::Point2f along = attempt.place.along;
  return {way, static_cast<float>(std::atan2(-along.y, along.x) * 180 / CV_PI)};
}

struct CutCase {
  const char *name;
  cv::RotatedRect box;
  float upsideDown; // the classifier's answer
  bool classified;  // whether the classifier is asked
  std::vector<Planned> planned;
};

void PrintTo(const CutCase &param, std::ostream *out) {
  *out << param.name;
}

class CutBoxTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutBoxTest, ReadsEachWayTheBoxMayRead) {
  const cv::Mat picture(200, 200, CV_8UC3, cv::Scalar(240, 240, 240));
  int asked = 0;
  const std::vector<Attempt> attempts =
      TesseractEngine::CutBox(picture, GetParam().box, [&](const cv::Mat &cut) {
        EXPECT_FALSE(cut.empty());
        ++asked;
        return GetParam().upsideDown;
      });
  EXPECT_EQ(asked, GetParam().classified ? 1 : 0);
  ASSERT_EQ(attempts.size(), GetParam().planned.size());
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Planned planned = PlanOf(attempts[i]);
    EXPECT_EQ(planned.way, GetParam().planned[i].way) << "attempt " << i;
    EXPECT_NEAR(planned.degrees, GetParam().planned[i].degrees, 0.01) << "attempt " << i;
    EXPECT_FALSE(attempts[i].grey.empty()) << "attempt " << i;
  }
}

// OpenCV's angles run clockwise on screen; a box 80 by 20 at -20 reads 20
// degrees counterclockwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutBoxTest,
    testing::Values(
        CutCase{"Level", {{100, 100}, {80, 20}, 0}, 0.5f, false, {{Way::Line, 0}}},
        CutCase{"SlightlyTilted", {{100, 100}, {80, 20}, -4}, 0.5f, false, {{Way::Line, 4}}},
        CutCase{"TiltedRightWayRound", {{100, 100}, {80, 20}, -20}, 0.02f, true, {{Way::Line, 20}}},
        CutCase{"TiltedUpsideDown", {{100, 100}, {80, 20}, -20}, 0.98f, true, {{Way::Line, -160}}},
        CutCase{"TiltedEitherWay",
                {{100, 100}, {80, 20}, -20},
                0.5f,
                true,
                {{Way::Line, 20}, {Way::Line, -160}}},
        // A steep box is also a column, read by the vertical model and laid out.
        CutCase{"ReadingUpwards",
                {{100, 100}, {80, 20}, -80},
                0.02f,
                true,
                {{Way::Line, 80}, {Way::Column, -10}, {Way::LaidOut, -10}}},
        CutCase{"ReadingDownwards",
                {{100, 100}, {80, 20}, 80},
                0.02f,
                true,
                {{Way::Line, -80}, {Way::Column, 10}, {Way::LaidOut, 10}}},
        // Hardly longer than thick: a table cell's character, read upright too.
        CutCase{"SteepCell",
                {{100, 100}, {36, 20}, -80},
                0.02f,
                true,
                {{Way::Cell, 0}, {Way::Line, 80}, {Way::Column, -10}, {Way::LaidOut, -10}}},
        // Short of a line: upright, and a tall one as a column of two too.
        CutCase{"Character", {{100, 100}, {20, 18}, 0}, 0.5f, false, {{Way::Line, 0}}},
        CutCase{"TwoCharacterColumn",
                {{100, 100}, {16, 22}, 0},
                0.5f,
                false,
                {{Way::Line, 0}, {Way::LaidOut, 0}}}));

// A reading of so many characters at a confidence.
Reading Read(std::size_t glyphs, float confidence) {
  Reading reading;
  reading.glyphs.assign(glyphs, Glyph{"字", {}, confidence, false});
  reading.confidence = glyphs == 0 ? 0 : confidence;
  return reading;
}

Attempt Tried(Way way, std::size_t glyphs, float confidence) {
  Attempt attempt;
  attempt.column = way == Way::Column;
  attempt.uprightCell = way == Way::Cell;
  attempt.laidOut = way == Way::LaidOut;
  attempt.reading = Read(glyphs, confidence);
  return attempt;
}

struct SurestCase {
  const char *name;
  std::vector<Attempt> attempts;
  std::size_t surest;
};

void PrintTo(const SurestCase &param, std::ostream *out) {
  *out << param.name;
}

class SurestTest : public testing::TestWithParam<SurestCase> {};

TEST_P(SurestTest, ChoosesTheSurestReading) {
  std::vector<Attempt> attempts = GetParam().attempts;
  const auto surest = TesseractEngine::Surest(attempts);
  ASSERT_NE(surest, attempts.end());
  EXPECT_EQ(static_cast<std::size_t>(surest - attempts.begin()), GetParam().surest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurestTest,
    testing::Values(SurestCase{"Surer", {Tried(Way::Line, 3, 80), Tried(Way::Line, 3, 90)}, 1},
                    SurestCase{
                        "FirstOfEqual", {Tried(Way::Line, 3, 90), Tried(Way::Line, 3, 90)}, 0},
                    // Turned, a cell's one character reads as two marks at most: the
                    // upright reading wins ties.
                    SurestCase{"CellWinsATie",
                               {Tried(Way::Cell, 1, kCellWithinBonus), Tried(Way::Line, 2, 90),
                                Tried(Way::Column, 0, 0), Tried(Way::LaidOut, 1, 60)},
                               0},
                    SurestCase{"CellLosesToMoreCharacters",
                               {Tried(Way::Cell, 1, kCellWithinBonus), Tried(Way::Line, 3, 90)},
                               1},
                    SurestCase{"CellLosesToAColumnLaidOut",
                               {Tried(Way::Cell, 1, kCellWithinBonus), Tried(Way::Line, 2, 90),
                                Tried(Way::LaidOut, 2, 88)},
                               1},
                    SurestCase{"CellFarLessSure",
                               {Tried(Way::Cell, 1, kCellBeyondBonus), Tried(Way::Line, 2, 90)},
                               1}));

TEST(SurestTest, NothingToChooseFrom) {
  std::vector<Attempt> none;
  EXPECT_EQ(TesseractEngine::Surest(none), none.end());
}

struct KeepCase {
  const char *text;
  float confidence;
  bool kept;
};

TEST(KeepTest, SureEnoughAndSurerForRuleMarks) {
  const KeepCase cases[] = {{"配管", kMinConfidence - 1, false},
                            {"配管", kMinConfidence, true},
                            {"", 95, false},
                            {"---", kMinRuleConfidence - 1, false},
                            {"---", kMinRuleConfidence, true},
                            {"ー|", kMinRuleConfidence - 1, false},
                            {"ー1", kMinConfidence, true}};
  for (const KeepCase &c : cases) {
    TesseractEngine::TextLine line;
    line.text = c.text;
    line.confidence = c.confidence;
    EXPECT_EQ(TesseractEngine::Keep(line), c.kept) << c.text << " at " << c.confidence;
  }
}

Reading Text(const std::vector<std::string> &characters, float confidence = 90) {
  Reading reading;
  for (const std::string &character : characters) {
    reading.glyphs.push_back({character, {}, confidence, false});
  }
  reading.confidence = characters.empty() ? 0 : confidence;
  return reading;
}

struct LatinCase {
  std::vector<std::string> characters;
  bool mostlyLatin;
};

TEST(IsMostlyLatinTest, FourOfFiveCharacters) {
  const LatinCase cases[] = {{{"A", "-", "1", "0", "2"}, true},
                             {{"配", "A", "B", "C", "D"}, true},
                             {{"配", "管", "A", "B", "C"}, false},
                             {{"Ｒ", "ｅ", "v", ".", "３"}, true},
                             {{"ｱ", "ｲ"}, false},
                             {{}, false}};
  for (const LatinCase &c : cases) {
    std::string text;
    for (const std::string &character : c.characters) {
      text += character;
    }
    EXPECT_EQ(TesseractEngine::IsMostlyLatin(Text(c.characters)), c.mostlyLatin) << text;
  }
}

// Characters at the steps given from the last (a negative step: after a
// space), for a line whose ink is 40 pixels high.
Reading Spaced(const std::vector<int> &steps) {
  Reading reading = Text({"F"});
  int left = 10;
  for (const int step : steps) {
    left += std::abs(step);
    reading.glyphs.push_back({"0", {left, 0, 20, 40}, 90, step < 0});
  }
  return reading;
}

TEST(SetHalfWidthTest, StepsAgainstTheInkHeight) {
  // Half-width TrueType, stroke fonts set wide, full-width forms.
  EXPECT_TRUE(TesseractEngine::SetHalfWidth(Spaced({26, 28, 25}), 40));
  EXPECT_TRUE(TesseractEngine::SetHalfWidth(Spaced({44, 46, -90, 45}), 40));
  EXPECT_FALSE(TesseractEngine::SetHalfWidth(Spaced({55, 57, 56}), 40));
  // The steps over a space say nothing; one character says nothing.
  EXPECT_FALSE(TesseractEngine::SetHalfWidth(Spaced({56, -20, 55}), 40));
  EXPECT_FALSE(TesseractEngine::SetHalfWidth(Spaced({}), 40));
}

TEST(LatinCanWriteTest, FullWidthFormsAsTheirAsciiCharacters) {
  const auto ascii = [](const std::string &character) {
    return character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
  };
  EXPECT_TRUE(TesseractEngine::LatinCanWrite(Text({"F", "-", "1"}), ascii, false));
  EXPECT_TRUE(TesseractEngine::LatinCanWrite(Text({"Ｆ", "－", "１"}), ascii, true));
  EXPECT_TRUE(TesseractEngine::LatinCanWrite(Text({"C", "W", "６", "５", "Ａ"}), ascii, true));
  EXPECT_FALSE(TesseractEngine::LatinCanWrite(Text({"Ｆ", "－", "１"}), ascii, false));
  EXPECT_FALSE(TesseractEngine::LatinCanWrite(Text({"3", ".", "5", "m", "²"}), ascii, true));
  EXPECT_FALSE(TesseractEngine::LatinCanWrite(Text({"φ", "５", "０"}), ascii, true));
}

struct LatinWinsCase {
  const char *name;
  Reading latin;
  float lineConfidence;
  bool wins;
};

TEST(LatinWinsTest, AllAsciiAndAtLeastAsSure) {
  const LatinWinsCase cases[] = {{"Surer", Text({"S", "S", "4", "0", "0"}, 91), 90, true},
                                 {"AsSure", Text({"S", "S", "4", "0", "0"}, 90), 90, true},
                                 {"LessSure", Text({"S", "S", "4", "0", "0"}, 89), 90, false},
                                 {"NothingRead", Text({}), 0, false},
                                 {"NotAscii", Text({"S", "Ｓ"}, 95), 90, false}};
  for (const LatinWinsCase &c : cases) {
    EXPECT_EQ(TesseractEngine::LatinWins(c.latin, Text({"S", "5", "4", "0"}, c.lineConfidence)),
              c.wins)
        << c.name;
  }
}

} // namespace
