// The OCR run without the window, against the scripted engine: picture in,
// status, result.txt and result.dxf out, and what a failure leaves behind.
#include "OcrRun.h"
#include "Failure.h"
#include "ImageSize.h"
#include "ScriptedEngineFiles.h"

#include <gtest/gtest.h>

#include <QLocale>

void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// What the window would show, without the window.
class RecordingView : public OcrRunView {
public:
  QImage shown;
  int pictures = 0;
  QStringList memo;
  QStringList statuses;

  QImage &ShowPicture(const QImage &picture) override {
    shown = picture;
    ++pictures;
    return shown;
  }
  void SetStatus(const QString &status) override { statuses.append(status); }
  void Clear() override { memo.clear(); }
  void Append(const QString &line) override { memo.append(line); }
  void ProcessPendingEvents() override {}
};

QString Q(const std::filesystem::path &path) {
  return QString::fromStdString(path.string());
}

std::string Box(int x, int y) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(x + 20) + ", " +
         std::to_string(y) + ", " + std::to_string(x + 20) + ", " + std::to_string(y + 8) + ", " +
         std::to_string(x) + ", " + std::to_string(y + 8) + "]";
}

class OcrRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ImageWidth = 111;
    ImageHeight = 222;
    WriteFile(txt(), "previous text");
    WriteFile(dxf(), "previous drawing");
  }

  std::filesystem::path txt() const { return folder / "result.txt"; }
  std::filesystem::path dxf() const { return folder / "result.dxf"; }

  // A 40 x 30 picture saved in the format its name says.
  QString Picture(const std::string &name, const char *format) {
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(QColor(250, 250, 240));
    picture.save(Q(folder / name), format);
    return Q(folder / name);
  }

  OcrRunResult Run(const QString &image, const std::string &script,
                   OtherExtension rule = OtherExtension::Refuse) {
    WriteFile(folder / "script.json",
              "{\"echo\": " + Quoted(folder / "echo.json") + ", " + script + "}");
    const OcrEngineSettings engine{QStringLiteral(SCRIPTED_OCR), Q(folder / "script.json"), "k"};
    return RunOcr(image, 0.8, Q(txt()), Q(dxf()), view, engine, rule);
  }

  void ExpectPreviousFiles() const {
    EXPECT_EQ(ReadFile(txt()), "previous text");
    EXPECT_EQ(ReadFile(dxf()), "previous drawing");
  }

  TestFolder folder;
  RecordingView view;
};

struct StatusCase {
  const char *name;
  const char *file;
  const char *format;
  const char *lines;
  const char *status; // empty: none set
};

class OcrRunStatusTest : public OcrRunTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OcrRunStatusTest, APictureBecomesRecordsStatusAndBothFiles) {
  const StatusCase &c = GetParam();
  const OcrRunResult result =
      Run(Picture(c.file, c.format), std::string("\"run\": 0, \"lines\": [") + c.lines + "]");

  EXPECT_EQ(ImageWidth, 40);
  EXPECT_EQ(ImageHeight, 30);
  EXPECT_EQ(view.pictures, 1);
  EXPECT_EQ(view.shown.depth(), 32);
  EXPECT_EQ(result.status, QString::fromUtf8(c.status));
  EXPECT_EQ(view.statuses, result.status.isEmpty() ? QStringList() : QStringList{result.status});
  EXPECT_EQ(result.lineCount, result.records.size());

  std::string saved;
  for (const QString &record : result.records)
    saved += record.toStdString() + "\r\n"; // ASCII records: the same in code page 932
  EXPECT_EQ(ReadFile(txt()), saved);
  const std::string drawing = ReadFile(dxf());
  EXPECT_NE(drawing.find("AC1009"), std::string::npos);
  for (const QString &record : result.records)
    EXPECT_NE(drawing.find(record.section(QStringLiteral(": "), 1, 1).toStdString()),
              std::string::npos);
}

const std::string plainLines = R"({"text": "GL+1500", "box": )" + Box(2, 2) +
                               R"(}, {"text": "A-102", "box": )" + Box(2, 14) + "}";
const std::string badLines = R"({"text": "one", "box": )" + Box(1, 1) + R"(}, {"text": "two"},
    {"text": "caf\u00e9"}, {"text": "four", "box": )" +
                             Box(1, 10) + R"(}, {"text": "five"},
    {"text": "six"}, {"text": "\ud83d\ude00"})";

INSTANTIATE_TEST_SUITE_P(
    Table, OcrRunStatusTest,
    ::testing::Values(StatusCase{"EveryLineShowable", "lines.png", "PNG", plainLines.c_str(),
                                 "CAD 上に表示できない文字が含まれている行はありません．"},
                      StatusCase{"LinesThreeAndSeven", "Scan.Bmp", "BMP", badLines.c_str(),
                                 "CAD 上に表示できない文字が含まれている行= 3, 7"},
                      StatusCase{"NoLines", "blank.PNG", "PNG", "", ""}),
    [](const ::testing::TestParamInfo<StatusCase> &param) { return param.param.name; });

