/*
 * Checks the way from a line record to a saved drawing. ParseLineRecord splits the record into
 * text and corners and turns y around, from down in the picture to up in the drawing. PlaceText
 * makes a position, rotation and size of that, and DxfFromLineRecords does this for a list and
 * writes the file. The first tests compare numbers, with Record and Place as the short way through
 * the first two steps. The later ones compare the bytes of the file, and for saves made to fail
 * the exact message and what is left in the folder.
 */
#include "DrawingExport.h"

#include "Failure.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <set>

namespace {

constexpr double Pi = 3.141592653589793;

std::u16string Record(std::u16string_view text, std::u16string_view corners) {
  return u"1: " + std::u16string(text) + u": " + std::u16string(corners);
}

// The picture is 200 high unless stated, so y = 20 in a record becomes 180. A record that does not
// parse is reported and gives an empty placement, so the caller's comparisons can go on without
// reading an empty optional.
TextPlacement Place(const std::u16string &record, double factor = 0.8, double height = 200) {
  const auto line = ParseLineRecord(record, height);
  EXPECT_TRUE(line.has_value()) << ToUtf8(record);
  return line ? PlaceText(*line, factor) : TextPlacement{};
}

// The rotation is in degrees, counterclockwise in the drawing. Only x and y of the insertion point
// are compared.
struct PlacementCase {
  const char *name;
  std::u16string text;
  std::u16string corners;
  TPoint3D insertion;
  double rotation;
  double height;
  double widthFactor;
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PlacesRotatesAndSizesTheText) {
  const PlacementCase &c = GetParam();
  const TextPlacement p = Place(Record(c.text, c.corners));
  EXPECT_DOUBLE_EQ(p.insertion[0], c.insertion[0]);
  EXPECT_DOUBLE_EQ(p.insertion[1], c.insertion[1]);
  EXPECT_DOUBLE_EQ(p.rotation, c.rotation);
  EXPECT_DOUBLE_EQ(p.height, c.height);
  EXPECT_DOUBLE_EQ(p.widthFactor, c.widthFactor);
}

// Both boxes measure 100 by 20. The first lies flat and the second stands, so the number of
// characters decides whether a standing box is read as a column.
const std::u16string UprightBox = u"(10,20),(110,20),(110,40),(10,40)";
const std::u16string TallBox = u"(50,10),(70,10),(70,110),(50,110)";

// The upright text is 20 × 0.8 = 16 high and starts at the middle of the left edge, y = 200 - 30 =
// 170. Ten characters over a width of 100 give 100 / 10 / 16 = 0.625. Four would give 1.5625 and
// are held at 1.0, forty would give 0.15625 and are raised to 0.5. A column is turned by 270
// degrees and starts at the middle of the top edge. One character stays upright and takes its
// height from the long side, 100 × 0.8 = 80.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Placement,
    testing::Values(
        PlacementCase{"upright", u"0123456789", UprightBox, {10, 170, 0}, 0, 16, 0.625},
        PlacementCase{"upright_wide", u"ABCD", UprightBox, {10, 170, 0}, 0, 16, 1.0},
        PlacementCase{
            "upright_narrow", std::u16string(40, u'x'), UprightBox, {10, 170, 0}, 0, 16, 0.5},
        PlacementCase{"vertical", u"配管平面図", TallBox, {60, 190, 0}, 270, 16, 1.0},
        PlacementCase{"one_character", u"図", TallBox, {50, 140, 0}, 0, 80, 0.5},
        // A character outside the BMP counts two UTF-16 units, so it is a column.
        PlacementCase{"surrogate_pair", u"𠮷", TallBox, {60, 190, 0}, 270, 16, 1.0},
        PlacementCase{"reads_upwards",
                      u"GL+1500",
                      u"(10,110),(10,10),(30,10),(30,110)",
                      {20, 90, 0},
                      90,
                      16,
                      100.0 / 7 / 16},
        PlacementCase{"empty_text", u"", UprightBox, {10, 170, 0}, 0, 16, 1.0}),
    [](const testing::TestParamInfo<PlacementCase> &param) {
      return std::string(param.param.name);
    });

