// Hostile and broken input to the run: pictures that cannot be decoded or claim
// a huge size, odd pictures that still run, and records whose corners are not
// finite numbers or whose text holds line breaks. Whatever comes in, the run
// either works or fails with a clear message, and the drawing stays valid.
#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"
#include "OcrRun.h"
#include "ScriptedEngineFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

class SilentView : public OcrRunView {
public:
  QImage shown;
  int pictures = 0;
  QStringList memo;
  QImage &ShowPicture(const QImage &picture) override {
    shown = picture;
    ++pictures;
    return shown;
  }
  void SetStatus(const QString &) override {}
  void Clear() override { memo.clear(); }
  void Append(const QString &line) override { memo.append(line); }
  void ProcessPendingEvents() override {}
};

QString Q(const std::filesystem::path &path) {
  return QString::fromStdString(path.string());
}

std::uint32_t Crc32(const std::string &bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string LittleEndian32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

std::string Chunk(const std::string &type, const std::string &data) {
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian32(Crc32(type + data));
}

// A PNG whose header claims the size; its image data is a few bytes of zlib.
std::string PngClaiming(std::uint32_t width, std::uint32_t height, int bitDepth = 8,
                        int colourType = 2) {
  const std::string header =
      BigEndian32(width) + BigEndian32(height) +
      std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
  const std::string zlibOfZeros("\x78\x9c\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01", 12);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", zlibOfZeros) +
         Chunk("IEND", "");
}

// A 24-bit BMP whose header claims the size and which holds no pixels.
std::string BmpClaiming(std::int32_t width, std::int32_t height) {
  const std::string info = LittleEndian32(40) + LittleEndian32(static_cast<std::uint32_t>(width)) +
                           LittleEndian32(static_cast<std::uint32_t>(height)) +
                           std::string("\x01\x00\x18\x00", 4) + std::string(24, '\0');
  return "BM" + LittleEndian32(54) + std::string(4, '\0') + LittleEndian32(54) + info;
}

std::string Bytes(const QImage &picture, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes.toStdString();
}

QImage Plain(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage picture(width, height, format);
  picture.fill(QColor(200, 220, 240));
  return picture;
}

const std::string goodPng = Bytes(Plain(300, 200), "PNG");
const std::string goodBmp = Bytes(Plain(300, 200), "BMP");

std::string Flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

QStringList DrawingLines(const std::filesystem::path &file);

class BadInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(folder / "picture.png", goodPng);
    ImageWidth = 111;
    ImageHeight = 222;
    WriteFile(folder / "result.txt", "previous text");
    WriteFile(folder / "result.dxf", "previous drawing");
    WriteFile(folder / "script.json",
              R"({"run": 0, "lines": [{"text": "A", "box": [1, 1, 9, 1, 9, 5, 1, 5]}], "echo": )" +
                  Quoted(folder / "echo.json") + "}");
  }

  OcrRunResult Run(const QString &picture) {
    const OcrEngineSettings engine{QStringLiteral(SCRIPTED_OCR), Q(folder / "script.json"), ""};
    return RunOcr(picture, 0.8, Q(folder / "result.txt"), Q(folder / "result.dxf"), view, engine,
                  OtherExtension::Refuse);
  }

  TestFolder folder;
  SilentView view;
};

struct HostilePicture {
  const char *name;
  const char *file;
  std::string bytes;
  const char *reason; // what the message says after naming the file
};

class HostilePictureTest : public BadInputTest,
                           public ::testing::WithParamInterface<HostilePicture> {};

