// Hostile input reaching the window: broken and oversized pictures dropped on
// it, a picture larger than the screen, an engine gone wrong, and a settings
// file of garbage. The window says what went wrong, loses no earlier result,
// and the next run works.
#include "Form105Fixture.h"

#include "PictureFile.h"
#include "PictureFit.h"
#include "Text.h"

namespace {

// Colours are 0xAARRGGBB; both are fully opaque.
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Red = 0xFFFF0000;

// Each cast keeps the low eight bits of the shifted value: 100000 is 0x000186A0 and gives the
// bytes 00 01 86 A0.
std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Builds a PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// CRC-32 covers type and data. Empty data is fine, as for IEND: the length is 0 and the checksum
// covers the four type letters.
std::string Chunk(const std::string &type, const std::string &data) {
  const std::string body = type + data;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : body) {
    // Without the cast a char above 0x7F could be negative, and its sign extension would spoil the
    // upper 24 bits of the checksum.
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(~crc);
}

// A PNG whose header claims the size, with a few bytes of pixels behind it.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  // The lengths 8, 5 and 12 are given by hand because the header and pixel literals contain zero
  // bytes, at which a plain string constructor would stop. The checksums are correct, so a loader
  // cannot turn the file down for those and has to deal with the claimed size.
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         Chunk("IHDR",
               BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5)) +
         Chunk("IDAT", std::string("\x78\x9c\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01", 12)) +
         Chunk("IEND", "");
}

class HostileInputTest : public Form105Test {
protected:
  // Replaces the two-line script that the base constructor wrote, so a good run here yields the
  // single line A-102.
  HostileInputTest() {
    SetScript(CleanScript);
    picture_ = WritePicture("snip.png", 120, 80, White);
  }
  std::filesystem::path picture_;
};

struct BrokenPictureCase {
  const char *name;
  const char *file;
  std::string bytes;
  const char *reason; // part of the message after the file's name
};

class BrokenPictureTest : public HostileInputTest,
                          public ::testing::WithParamInterface<BrokenPictureCase> {};

// A good run comes first, so that there are results to lose; then the broken picture is dropped
// and both result files are compared with their earlier bytes.
TEST_P(BrokenPictureTest, IsNamedAndLosesNothing) {
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(picture_));
  const std::string text = ReadBytes(Path("result.txt"));
  const std::string drawing = ReadBytes(Path("result.dxf"));
  ASSERT_TRUE(StartsWith(text, "1: A-102"));

  const std::filesystem::path path = Path(GetParam().file);
  // This case needs a directory with a picture's name, so its bytes field is not used.
  if (std::string(GetParam().file) == "folder.png")
    std::filesystem::create_directories(path);
  else
    WriteBytes(path, GetParam().bytes);
  form.FilesDropped({Shown(path)});

  // The good run must have logged nothing, so the error is the only entry. ASSERT stops the test
  // here before log[0] could be read from an empty log.
  ASSERT_EQ(View().log.size(), 1u);
  const std::string &message = View().log[0];
  EXPECT_TRUE(
      StartsWith(message, "error: 画像ファイル \"" + Shown8(path) + "\" を読み込めません。"))
      << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  EXPECT_EQ(View().Text(Control::Edit1), Shown(path));
  // The failing run must end before it touches either output file.
  EXPECT_EQ(ReadBytes(Path("result.txt")), text);
  EXPECT_EQ(ReadBytes(Path("result.dxf")), drawing);
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(View().Enabled(button));

  // The window goes on.
  View().log.clear();
  // The log was cleared, so an entry now could only come from this second good run.
  form.SubmitImageFile(Shown(picture_));
  EXPECT_TRUE(View().log.empty());
  EXPECT_EQ(form.ImageWidth(), 120);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BrokenPictureTest,
    ::testing::Values(BrokenPictureCase{"EmptyFile", "empty.png", "", "PNG"},
                      BrokenPictureCase{"NotAPicture", "text.bmp", "hello", "BMP"},
                      BrokenPictureCase{"HeaderClaiming100000x100000", "huge.png",
                                        PngClaiming(100000, 100000),
                                        "画像が大きすぎます (100000 × 100000 ピクセル)"},
                      BrokenPictureCase{"AFolder", "folder.png", "", ""}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(HostileInputTest, APictureLargerThanTheScreen) {
  // 5760 by 2160, three screen widths by two screen heights.
  const std::filesystem::path big = WritePicture("big.png", 1920 * 3, 1080 * 2, White);
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(big));
  EXPECT_TRUE(View().log.empty());
  EXPECT_EQ(form.ImageWidth(), 1920 * 3);
  EXPECT_EQ(View().shown.width, 1920 * 3);
  EXPECT_EQ(View().shown.height, 1080 * 2);
  // Shown whole inside the control.
  const PixelRect area{0, 0, 400, 144};
  // The area has the designed size of Image1 with its origin moved to 0, so the right and bottom
  // edges can be compared directly with width and height.
  const PixelRect drawn = CenteredFit(View().shown.width, View().shown.height, area);
  EXPECT_FALSE(drawn.Empty());
  EXPECT_LE(drawn.left + drawn.width, area.width);
  EXPECT_LE(drawn.top + drawn.height, area.height);
}