TEST(DrawingExport, ZeroHeightFactorGivesHeightZeroAndWidthFactorOne) {
  // With a height of 0 the width factor would be a division by zero, so it has to be 1.
  const TextPlacement p = Place(Record(u"ABC", UprightBox), 0);
  EXPECT_EQ(p.height, 0);
  EXPECT_EQ(p.widthFactor, 1.0);
}

TEST(DrawingExport, TextWithColonsAndBracketsIsReadFromTheEnd) {
  // The text itself holds ": " and brackets. Only the first number and the last four corners are
  // cut off, so searching for the corners from the front would stop at "(A-102)". With a height of
  // 100, y = 20 becomes 80.
  const auto line =
      ParseLineRecord(u"12: φ25 (A-102): 1:50 (x): (10,20),(110,20),(110,40),(10,40)", 100);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, u"φ25 (A-102): 1:50 (x)");
  EXPECT_EQ(line->corners[0], (TPoint3D{10, 80, 0}));
  EXPECT_EQ(line->corners[2], (TPoint3D{110, 60, 0}));
}

TEST(DrawingExport, EmptyTextRecordParses) {
  const auto line = ParseLineRecord(u"3: : (1,2),(3,4),(5,6),(7,8)", 10);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, u"");
  EXPECT_EQ(line->corners[3], (TPoint3D{7, 2, 0}));
}

TEST(DrawingExport, MalformedRecordsAreLeftOut) {
  // Covers missing or too few corners, a corner with three fields, a record with no number and
  // text, and one without the blank after the colon. They yield an empty optional, not an
  // exception, so one bad record does not stop a drawing.
  for (const char16_t *record :
       {u"", u"1: no box:", u"1: three: (1,2),(3,4),(5,6)", u"1: nine: (1,2),(3,4),(5,6),(7,8,9)",
        u"(1,2),(3,4),(5,6),(7,8)", u"((((", u"1:(1,2),(3,4),(5,6),(7,8)"}) {
    EXPECT_FALSE(ParseLineRecord(record, 10)) << ToUtf8(record);
  }
}

TEST(DrawingExport, FieldThatIsNotANumberGivesZero) {
  // Unlike a broken structure, an unreadable field does not cost the record: x becomes 0 and the
  // other field is still used, 10 - 2 = 8.
  const auto line = ParseLineRecord(u"1: a: (x,2),(3,4),(5,6),(7,8)", 10);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->corners[0], (TPoint3D{0, 8, 0}));
}

// Corners are written with the regional separator, as the user's system
// writes reals; another separator is no number.
TEST(DrawingExport, CornersWithTheRegionalDecimalSeparator) {
  const std::u16string point(1, Platform::DecimalSeparator());
  const auto line = ParseLineRecord(u"1: a: (1" + point + u"5,2),(3,4),(5,6),(7,8)", 10);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->corners[0], (TPoint3D{1.5, 8, 0}));
}

struct AngleCase {
  TPoint3D from, to;
  double radians;
};

class Angle : public testing::TestWithParam<AngleCase> {};

TEST_P(Angle, IsInTheRightQuadrant) {
  EXPECT_DOUBLE_EQ(PointAngle(GetParam().from, GetParam().to), GetParam().radians);
}

// Angles run from 0 to below 2π with y upwards, so right and down is 2π - π/4 and not -π/4. Two
// equal points have no direction and give 3π/2, the same as straight down.
INSTANTIATE_TEST_SUITE_P(Directions, Angle,
                         testing::Values(AngleCase{{0, 0, 0}, {1, 0, 0}, 0},
                                         AngleCase{{0, 0, 0}, {-1, 0, 0}, Pi},
                                         AngleCase{{0, 0, 0}, {0, 1, 0}, Pi / 2},
                                         AngleCase{{0, 0, 0}, {0, -1, 0}, 4.71238898038469},
                                         AngleCase{{5, 5, 0}, {5, 5, 0}, 4.71238898038469},
                                         AngleCase{{0, 0, 0}, {1, 1, 0}, Pi / 4},
                                         AngleCase{{0, 0, 0}, {-1, 1, 0}, 3 * Pi / 4},
                                         AngleCase{{0, 0, 0}, {-1, -1, 0}, Pi + Pi / 4},
                                         AngleCase{{0, 0, 0}, {1, -1, 0}, 2 * Pi - Pi / 4}));

