#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double Pi = 3.141592653589793;

QString Record(const QString &text, const QString &corners) {
  return QStringLiteral("1: ") + text + QStringLiteral(": ") + corners;
}

TextPlacement Place(const QString &record, double factor = 0.8, double height = 200) {
  const auto line = ParseLineRecord(record, height);
  EXPECT_TRUE(line.has_value()) << record.toStdString();
  return line ? PlaceText(*line, factor) : TextPlacement{};
}

struct PlacementCase {
  const char *name;
  QString text;
  QString corners;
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

const QString UprightBox = QStringLiteral("(10,20),(110,20),(110,40),(10,40)");
const QString TallBox = QStringLiteral("(50,10),(70,10),(70,110),(50,110)");

INSTANTIATE_TEST_SUITE_P(
    Boxes, Placement,
    testing::Values(
        PlacementCase{
            "upright", QStringLiteral("0123456789"), UprightBox, {10, 170, 0}, 0, 16, 0.625},
        PlacementCase{"upright_wide", QStringLiteral("ABCD"), UprightBox, {10, 170, 0}, 0, 16, 1.0},
        PlacementCase{
            "upright_narrow", QString(40, QLatin1Char('x')), UprightBox, {10, 170, 0}, 0, 16, 0.5},
        PlacementCase{
            "vertical", QStringLiteral("配管平面図"), TallBox, {60, 190, 0}, 270, 16, 1.0},
        PlacementCase{"one_character", QStringLiteral("図"), TallBox, {50, 140, 0}, 0, 80, 0.5},
        // A character outside the BMP counts two UTF-16 units, so it is a column.
        PlacementCase{"surrogate_pair", QStringLiteral("𠮷"), TallBox, {60, 190, 0}, 270, 16, 1.0},
        PlacementCase{"reads_upwards",
                      QStringLiteral("GL+1500"),
                      QStringLiteral("(10,110),(10,10),(30,10),(30,110)"),
                      {20, 90, 0},
                      90,
                      16,
                      100.0 / 7 / 16},
        PlacementCase{"empty_text", QString(), UprightBox, {10, 170, 0}, 0, 16, 1.0}),
    [](const testing::TestParamInfo<PlacementCase> &param) {
      return std::string(param.param.name);
    });

TEST(DrawingExport, ZeroHeightFactorGivesHeightZeroAndWidthFactorOne) {
  const TextPlacement p = Place(Record("ABC", UprightBox), 0);
  EXPECT_EQ(p.height, 0);
  EXPECT_EQ(p.widthFactor, 1.0);
}

TEST(DrawingExport, TextWithColonsAndBracketsIsReadFromTheEnd) {
  const auto line = ParseLineRecord(
      QStringLiteral("12: φ25 (A-102): 1:50 (x): (10,20),(110,20),(110,40),(10,40)"), 100);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, QStringLiteral("φ25 (A-102): 1:50 (x)"));
  EXPECT_EQ(line->corners[0], (TPoint3D{10, 80, 0}));
  EXPECT_EQ(line->corners[2], (TPoint3D{110, 60, 0}));
}

TEST(DrawingExport, EmptyTextRecordParses) {
  const auto line = ParseLineRecord(QStringLiteral("3: : (1,2),(3,4),(5,6),(7,8)"), 10);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, QString());
  EXPECT_EQ(line->corners[3], (TPoint3D{7, 2, 0}));
}

TEST(DrawingExport, MalformedRecordsAreLeftOut) {
  for (const char *record :
       {"", "1: no box:", "1: three: (1,2),(3,4),(5,6)", "1: nine: (1,2),(3,4),(5,6),(7,8,9)",
        "(1,2),(3,4),(5,6),(7,8)", "(((("}) {
    EXPECT_FALSE(ParseLineRecord(QString::fromUtf8(record), 10)) << record;
  }
}

TEST(DrawingExport, FieldThatIsNotANumberGivesZero) {
  const auto line = ParseLineRecord(QStringLiteral("1: a: (x,2),(3,4),(5,6),(7,8)"), 10);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->corners[0], (TPoint3D{0, 8, 0}));
}

struct AngleCase {
  TPoint3D from, to;
  double radians;
};

class Angle : public testing::TestWithParam<AngleCase> {};

TEST_P(Angle, IsInTheRightQuadrant) {
  EXPECT_DOUBLE_EQ(PointAngle(GetParam().from, GetParam().to), GetParam().radians);
}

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
  const std::pair<double, double> cases[] = {{2.4, 0},   {2.5, 5},   {357.4, 355}, {357.5, 0},
                                             {358, 0},   {92.6, 95}, {-2.4, 0},    {-7.6, 355},
                                             {359.9, 0}, {180, 180}};
  for (const auto &[degrees, rounded] : cases)
    EXPECT_EQ(RoundTo5Degrees(degrees), rounded) << degrees;
}