TEST_F(HostileInputTest, AnEngineGoneWrong) {
  // Each entry is wrong in its own way: a coordinate that is no number, coordinates close to the
  // limit of a float, a byte 0xFF that is invalid in UTF-8, and a text that is null. The count
  // claims far more lines than the four that follow.
  SetScript(R"({"run": 0, "count": 1000000000000, "lines": [
      {"text": "nan", "box": ["nan", 1, 9, 1, 9, 5, 1, 5]},
      {"text": "far", "box": [-3e38, 1, 3e38, 1, 3e38, 5, -3e38, 5]},
      {"text_hex": "41ff", "box": [1, 1, 9, 1, 9, 5, 1, 5]},
      {"text": null}]})");
  TForm105 &form = Open();
  form.SubmitImageFile(Shown(picture_));
  EXPECT_TRUE(View().log.empty());
  // Three of the four entries are shown; the one with a null text gets no line.
  ASSERT_EQ(View().memo.size(), 3u);
  EXPECT_EQ(ToUtf8(View().memo[0]), "1: nan:");
  // 3e38 is not exact in single precision; the nearest value is about 3.000000005497e38, hence the
  // digits after the zeros.
  EXPECT_TRUE(StartsWith(ToUtf8(View().memo[1]), "2: far: (-3000000005497"));
  EXPECT_EQ(ToUtf8(View().memo[2]), "3: A\uFFFD: (1,1),(9,1),(9,5),(1,5)");
  EXPECT_EQ(View().Text8(Control::Edit2), "CAD 上に表示できない文字が含まれている行= 3");
  // The outline of the far box runs across the picture.
  EXPECT_EQ(View().shown.At(60, 1), Red);
}

TEST_F(HostileInputTest, ASettingsFileOfGarbage) {
  std::string garbage(3000, '\0');
  // 251 is prime, so each stretch of 251 bytes holds every value from 0 to 250 once in scrambled
  // order, including zeros and line breaks.
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<char>(i * 131 % 251);
  // Then come near misses of real settings: a lone carriage return, a section without its closing
  // bracket, a position that is no number, a line of 100000 characters, and text after a section's
  // bracket.
  garbage += "\r[Form\nLeft=abc\n" + std::string(100000, 'x') + "\r\n[Text]=\n";
  WriteBytes(Path("Pelorix.ini"), garbage);
  Open();
  // Left=abc has no effect: the window is centred on the 1920 by 1080 screen, at 756 and 363.
  EXPECT_EQ(View().left, (1920 - 408) / 2);
  EXPECT_EQ(View().top, (1080 - 354) / 2);
  EXPECT_EQ(View().Text8(Control::Edit3), "0.8");
  EXPECT_EQ(View().Text8(Control::Edit4), "0.8");
  Close();
  EXPECT_TRUE(View().log.empty());
  // Every byte of it is kept; the keys are added after it.
  const std::string after = ReadBytes(Path("Pelorix.ini"));
  EXPECT_TRUE(StartsWith(after, garbage));
  // The search starts behind the garbage, so only a key added by the program can match.
  EXPECT_NE(after.find("HScale=0.8", garbage.size()), std::string::npos);
}

} // namespace