TEST_P(HostilePictureTest, FailsWithAClearMessageAndChangesNothing) {
  const HostilePicture &c = GetParam();
  WriteFile(folder / c.file, c.bytes);
  const QString path = Q(folder / c.file);
  try {
    Run(path);
    FAIL() << "the picture was accepted";
  } catch (const Platform::Failure &failure) {
    const QString message = QString::fromUtf8(failure.what());
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("画像ファイル \"%1\" を読み込めません。").arg(path)))
        << failure.what();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << failure.what();
  }
  EXPECT_EQ(ImageWidth, 111);
  EXPECT_EQ(ImageHeight, 222);
  EXPECT_EQ(view.pictures, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "echo.json")) << "the engine was called";
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
  EXPECT_EQ(ReadFile(folder / "result.dxf"), "previous drawing");
}

const char *const tooLarge = "画像が大きすぎます";
const char *const undecodable = "Unable to read image data";

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePictureTest,
    ::testing::Values(
        HostilePicture{"EmptyPng", "empty.png", "", undecodable},
        HostilePicture{"EmptyBmp", "empty.bmp", "", undecodable},
        HostilePicture{"TruncatedPng", "cut.png", goodPng.substr(0, goodPng.size() / 2),
                       undecodable},
        HostilePicture{"CorruptImageData", "corrupt.png", Flipped(goodPng, goodPng.size() - 20),
                       undecodable},
        HostilePicture{"TextNamedPng", "text.png", "not a picture at all", undecodable},
        HostilePicture{"BmpNamedPng", "bmp.png", goodBmp, undecodable},
        HostilePicture{"PngClaiming100000Squared", "huge.png", PngClaiming(100000, 100000),
                       "(100000 × 100000 ピクセル)"},
        HostilePicture{"PngJustOverTheLimit", "over.png", PngClaiming(8192, 8193), tooLarge},
        HostilePicture{"SixteenBitPngOverTheLimit", "deep.png", PngClaiming(6000, 6000, 16, 6),
                       tooLarge},
        HostilePicture{"PngWiderThanPngAllows", "wide.png", PngClaiming(0x80000000u, 1),
                       undecodable},
        HostilePicture{"BmpClaiming100000Squared", "huge.bmp", BmpClaiming(100000, 100000),
                       undecodable},
        HostilePicture{"BmpTopDownHuge", "down.bmp", BmpClaiming(100000, -100000), undecodable},
        HostilePicture{"BmpSmallestHeight", "least.bmp", BmpClaiming(-5, INT32_MIN), undecodable}),
    [](const ::testing::TestParamInfo<HostilePicture> &param) { return param.param.name; });

TEST_F(BadInputTest, AFolderNamedLikeAPictureIsNoPicture) {
  std::filesystem::create_directory(folder / "folder.png");
  EXPECT_THROW(Run(Q(folder / "folder.png")), Platform::Failure);
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
}

TEST_F(BadInputTest, APictureWithoutReadPermissionIsNamedWithTheSystemsReason) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads any file; tests/cli/faults.py checks this as another user";
  WriteFile(folder / "locked.png", goodPng);
  std::filesystem::permissions(folder / "locked.png", std::filesystem::perms::none);
  try {
    Run(Q(folder / "locked.png"));
    FAIL() << "the picture was read";
  } catch (const Platform::Failure &failure) {
    EXPECT_NE(std::string(failure.what()).find("Permission denied"), std::string::npos)
        << failure.what();
  }
  EXPECT_EQ(ReadFile(folder / "result.txt"), "previous text");
}

struct OddPicture {
  const char *name;
  const char *file;
  std::string (*bytes)(); // made when the case runs
  int width, height;
};

class OddPictureTest : public BadInputTest, public ::testing::WithParamInterface<OddPicture> {};

TEST_P(OddPictureTest, RunsAt32BitsPerPixel) {
  const OddPicture &c = GetParam();
  WriteFile(folder / c.file, c.bytes());
  const OcrRunResult result = Run(Q(folder / c.file));
  EXPECT_EQ(result.lineCount, 1);
  EXPECT_EQ(ImageWidth, c.width);
  EXPECT_EQ(ImageHeight, c.height);
  EXPECT_EQ(view.shown.depth(), 32);
  EXPECT_EQ(EchoField(ReadFile(folder / "echo.json"), "step"), std::to_string(c.width * 4));
  EXPECT_EQ(ReadFile(folder / "result.txt"), "1: A: (1,1),(9,1),(9,5),(1,5)\r\n");
}