TEST(DrawingExport, SlantedBoxRotation) {
  // Boxes whose top edge rises 2.4, 2.5 and 358 degrees (y down in the picture).
  for (const auto &[degrees, rotation] : {std::pair{2.4, 0.0}, {2.5, 5.0}, {358.0, 0.0}}) {
    const double r = degrees / 57.29577951308232;
    const double dx = 100 * std::cos(r), dy = 100 * std::sin(r);
    const QString corners = QStringLiteral("(%1,%2),(%3,%4),(%5,%6),(%7,%8)")
                                .arg(0.0)
                                .arg(100.0)
                                .arg(dx, 0, 'f', 6)
                                .arg(100 - dy, 0, 'f', 6)
                                .arg(dx, 0, 'f', 6)
                                .arg(120 - dy, 0, 'f', 6)
                                .arg(0.0)
                                .arg(120.0);
    EXPECT_EQ(Place(Record("slanted text", corners)).rotation, rotation) << degrees;
  }
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DrawingExport, NoRecordsGivesTheFrameOnly) {
  QTemporaryDir dir;
  ImageWidth = 0;
  ImageHeight = 0;
  const QString file = dir.filePath("result.dxf");
  DxfFromLineRecords({}, 0.8, file);
  const QByteArray dxf = ReadAll(file);
  EXPECT_EQ(dxf.count("\r\nLINE\r\n"), 4);
  EXPECT_EQ(dxf.count("\r\nTEXT\r\n"), 0);
  EXPECT_TRUE(dxf.contains("$EXTMAX\r\n 10\r\n0\r\n 20\r\n0\r\n"));
  EXPECT_TRUE(dxf.endsWith("  0\r\nEOF\r\n"));
}

TEST(DrawingExport, WritesFrameAndTextsInCodePage932) {
  QTemporaryDir dir;
  ImageWidth = 200;
  ImageHeight = 100;
  const QString file = dir.filePath("result.dxf");
  DxfFromLineRecords({Record(QStringLiteral("配管"), UprightBox), QStringLiteral("bad record"),
                      Record(QStringLiteral("A-102"), UprightBox)},
                     0.8, file);
  const QByteArray dxf = ReadAll(file);
  EXPECT_EQ(dxf.count("\r\nTEXT\r\n"), 2);
  EXPECT_TRUE(dxf.contains("  1\r\n\x94\x7a\x8a\xc7\r\n")); // 配管 in Shift-JIS
  EXPECT_TRUE(dxf.contains(" 10\r\n200\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n200\r\n 21\r\n100\r\n"));
  EXPECT_TRUE(dxf.contains(" 10\r\n10\r\n 20\r\n70\r\n 11\r\n10\r\n 21\r\n70\r\n"));
}

TEST(DrawingExport, FailedSaveKeepsThePreviousDrawing) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root ignores folder permissions";
  QTemporaryDir dir;
  const QString file = dir.filePath("result.dxf");
  {
    QFile previous(file);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous drawing");
  }
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
  try {
    DxfFromLineRecords({}, 0.8, file);
    ADD_FAILURE() << "the save should fail";
  } catch (const Platform::Failure &failure) {
    EXPECT_EQ(QString::fromUtf8(failure.what()),
              QStringLiteral("ファイル \"%1\" を作成できません。Permission denied")
                  .arg(QDir::toNativeSeparators(file)));
  }
  chmod(QFile::encodeName(dir.path()).constData(), 0700);
  EXPECT_EQ(ReadAll(file), "previous drawing");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result.dxf"});
}

TEST(DrawingExport, WriteFailingMidwayKeepsThePreviousDrawingWhole) {
  QTemporaryDir dir;
  const QString file = dir.filePath("result.dxf");
  const QByteArray previous(4000, 'p');
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(previous);
  }
  // A file size limit makes the write fail part way, as a full disk would.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ImageWidth = 100;
  ImageHeight = 100;
  std::string message;
  try {
    DxfFromLineRecords({}, 0.8, file);
  } catch (const Platform::Failure &failure) {
    message = failure.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(QString::fromStdString(message),
            QStringLiteral("ファイル \"%1\" を作成できません。File too large")
                .arg(QDir::toNativeSeparators(file)));
  EXPECT_EQ(ReadAll(file), previous);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result.dxf"});
}

TEST(DrawingExport, SaveIntoMissingFolderFailsWithTheSystemText) {
  QTemporaryDir dir;
  const QString file = dir.filePath("missing/result.dxf");
  try {
    DxfFromLineRecords({}, 0.8, file);
    ADD_FAILURE() << "the save should fail";
  } catch (const Platform::Failure &failure) {
    EXPECT_EQ(QString::fromUtf8(failure.what()),
              QStringLiteral("ファイル \"%1\" を作成できません。No such file or directory")
                  .arg(QDir::toNativeSeparators(file)));
  }
}

} // namespace