TEST(DrawingExport, RoundsToFiveDegrees) {
  // A half goes up, so 2.5 gives 5. From 357.5 on the result would be 360, which must come back as
  // 0.
  const std::pair<double, double> cases[] = {{2.4, 0},   {2.5, 5},   {357.4, 355}, {357.5, 0},
                                             {358, 0},   {92.6, 95}, {-2.4, 0},    {-7.6, 355},
                                             {359.9, 0}, {180, 180}};
  for (const auto &[degrees, rounded] : cases)
    EXPECT_EQ(RoundTo5Degrees(degrees), rounded) << degrees;
}

// A real with six decimals and a full stop.
std::u16string Fixed(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  // to_chars writes no terminating zero, so the length is taken from the end pointer.
  return ToUtf16(std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
}

TEST(DrawingExport, SlantedBoxRotation) {
  // Boxes whose top edge rises 2.4, 2.5 and 358 degrees (y down in the picture).
  for (const auto &[degrees, rotation] : {std::pair{2.4, 0.0}, {2.5, 5.0}, {358.0, 0.0}}) {
    const double r = degrees / 57.29577951308232;
    // The rise is subtracted from y because the record counts downwards. For 358 degrees dy is
    // about -3.49, and the right end lies lower than the left.
    const double dx = 100 * std::cos(r), dy = 100 * std::sin(r);
    const std::u16string corners = u"(0,100),(" + Fixed(dx) + u"," + Fixed(100 - dy) + u"),(" +
                                   Fixed(dx) + u"," + Fixed(120 - dy) + u"),(0,120)";
    // 2.5 lies exactly on the rounding step. With six decimals 95.63806126 becomes 95.638061,
    // which makes the edge a trace steeper than 2.5 degrees, so the result is 5. Other decimals
    // could tip it to 0.
    EXPECT_EQ(Place(Record(u"slanted text", corners)).rotation, rotation) << degrees;
  }
}

std::size_t Count(const std::string &text, const std::string &part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Returns the whole content of the folder, so a comparison also finds a temporary file left behind
// by a save.
std::set<std::string> FileNames(const std::filesystem::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(DrawingExport, NoRecordsGivesTheFrameOnly) {
  TestFolder dir;
  const std::filesystem::path file = dir / "result.dxf";
  DxfFromLineRecords({}, 0.8, 0, 0, file);
  const std::string dxf = ReadFile(file);
  // The line breaks on both sides make this match a whole line, not a longer name that contains
  // LINE. The frame has four sides even when the picture is 0 × 0.
  EXPECT_EQ(Count(dxf, "\r\nLINE\r\n"), 4u);
  EXPECT_EQ(Count(dxf, "\r\nTEXT\r\n"), 0u);
  EXPECT_NE(dxf.find("$EXTMAX\r\n 10\r\n0\r\n 20\r\n0\r\n"), std::string::npos);
  EXPECT_TRUE(dxf.ends_with("  0\r\nEOF\r\n"));
}

TEST(DrawingExport, WritesFrameAndTextsInTheOutputCodePage) {
  TestFolder dir;
  const std::filesystem::path file = dir / "result.dxf";
  // The record in the middle does not parse. It is passed over, and the one after it is still
  // drawn.
  DxfFromLineRecords({Record(u"配管", UprightBox), u"bad record", Record(u"A-102", UprightBox)},
                     0.8, 200, 100, file);
  const std::string dxf = ReadFile(file);
  EXPECT_EQ(Count(dxf, "\r\nTEXT\r\n"), 2u);
  EXPECT_NE(dxf.find("  1\r\n" + Platform::EncodeForOutput(u"配管") + "\r\n"), std::string::npos);
  // The check above encodes with the same platform function, so it would not notice a wrong
  // encoding. Fixed bytes are compared as well where the code page is 932.
  if (Platform::OutputCodePage() == 932) {
    EXPECT_NE(dxf.find("  1\r\n\x94\x7a\x8a\xc7\r\n"), std::string::npos); // 配管 in Shift-JIS
  }
  // The right side of the frame, from (200,0) to (200,100), the size of the picture.
  EXPECT_NE(dxf.find(" 10\r\n200\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n200\r\n 21\r\n100\r\n"),
            std::string::npos);
  // The middle of the left edge is at y = 30 in the picture, so 100 - 30 = 70. The text carries
  // this point twice, as its insertion point and as its alignment point.
  EXPECT_NE(dxf.find(" 10\r\n10\r\n 20\r\n70\r\n 11\r\n10\r\n 21\r\n70\r\n"), std::string::npos);
}

std::string CannotCreate(const std::filesystem::path &file, const std::string &reason) {
  return ToUtf8(u"ファイル \"" + std::filesystem::path(file).make_preferred().u16string() +
                u"\" を作成できません。") +
         reason;
}

TEST(DrawingExport, FailedSaveKeepsThePreviousDrawing) {
  if (const std::string why = ReadOnlyFolderUnavailable(); !why.empty())
    GTEST_SKIP() << why;
  TestFolder dir;
  const std::filesystem::path file = dir / "result.dxf";
  WriteFile(file, "previous drawing");
  {
    // The folder is read-only just for this block. The checks on its content come after it, when
    // the guard has been destroyed.
    const ReadOnlyFolder readOnly(dir.Path());
    try {
      DxfFromLineRecords({}, 0.8, 10, 10, file);
      ADD_FAILURE() << "the save should fail";
    } catch (const Failure &failure) {
      EXPECT_EQ(failure.what(), CannotCreate(file, ReadOnlyFolderReason()));
    }
  }
  EXPECT_EQ(ReadFile(file), "previous drawing");
  // A failed save must not leave a partly written file beside the drawing.
  EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"result.dxf"});
}

TEST(DrawingExport, WriteFailingMidwayKeepsThePreviousDrawingWhole) {
  if (const std::string why = FileSizeLimitUnavailable(); !why.empty())
    GTEST_SKIP() << why;
  TestFolder dir;
  const std::filesystem::path file = dir / "result.dxf";
  // 4000 bytes are far more than the limit of 200, so a save that had cut or overwritten the file
  // in place would show in the comparison.
  const std::string previous(4000, 'p');
  WriteFile(file, previous);
  // Declared outside the block so that it is checked once the limit is gone. If nothing is thrown
  // it stays empty, and the comparison fails.
  std::string message;
  {
    // A file size limit makes the write fail part way, as a full disk would.
    const FileSizeLimit limit(200);
    try {
      DxfFromLineRecords({}, 0.8, 100, 100, file);
    } catch (const Failure &failure) {
      message = failure.what();
    }
  }
  EXPECT_EQ(message, CannotCreate(file, FileSizeLimitReason()));
  EXPECT_EQ(ReadFile(file), previous);
  EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"result.dxf"});
}

TEST(DrawingExport, SaveIntoMissingFolderFailsWithTheSystemText) {
  TestFolder dir;
  // The folder "missing" is not created, and the save must report that instead of making it.
  const std::filesystem::path file = dir / "missing" / "result.dxf";
  try {
    DxfFromLineRecords({}, 0.8, 10, 10, file);
    ADD_FAILURE() << "the save should fail";
  } catch (const Failure &failure) {
    EXPECT_EQ(failure.what(), CannotCreate(file, MissingFolderReason()));
  }
}

} // namespace