TEST_F(OcrRunTest, TheWindowRunsOverAnEmptyPictureForAnotherExtension) {
  WriteFile(folder / "picture.jpg", "not looked at");
  const OcrRunResult result =
      Run(Q(folder / "picture.jpg"), R"("run": 0, "lines": [])", OtherExtension::EmptyPicture);
  EXPECT_EQ(result.lineCount, 0);
  EXPECT_EQ(ImageWidth, 0);
  EXPECT_EQ(ImageHeight, 0);
  EXPECT_TRUE(view.shown.isNull());
  EXPECT_EQ(EchoField(ReadFile(folder / "echo.json"), "null"), "true");
  EXPECT_EQ(ReadFile(txt()), "");
}

struct LoadFailureCase {
  const char *name;
  const char *file;
  const char *content; // null: no such file
  const char *format;  // else: a real picture in this format
};

class OcrRunLoadFailureTest : public OcrRunTest,
                              public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(OcrRunLoadFailureTest, APictureThatCannotBeHadLeavesEverythingAsItWas) {
  if (GetParam().format)
    Picture(GetParam().file, GetParam().format);
  else if (GetParam().content)
    WriteFile(folder / GetParam().file, GetParam().content);
  EXPECT_THROW(Run(Q(folder / GetParam().file), R"("run": 0, "lines": [])"), Platform::Failure);
  EXPECT_EQ(ImageWidth, 111);
  EXPECT_EQ(ImageHeight, 222);
  EXPECT_EQ(view.pictures, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "echo.json"));
  ExpectPreviousFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Table, OcrRunLoadFailureTest,
    ::testing::Values(LoadFailureCase{"Missing", "missing.png", nullptr, nullptr},
                      LoadFailureCase{"NotAPng", "broken.png", "no picture here", nullptr},
                      LoadFailureCase{"PngNamedBmp", "named.bmp", nullptr, "PNG"},
                      LoadFailureCase{"RefusedExtension", "picture.jpg", nullptr, "JPG"},
                      LoadFailureCase{"NoExtension", "picture", nullptr, "PNG"}),
    [](const ::testing::TestParamInfo<LoadFailureCase> &param) { return param.param.name; });

TEST_F(OcrRunTest, AFailedRecognitionShowsThePictureButWritesNothing) {
  EXPECT_THROW(Run(Picture("picture.png", "PNG"), R"("run": 5, "lines": [])"), Platform::Failure);
  EXPECT_EQ(ImageWidth, 40);
  EXPECT_EQ(view.pictures, 1);
  EXPECT_TRUE(view.statuses.isEmpty());
  ExpectPreviousFiles();
}

TEST_F(OcrRunTest, ADrawingThatCannotBeWrittenComesAfterTheText) {
  WriteFile(folder / "script.json",
            R"({"run": 0, "lines": [{"text": "A", "box": )" + Box(0, 0) + "}]}");
  const OcrEngineSettings engine{QStringLiteral(SCRIPTED_OCR), Q(folder / "script.json"), ""};
  EXPECT_THROW(RunOcr(Picture("picture.png", "PNG"), 0.8, Q(txt()),
                      Q(folder / "no-such-folder" / "result.dxf"), view, engine,
                      OtherExtension::Refuse),
               Platform::Failure);
  EXPECT_EQ(ReadFile(txt()), "1: A: (0,0),(20,0),(20,8),(0,8)\r\n");
}

struct FactorCase {
  QString text;
  double factor;
};

class ParseHeightFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ParseHeightFactorTest, RegionalDecimalSeparatorOrPointEight) {
  EXPECT_EQ(ParseHeightFactor(GetParam().text), GetParam().factor) << GetParam().text.toStdString();
}

// Written with the separator of the regional settings the test runs under.
const QString point = QLocale::system().decimalPoint();
const QString other = point == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");

INSTANTIATE_TEST_SUITE_P(Table, ParseHeightFactorTest,
                         ::testing::Values(FactorCase{"", 0.8}, FactorCase{"abc", 0.8},
                                           FactorCase{"1" + point + "5", 1.5},
                                           FactorCase{"  2" + point + "25 ", 2.25},
                                           FactorCase{"-0" + point + "5", -0.5}, FactorCase{"0", 0},
                                           FactorCase{"1e2", 100},
                                           FactorCase{"1" + other + "5", 0.8},
                                           FactorCase{"1" + point + "5x", 0.8},
                                           FactorCase{"nan", 0.8}, FactorCase{"1e999", 0.8}));

} // namespace