QImage Palette() {
  QImage picture(7, 3, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(0, 0, 0), qRgba(255, 255, 255, 0)});
  picture.fill(1);
  return picture;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OddPictureTest,
    ::testing::Values(
        OddPicture{"OnePixelPng", "one.png", [] { return Bytes(Plain(1, 1), "PNG"); }, 1, 1},
        OddPicture{"OnePixelBmp", "one.bmp", [] { return Bytes(Plain(1, 1), "BMP"); }, 1, 1},
        OddPicture{"SixteenBitsPerChannel", "deep.png",
                   [] { return Bytes(Plain(5, 4, QImage::Format_RGBA64), "PNG"); }, 5, 4},
        OddPicture{"PaletteWithTransparency", "palette.png", [] { return Bytes(Palette(), "PNG"); },
                   7, 3},
        OddPicture{"MonochromeBmp", "mono.bmp",
                   [] { return Bytes(Plain(9, 2).convertToFormat(QImage::Format_Mono), "BMP"); }, 9,
                   2},
        // A BMP cut short still gives its size; the missing rows stay blank.
        OddPicture{"TruncatedBmp", "cut.bmp", [] { return goodBmp.substr(0, goodBmp.size() / 2); },
                   300, 200},
        OddPicture{"LargerThanAnyScreen", "wide.png",
                   [] { return Bytes(Plain(9000, 2000), "PNG"); }, 9000, 2000}),
    [](const ::testing::TestParamInfo<OddPicture> &param) { return param.param.name; });

TEST(DecodePicture, FromAnyDeviceAt32BitsPerPixel) {
  QByteArray bytes =
      QByteArray::fromStdString(Bytes(Plain(4, 3, QImage::Format_Grayscale8), "PNG"));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const QImage picture = DecodePicture(buffer, "PNG", QStringLiteral("memory"));
  EXPECT_EQ(picture.format(), QImage::Format_RGB32);
  EXPECT_EQ(picture.size(), QSize(4, 3));
}

// --- Records that do not give finite places ---------------------------------

// The drawing as its lines, checked to be what a DXF reader can take: lines
// in pairs of a group code and a value, every real a finite number.
QStringList DrawingLines(const std::filesystem::path &file) {
  const QString text = QString::fromStdString(ReadFile(file));
  EXPECT_TRUE(text.endsWith(QStringLiteral("EOF\r\n")));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  lines.removeLast();
  EXPECT_EQ(lines.size() % 2, 0);
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    EXPECT_FALSE(lines[i + 1].contains(QLatin1Char('\r')) || lines[i + 1].contains('\n'));
    bool ok = false;
    const int code = lines[i].trimmed().toInt(&ok);
    EXPECT_TRUE(ok && lines[i].size() == 3) << lines[i].toStdString();
    if (code >= 10 && code < 60) {
      const double value = lines[i + 1].toDouble(&ok);
      EXPECT_TRUE(ok && std::isfinite(value)) << code << " " << lines[i + 1].toStdString();
    }
  }
  return lines;
}

// --- An engine gone wrong ---------------------------------------------------

TEST_F(BadInputTest, EngineAnswersGoneWrongGiveReadableRecordsAndAValidDrawing) {
  WriteFile(folder / "script.json", R"({"run": 0, "count": 1000000000000000000, "lines": [
      {"text": "nan", "box": ["nan", 1, 9, 1, 9, 5, 1, 5]},
      {"text": "inf", "box": [1, "inf", 9, 1, 9, 5, 1, "-inf"]},
      {"text": "far", "box": [-3e38, 1, 3e38, 1, 3e38, 5, -3e38, 5]},
      {"text": "two\r\nlines", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text_hex": "c0af41eda080f888808080e381", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text": null},
      {"text": "ok", "box": [1, 1, 9, 1, 9, 5, 1, 5]}]})");
  const OcrRunResult result = Run(Q(folder / "picture.png"));

  // A box with a corner that is no finite number is no box: the text shows
  // in the memo, and neither a record nor an outline is made for it.
  EXPECT_EQ(view.memo.mid(0, 2),
            (QStringList{QStringLiteral("1: nan:"), QStringLiteral("2: inf:")}));
  ASSERT_EQ(result.lineCount, 4);
  const QString far = QStringLiteral("300000000549775575777803994281145270272");
  EXPECT_EQ(result.records[0], QStringLiteral("3: far: (-%1,1),(%1,1),(%1,5),(-%1,5)").arg(far));
  EXPECT_EQ(result.records[1], QStringLiteral("4: two\r\nlines: (1,1),(9,1),(9,5),(1,5)"));
  EXPECT_EQ(result.records[3], QStringLiteral("7: ok: (1,1),(9,1),(9,5),(1,5)"));

  // Malformed UTF-8 becomes U+FFFD, never a lone surrogate, and the record
  // reads back.
  const auto malformed = ParseLineRecord(result.records[2], 10);
  ASSERT_TRUE(malformed);
  EXPECT_TRUE(malformed->text.contains(QLatin1Char('A')));
  for (const QChar c : malformed->text)
    EXPECT_TRUE(c == QLatin1Char('A') || c == QChar::ReplacementCharacter) << int{c.unicode()};
  EXPECT_EQ(result.status, QStringLiteral("CAD 上に表示できない文字が含まれている行= 5"));

  EXPECT_EQ(DrawingLines(folder / "result.dxf").count(QStringLiteral("TEXT")), 4);
}

TEST(DrawingFromBadRecords, StaysValidAndKeepsTheTextsThatHaveAPlace) {
  TestFolder folder;
  ImageWidth = 200;
  ImageHeight = 100;
  const TextList records = {
      QStringLiteral("1: nan: (nan,1),(9,1),(9,5),(1,5)"),
      QStringLiteral("2: inf: (inf,-inf),(9,1),(9,5),(1,5)"),
      QStringLiteral("3: beyond: (1e999,1),(9,1),(9,5),(1,5)"),
      QStringLiteral("4: overflow: (1.7e308,0),(1.7e308,0),(1.7e308,5),(1.7e308,5)"),
      QStringLiteral("5: A\r\n  0\r\nEOF: (1,1),(9,1),(9,5),(1,5)"),
      QStringLiteral("6: plain: (1,1),(9,1),(9,5),(1,5)"),
  };
  DxfFromLineRecords(records, 0.8, Q(folder / "result.dxf"));
  const QStringList lines = DrawingLines(folder / "result.dxf");
  // In the entities, texts follow the group code 1.
  QStringList texts;
  for (qsizetype i = lines.indexOf(QStringLiteral("ENTITIES")) + 1; i + 1 < lines.size(); i += 2)
    if (lines[i] == QStringLiteral("  1"))
      texts.append(lines[i + 1]);
  // A corner that is no finite number reads as 0; a place that overflows is
  // left out; a line break in a text becomes a blank.
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("beyond"),
                         QStringLiteral("A    0  EOF"), QStringLiteral("plain")}));
}

TEST(DrawingFromBadRecords, AnAbsurdHeightFactorLeavesTheTextOut) {
  TestFolder folder;
  ImageWidth = 20;
  ImageHeight = 10;
  DxfFromLineRecords({QStringLiteral("1: A: (1,1),(9,1),(9,5),(1,5)")}, 1e308,
                     Q(folder / "result.dxf"));
  EXPECT_FALSE(DrawingLines(folder / "result.dxf").contains(QStringLiteral("TEXT")));
}

} // namespace
