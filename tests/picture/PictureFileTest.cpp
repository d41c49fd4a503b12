// BMP and PNG decoding as a table of small files with their expected pixels,
// the refused files with their exact reasons, the size limit, the extension
// rule, and PNG encoding. The same tables run on Linux and, cross-built,
// under Wine: the same file gives the same pixels and the same message.
#include "PictureBytes.h"

#include "Failure.h"
#include "PictureFile.h"
#include "Platform.h"
#include "Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// What the call threw as its message, or "" when it did not throw.
std::string FailureOf(const std::function<void()> &call) {
  try {
    call();
  } catch (const Failure &failure) {
    return failure.what();
  }
  return {};
}

std::string CannotLoad(std::u16string_view name, std::u16string_view reason) {
  return ToUtf8(u"画像ファイル \"" + std::u16string(name) + u"\" を読み込めません。" +
                std::u16string(reason));
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

// A BMP palette whose entry i is red 3i, green 2i, blue i.
std::string BmpPalette(int entries) {
  std::string palette;
  for (int i = 0; i < entries; ++i)
    palette += Bytes({i, 2 * i, 3 * i, 0});
  return palette;
}
constexpr std::uint32_t BmpColour(int i) {
  return Argb(255, static_cast<std::uint8_t>(3 * i), static_cast<std::uint8_t>(2 * i),
              static_cast<std::uint8_t>(i));
}

// A PNG palette whose entry i is red i, green 255 - i, blue 7i.
std::string PngPalette(int entries) {
  std::string palette;
  for (int i = 0; i < entries; ++i)
    palette += Bytes({i, 255 - i, (7 * i) & 0xFF});
  return PngChunk("PLTE", palette);
}
constexpr std::uint32_t PngColour(int i) {
  return Argb(255, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
              static_cast<std::uint8_t>(7 * i));
}

// A picture whose every pixel differs, to show rows and columns in place.
std::uint32_t Pattern(int x, int y) {
  return Argb(static_cast<std::uint8_t>(255 - 9 * x * y), static_cast<std::uint8_t>(40 * x + 3 * y),
              static_cast<std::uint8_t>(200 - 30 * y - x), static_cast<std::uint8_t>(17 * x * y));
}
std::vector<std::string> PatternRows(int width, int height, bool alpha) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = Pattern(x, y);
      row += Bytes({static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                    static_cast<int>(pixel & 0xFF)});
      if (alpha)
        row += static_cast<char>(pixel >> 24);
    }
    rows.push_back(row);
  }
  return rows;
}
std::vector<std::uint32_t> PatternPixels(int width, int height, bool alpha) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(alpha ? Pattern(x, y) : Pattern(x, y) | 0xFF000000u);
  return pixels;
}

std::string CorpusFile(const char *name) {
  return Platform::ReadFileContents(std::filesystem::path(PICTURE_CORPUS) / name);
}

struct DecodeCase {
  const char *name;
  PictureFormat format;
  std::function<std::string()> bytes;
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pixels; // top row first
};

void PrintTo(const DecodeCase &c, std::ostream *out) {
  *out << c.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

std::string DecodeName(const ::testing::TestParamInfo<DecodeCase> &param) {
  return param.param.name;
}

TEST_P(DecodeTest, GivesTheExpectedPixels) {
  const DecodeCase &c = GetParam();
  const Picture picture = DecodePicture(c.bytes(), c.format, u"x");
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  EXPECT_EQ(picture.pixels, c.pixels);
}

constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t white = 0xFFFFFFFF;

// 24-bit rows: blue, green, red per pixel.
const std::vector<std::string> rgb24Rows = {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                            Bytes({10, 11, 12, 13, 14, 15, 16, 17, 18})};
const std::vector<std::uint32_t> rgb24Pixels = {0xFF030201, 0xFF060504, 0xFF090807,
                                                0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110};
const std::vector<std::string> rgba32Rows = {Bytes({1, 2, 3, 0x80, 4, 5, 6, 0x40})};
const std::vector<std::uint32_t> standardMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};

std::string Bmp24(BmpFields fields) {
  fields.width = 3;
  fields.height = fields.height < 0 ? -2 : 2;
  fields.rows = rgb24Rows;
  return Bmp(fields);
}

const DecodeCase bmpDecodeCases[] = {
    DecodeCase{"OneBitAcrossAByte",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.width = 9,
                             .height = 2,
                             .bits = 1,
                             .palette = Bytes({0x30, 0x20, 0x10, 0, 0xC0, 0xB0, 0xA0, 0}),
                             .rows = {Bytes({0xA0, 0x80}), Bytes({0x55, 0x00})}});
               },
               9,
               2,
               {0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030,
                0xFF102030, 0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030,
                0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030}},
    DecodeCase{
        "FourBitsTopDown",
        PictureFormat::Bmp,
        [] {
          return Bmp({.width = 3,
                      .height = -2,
                      .bits = 4,
                      .palette = BmpPalette(16),
                      .rows = {Bytes({0x12, 0xF0}), Bytes({0x03, 0x40})}});
        },
        3,
        2,
        {BmpColour(1), BmpColour(2), BmpColour(15), BmpColour(0), BmpColour(3), BmpColour(4)}},
    // Only the colours used are stored; a value beyond them
    // is black.
    DecodeCase{"EightBitsShortPalette",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.width = 4,
                             .height = 2,
                             .bits = 8,
                             .palette = BmpPalette(3),
                             .coloursUsed = 3,
                             .rows = {Bytes({0, 1, 2, 7}), Bytes({2, 1, 0, 200})}});
               },
               4,
               2,
               {BmpColour(0), BmpColour(1), BmpColour(2), black, BmpColour(2), BmpColour(1),
                BmpColour(0), black}},
    DecodeCase{"EightBitsCoreHeader",
               PictureFormat::Bmp,
               [] {
                 std::string palette;
                 for (int i = 0; i < 256; ++i)
                   palette += Bytes({i, 255 - i, i / 2});
                 return Bmp({.infoSize = 12,
                             .width = 2,
                             .height = 2,
                             .bits = 8,
                             .palette = palette,
                             .rows = {Bytes({1, 254}), Bytes({255, 0})}});
               },
               2,
               2,
               {0xFF00FE01, 0xFF7F01FE, 0xFF7F00FF, 0xFF00FF00}},
    DecodeCase{"OneBitCoreHeader",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 12,
                             .width = 3,
                             .height = 1,
                             .bits = 1,
                             .palette = Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}),
                             .rows = {Bytes({0xA0})}});
               },
               3,
               1,
               {0xFF665544, 0xFF332211, 0xFF665544}},
    DecodeCase{"SixteenBits555",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.width = 2,
                             .height = 2,
                             .bits = 16,
                             .rows = {Le16(0x7C00) + Le16(0x03E0), Le16(0x001F) + Le16(0x4210)}});
               },
               2,
               2,
               {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484}},
    DecodeCase{"SixteenBits565Masks",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.width = 2,
                             .height = 1,
                             .bits = 16,
                             .compression = 3,
                             .masks = {0xF800, 0x07E0, 0x001F},
                             .rows = {Le16(0x8410) + Le16(0x07E0)}});
               },
               2,
               1,
               {0xFF848284, 0xFF00FF00}},
    DecodeCase{"TwentyFourBitsBottomUp", PictureFormat::Bmp, [] { return Bmp24({}); }, 3, 2,
               rgb24Pixels},
    DecodeCase{"TwentyFourBitsTopDown", PictureFormat::Bmp, [] { return Bmp24({.height = -1}); }, 3,
               2, rgb24Pixels},
    DecodeCase{"TwentyFourBitsV5Header", PictureFormat::Bmp,
               [] { return Bmp24({.infoSize = 124}); }, 3, 2, rgb24Pixels},
    // Pixels placed further on than the headers end.
    DecodeCase{"GapBeforeThePixels", PictureFormat::Bmp, [] { return Bmp24({.gap = 2000}); }, 3, 2,
               rgb24Pixels},
    // A file cut short keeps its size; the rows it does not
    // hold whole are black (transparent where the file has
    // alpha), whatever palette entry 0 is.
    DecodeCase{"TwentyFourBitsCutShort",
               PictureFormat::Bmp,
               [] {
                 const std::string file = Bmp24({});
                 return file.substr(0, file.size() - 6);
               },
               3,
               2,
               {black, black, black, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110}},
    DecodeCase{"EightBitsTopDownCutShort",
               PictureFormat::Bmp,
               [] {
                 const std::string file =
                     Bmp({.width = 2,
                          .height = -3,
                          .bits = 8,
                          .palette = Bytes({0x40, 0x50, 0x60, 0, 0x0C, 0x0B, 0x0A, 0}),
                          .rows = {Bytes({1, 0}), Bytes({0, 1}), Bytes({1, 1})}});
                 return file.substr(0, file.size() - 2);
               },
               2,
               3,
               {0xFF0A0B0C, 0xFF605040, 0xFF605040, 0xFF0A0B0C, black, black}},
    DecodeCase{"ThirtyTwoBitsWithAlphaCutShort",
               PictureFormat::Bmp,
               [] {
                 const std::string file =
                     Bmp({.infoSize = 124,
                          .width = 1,
                          .height = 2,
                          .bits = 32,
                          .masks = standardMasks,
                          .rows = {Bytes({1, 2, 3, 0x80}), Bytes({4, 5, 6, 0x40})}});
                 return file.substr(0, file.size() - 4);
               },
               1,
               2,
               {0x00000000, 0x40060504}},
    DecodeCase{"OnlyAPieceOfTheFirstRow", PictureFormat::Bmp,
               [] { return Bmp24({}).substr(0, 54 + 5); }, 3, 2,
               std::vector<std::uint32_t>(6, black)},
    // The fourth byte of a plain 32-bit file is unused: the
    // picture is opaque.
    DecodeCase{"ThirtyTwoBitsPlain",
               PictureFormat::Bmp,
               [] { return Bmp({.width = 2, .height = 1, .bits = 32, .rows = rgba32Rows}); },
               2,
               1,
               {0xFF030201, 0xFF060504}},
    DecodeCase{"ThirtyTwoBitsV5NamingAlpha",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 124,
                             .width = 2,
                             .height = 1,
                             .bits = 32,
                             .masks = standardMasks,
                             .rows = rgba32Rows});
               },
               2,
               1,
               {0x80030201, 0x40060504}},
    DecodeCase{"ThirtyTwoBitsMasksInOtherOrder",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 108,
                             .width = 2,
                             .height = 1,
                             .bits = 32,
                             .compression = 3,
                             .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
                             .rows = rgba32Rows});
               },
               2,
               1,
               {0x80010203, 0x40040506}},
    // Four bits of alpha in the high half of the fourth byte.
    DecodeCase{"ThirtyTwoBitsNarrowAlphaMask",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 108,
                             .width = 2,
                             .height = 1,
                             .bits = 32,
                             .compression = 3,
                             .masks = {0xFF0000, 0xFF00, 0xFF, 0xF0000000},
                             .rows = {Bytes({1, 2, 3, 0x8F, 4, 5, 6, 0x0F})}});
               },
               2,
               1,
               {0x88030201, 0x00060504}},
    DecodeCase{"ThirtyTwoBitsAlphaAllZeroIsOpaque",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 108,
                             .width = 2,
                             .height = 1,
                             .bits = 32,
                             .compression = 3,
                             .masks = standardMasks,
                             .rows = {Bytes({1, 2, 3, 0, 4, 5, 6, 0})}});
               },
               2,
               1,
               {0xFF030201, 0xFF060504}},
    DecodeCase{"ThirtyTwoBitsMasksAfterPlainHeader",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.width = 2,
                             .height = 1,
                             .bits = 32,
                             .compression = 3,
                             .masks = {0xFF0000, 0xFF00, 0xFF},
                             .rows = rgba32Rows});
               },
               2,
               1,
               {0xFF030201, 0xFF060504}},
    DecodeCase{"ThirtyTwoBitsV3Header",
               PictureFormat::Bmp,
               [] {
                 return Bmp({.infoSize = 56,
                             .width = 2,
                             .height = -1,
                             .bits = 32,
                             .compression = 3,
                             .masks = standardMasks,
                             .rows = rgba32Rows});
               },
               2,
               1,
               {0x80030201, 0x40060504}},
    DecodeCase{"CorpusRgb", PictureFormat::Bmp, [] { return CorpusFile("rgb.bmp"); }, 3, 2,
               std::vector<std::uint32_t>(6, 0xFF090807)},
    DecodeCase{"CorpusTopDown", PictureFormat::Bmp, [] { return CorpusFile("topdown.bmp"); }, 3, 2,
               std::vector<std::uint32_t>(6, 0xFF090807)},
    DecodeCase{"CorpusPlain32Bits", PictureFormat::Bmp, [] { return CorpusFile("rgba.bmp"); }, 2, 2,
               std::vector<std::uint32_t>(4, 0xFF010203)},
    DecodeCase{"CorpusMonochrome", PictureFormat::Bmp, [] { return CorpusFile("mono.bmp"); }, 9, 2,
               std::vector<std::uint32_t>(18, white)},
    DecodeCase{"CorpusPalette", PictureFormat::Bmp, [] { return CorpusFile("palette.bmp"); }, 4, 4,
               std::vector<std::uint32_t>(16, 0xFF030303)},
};

INSTANTIATE_TEST_SUITE_P(Bmp, DecodeTest, ::testing::ValuesIn(bmpDecodeCases), DecodeName);

std::string TwoIdatChunks() {
  const std::string data = ZlibStored(Filtered(PatternRows(3, 2, false), 3, {0}));
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", Ihdr(3, 2, 8, 2)) +
         PngChunk("IDAT", data.substr(0, 5)) + PngChunk("IDAT", data.substr(5)) +
         PngChunk("IEND", "");
}

const DecodeCase pngDecodeCases[] = {

    DecodeCase{"GreyOneBit",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(10, 1, 1, 0), Bytes({0, 0xB2, 0xC0}));
               },
               10,
               1,
               {white, black, white, white, black, black, white, black, white, white}},
    DecodeCase{"GreyTwoBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(4, 1, 2, 0), Bytes({0, 0x1B}));
               },
               4,
               1,
               {black, 0xFF555555, 0xFFAAAAAA, white}},
    DecodeCase{"GreyFourBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 4, 0), Bytes({0, 0x3F}));
               },
               2,
               1,
               {0xFF333333, white}},
    DecodeCase{"GreyEightBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 2, 8, 0), Bytes({0, 0x10, 0x20, 0, 0x30, 0x40}));
               },
               2,
               2,
               {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040}},
    // 16-bit samples keep their high byte.
    DecodeCase{"GreySixteenBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 16, 0), Bytes({0, 0x12, 0xFF, 0xAB, 0x00}));
               },
               2,
               1,
               {0xFF121212, 0xFFABABAB}},
    DecodeCase{"GreyAndAlpha",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 8, 4), Bytes({0, 0x40, 0x80, 0xFF, 0x00}));
               },
               2,
               1,
               {0x80404040, 0x00FFFFFF}},
    DecodeCase{"GreyAndAlphaSixteenBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(1, 1, 16, 4), Bytes({0, 0x12, 0x34, 0xFE, 0xDC}));
               },
               1,
               1,
               {0xFE121212}},
    DecodeCase{
        "GreyWithTransparentValue",
        PictureFormat::Png,
        [] {
          return Png(Ihdr(2, 1, 8, 0), Bytes({0, 0x50, 0x51}), PngChunk("tRNS", Bytes({0, 0x50})));
        },
        2,
        1,
        {0x00505050, 0xFF515151}},
    DecodeCase{"PaletteOneBitWithTransparency",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(3, 1, 1, 3), Bytes({0, 0x40}),
                            PngPalette(2) + PngChunk("tRNS", Bytes({0x7F})));
               },
               3,
               1,
               {PngColour(0) & 0x7FFFFFFF, PngColour(1), PngColour(0) & 0x7FFFFFFF}},
    DecodeCase{"PaletteTwoBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(4, 1, 2, 3), Bytes({0, 0xE4}), PngPalette(4));
               },
               4,
               1,
               {PngColour(3), PngColour(2), PngColour(1), PngColour(0)}},
    DecodeCase{"PaletteFourBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 4, 3), Bytes({0, 0xF1}), PngPalette(16));
               },
               2,
               1,
               {PngColour(15), PngColour(1)}},
    DecodeCase{"PaletteEightBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 8, 3), Bytes({0, 200, 5}), PngPalette(256));
               },
               2,
               1,
               {PngColour(200), PngColour(5)}},
    DecodeCase{
        "RgbEveryFilter", PictureFormat::Png,
        [] {
          return Png(Ihdr(3, 5, 8, 2), Filtered(PatternRows(3, 5, false), 3, {0, 1, 2, 3, 4}));
        },
        3, 5, PatternPixels(3, 5, false)},
    DecodeCase{
        "RgbaEveryFilter", PictureFormat::Png,
        [] {
          return Png(Ihdr(4, 5, 8, 6), Filtered(PatternRows(4, 5, true), 4, {4, 3, 2, 1, 0}));
        },
        4, 5, PatternPixels(4, 5, true)},
    DecodeCase{"RgbSixteenBits",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(1, 2, 16, 2), Bytes({0, 0xAB, 0xCD, 0x00, 0x01, 0xFF, 0xFF, 0,
                                                      0x80, 0x00, 0x7F, 0xFF, 0x00, 0xFF}));
               },
               1,
               2,
               {0xFFAB00FF, 0xFF807F00}},
    DecodeCase{
        "RgbaSixteenBits",
        PictureFormat::Png,
        [] {
          return Png(Ihdr(1, 1, 16, 6), Bytes({0, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44, 0x00}));
        },
        1,
        1,
        {0x44112233}},
    DecodeCase{"RgbWithTransparentColour",
               PictureFormat::Png,
               [] {
                 return Png(Ihdr(2, 1, 8, 2), Bytes({0, 10, 20, 30, 10, 20, 31}),
                            PngChunk("tRNS", Bytes({0, 10, 0, 20, 0, 30})));
               },
               2,
               1,
               {0x000A141E, 0xFF0A141F}},
    DecodeCase{"InterlacedRgba", PictureFormat::Png,
               [] { return Png(Ihdr(5, 5, 8, 6, 1), Adam7(PatternRows(5, 5, true), 4)); }, 5, 5,
               PatternPixels(5, 5, true)},
    DecodeCase{"InterlacedRgbEveryPass", PictureFormat::Png,
               [] { return Png(Ihdr(9, 10, 8, 2, 1), Adam7(PatternRows(9, 10, false), 3)); }, 9, 10,
               PatternPixels(9, 10, false)},
    DecodeCase{"ImageDataInTwoChunks", PictureFormat::Png, TwoIdatChunks, 3, 2,
               PatternPixels(3, 2, false)},
    // A chunk a decoder may skip is skipped, whatever its CRC.
    DecodeCase{"SkippableChunkWithBadCrc",
               PictureFormat::Png,
               [] {
                 std::string text = PngChunk("tEXt", std::string("Title\0x", 7));
                 text.back() ^= 1;
                 return Png(Ihdr(1, 1, 8, 0), Bytes({0, 0x77}), text);
               },
               1,
               1,
               {0xFF777777}},
    DecodeCase{"CorpusGrey", PictureFormat::Png, [] { return CorpusFile("gray.png"); }, 6, 4,
               std::vector<std::uint32_t>(24, 0xFF4D4D4D)},
    DecodeCase{"CorpusGreySixteenBits", PictureFormat::Png, [] { return CorpusFile("gray16.png"); },
               4, 2, std::vector<std::uint32_t>(8, 0xFF010101)},
    DecodeCase{"CorpusOnePixel",
               PictureFormat::Png,
               [] { return CorpusFile("one.png"); },
               1,
               1,
               {0xFFFF0000}},
    DecodeCase{"CorpusPalette", PictureFormat::Png, [] { return CorpusFile("palette.png"); }, 5, 3,
               std::vector<std::uint32_t>(15, 0x00FFFFFF)},
    DecodeCase{"CorpusRgba", PictureFormat::Png, [] { return CorpusFile("rgba.png"); }, 3, 2,
               std::vector<std::uint32_t>(6, 0x80010203)},
};

INSTANTIATE_TEST_SUITE_P(Png, DecodeTest, ::testing::ValuesIn(pngDecodeCases), DecodeName);

struct RefusedCase {
  const char *name;
  PictureFormat format;
  std::function<std::string()> bytes;
  std::u16string reason; // what the message says after naming the file
};

void PrintTo(const RefusedCase &c, std::ostream *out) {
  *out << c.name;
}

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, FailsWithTheReason) {
  const RefusedCase &c = GetParam();
  const std::string bytes = c.bytes();
  EXPECT_EQ(FailureOf([&] { DecodePicture(bytes, c.format, u"x"); }), CannotLoad(u"x", c.reason));
}

std::string RefusedName(const ::testing::TestParamInfo<RefusedCase> &param) {
  return param.param.name;
}

std::string Bmp32(BmpFields fields) {
  fields.width = 1;
  fields.height = 1;
  fields.bits = 32;
  fields.rows = {Bytes({1, 2, 3, 4})};
  return Bmp(fields);
}

const std::u16string tooLargeTail =
    u"。読み込めるのは 256 MB (32 ビットで約 6710 万画素) までの画像です。";

const RefusedCase bmpRefusedCases[] = {

    RefusedCase{"Empty", PictureFormat::Bmp, [] { return std::string(); },
                u"BMP ファイルではありません (先頭が \"BM\" ではありません)。"},
    RefusedCase{"PngNamedBmp", PictureFormat::Bmp, [] { return CorpusFile("one.png"); },
                u"BMP ファイルではありません (先頭が \"BM\" ではありません)。"},
    RefusedCase{"HeaderCut", PictureFormat::Bmp, [] { return Bmp24({}).substr(0, 30); },
                u"BMP ファイルがヘッダーの途中で切れています。"},
    RefusedCase{"Os2Version2Header", PictureFormat::Bmp, [] { return Bmp24({.infoSize = 64}); },
                u"情報ヘッダーが 64 バイトの BMP には対応していません。"},
    RefusedCase{"Rle8", PictureFormat::Bmp,
                [] {
                  return Bmp({.width = 2,
                              .height = 1,
                              .bits = 8,
                              .compression = 1,
                              .palette = BmpPalette(256),
                              .rows = {Bytes({2, 5, 0, 1})}});
                },
                u"RLE8 で圧縮された BMP には対応していません。"},
    RefusedCase{"Rle4", PictureFormat::Bmp,
                [] {
                  return Bmp({.width = 2,
                              .height = 1,
                              .bits = 4,
                              .compression = 2,
                              .palette = BmpPalette(16),
                              .rows = {Bytes({2, 0x12, 0, 1})}});
                },
                u"RLE4 で圧縮された BMP には対応していません。"},
    RefusedCase{"EmbeddedJpeg", PictureFormat::Bmp,
                [] { return Bmp24({.bits = 0, .compression = 4}); },
                u"JPEG を埋め込んだ BMP には対応していません。"},
    RefusedCase{"EmbeddedPng", PictureFormat::Bmp,
                [] { return Bmp24({.bits = 0, .compression = 5}); },
                u"PNG を埋め込んだ BMP には対応していません。"},
    RefusedCase{"AlphaBitFields", PictureFormat::Bmp,
                [] { return Bmp32({.compression = 6, .masks = standardMasks}); },
                u"アルファのビットマスク付き (BI_ALPHABITFIELDS) の BMP には対応していません。"},
    RefusedCase{"Cmyk", PictureFormat::Bmp, [] { return Bmp32({.compression = 11}); },
                u"CMYK の BMP には対応していません。"},
    RefusedCase{"UnknownCompression", PictureFormat::Bmp, [] { return Bmp32({.compression = 7}); },
                u"圧縮方式 7 の BMP には対応していません。"},
    RefusedCase{"TwoBits", PictureFormat::Bmp, [] { return Bmp24({.bits = 2}); },
                u"1 画素 2 ビットの BMP には対応していません。"},
    RefusedCase{"SixtyFourBits", PictureFormat::Bmp, [] { return Bmp24({.bits = 64}); },
                u"1 画素 64 ビットの BMP には対応していません。"},
    RefusedCase{"TenBitMasks", PictureFormat::Bmp,
                [] {
                  return Bmp32({.compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}});
                },
                u"1 色 8 ビットを超えるビットマスクの BMP には対応していません。"},
    RefusedCase{"TwoPlanes", PictureFormat::Bmp, [] { return Bmp24({.planes = 2}); },
                u"BMP ファイルが壊れています (プレーン数が 1 ではありません)。"},
    RefusedCase{"ThirtyTwoBitsInCoreHeader", PictureFormat::Bmp,
                [] { return Bmp32({.infoSize = 12}); },
                u"BMP ファイルが壊れています (12 バイトの情報ヘッダーに 1 画素 32 "
                u"ビットはありません)。"},
    RefusedCase{"MasksWithTwentyFourBits", PictureFormat::Bmp,
                [] {
                  return Bmp24({.compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}});
                },
                u"BMP ファイルが壊れています (ビットマスクは 1 画素 16 ビットか 32 ビットの "
                u"BMP にしか使えません)。"},
    RefusedCase{"NoRedMask", PictureFormat::Bmp,
                [] {
                  return Bmp32({.compression = 3, .masks = {0, 0xFF00, 0xFF}});
                },
                u"BMP ファイルが壊れています (色のビットマスクが 0 です)。"},
    RefusedCase{"ZeroWidth", PictureFormat::Bmp, [] { return BmpClaiming(0, 5); },
                u"BMP ファイルが壊れています (幅か高さが 0 以下です)。"},
    RefusedCase{"NegativeWidth", PictureFormat::Bmp, [] { return BmpClaiming(-5, 5); },
                u"BMP ファイルが壊れています (幅か高さが 0 以下です)。"},
    RefusedCase{"ZeroHeight", PictureFormat::Bmp, [] { return BmpClaiming(5, 0); },
                u"BMP ファイルが壊れています (幅か高さが 0 以下です)。"},
    RefusedCase{"PixelsInsideTheHeader", PictureFormat::Bmp,
                [] {
                  std::string file = Bmp24({});
                  file.replace(10, 4, Le32(40));
                  return file;
                },
                u"BMP ファイルが壊れています (画素データの位置がヘッダーと重なっています)。"},
    RefusedCase{"NoPixels", PictureFormat::Bmp, [] { return Bmp24({}).substr(0, 54); },
                u"BMP ファイルが壊れています (画素データがありません)。"},
    RefusedCase{"NoPaletteNorPixels", PictureFormat::Bmp,
                [] {
                  return Bmp({.width = 9,
                              .height = 2,
                              .bits = 1,
                              .palette = Bytes({0, 0, 0, 0, 255, 255, 255, 0}),
                              .rows = {Bytes({0xFF, 0x80}), Bytes({0xFF, 0x80})}})
                      .substr(0, 54);
                },
                u"BMP ファイルが壊れています (画素データがありません)。"},
    RefusedCase{"Claiming30000Squared", PictureFormat::Bmp,
                [] { return BmpClaiming(30000, 30000); },
                u"画像が大きすぎます (30000 × 30000 ピクセル)" + tooLargeTail},
    // Header alone: the size is what the user needs to hear of.
    RefusedCase{"CorpusHeaderAloneClaiming100000Squared", PictureFormat::Bmp,
                [] { return CorpusFile("huge.bmp"); },
                u"画像が大きすぎます (100000 × 100000 ピクセル)" + tooLargeTail},
    RefusedCase{"TopDownClaiming100000Squared", PictureFormat::Bmp,
                [] { return BmpClaiming(100000, -100000); },
                u"画像が大きすぎます (100000 × 100000 ピクセル)" + tooLargeTail},
    RefusedCase{"SmallestHeight", PictureFormat::Bmp, [] { return BmpClaiming(5, INT32_MIN); },
                u"画像が大きすぎます (5 × 2147483648 ピクセル)" + tooLargeTail},
    RefusedCase{"SideLongerThanTheDecoderTakes", PictureFormat::Bmp,
                [] { return BmpClaiming(20000000, 1); },
                u"画像の幅か高さが大きすぎます (20000000 × 1 ピクセル)。幅と高さは 16777216 "
                u"ピクセルまでです。"},
};

INSTANTIATE_TEST_SUITE_P(Bmp, RefusedTest, ::testing::ValuesIn(bmpRefusedCases), RefusedName);

std::string GoodPng() {
  return Png(Ihdr(3, 2, 8, 2), Filtered(PatternRows(3, 2, false), 3, {0}));
}

// The good PNG with its IHDR's data replaced, CRC made to match.
std::string WithIhdr(const std::string &ihdr) {
  const std::string good = GoodPng();
  return good.substr(0, 8) + PngChunk("IHDR", ihdr) + good.substr(8 + 25);
}

// A chunk put in front of IEND.
std::string WithChunk(const std::string &chunk) {
  const std::string good = GoodPng();
  return good.substr(0, good.size() - 12) + chunk + good.substr(good.size() - 12);
}

const RefusedCase pngRefusedCases[] = {

    RefusedCase{"Empty", PictureFormat::Png, [] { return std::string(); },
                u"PNG ファイルではありません (先頭に PNG の識別子がありません)。"},
    RefusedCase{"Text", PictureFormat::Png, [] { return std::string("not a picture at all"); },
                u"PNG ファイルではありません (先頭に PNG の識別子がありません)。"},
    RefusedCase{"BmpNamedPng", PictureFormat::Png, [] { return Bmp24({}); },
                u"PNG ファイルではありません (先頭に PNG の識別子がありません)。"},
    RefusedCase{"CutInTheSignature", PictureFormat::Png, [] { return GoodPng().substr(0, 4); },
                u"PNG ファイルが途中で切れています。"},
    RefusedCase{"CutInHalf", PictureFormat::Png,
                [] {
                  const std::string good = GoodPng();
                  return good.substr(0, good.size() / 2);
                },
                u"PNG ファイルが途中で切れています。"},
    RefusedCase{"NoEnd", PictureFormat::Png,
                [] {
                  const std::string good = GoodPng();
                  return good.substr(0, good.size() - 12);
                },
                u"PNG ファイルが途中で切れています。"},
    RefusedCase{"CorpusTruncated", PictureFormat::Png, [] { return CorpusFile("truncated.png"); },
                u"PNG ファイルが途中で切れています。"},
    RefusedCase{"CorruptImageData", PictureFormat::Png,
                [] {
                  const std::string good = GoodPng();
                  return Flipped(good, good.size() - 20);
                },
                u"PNG ファイルが壊れています (チャンク \"IDAT\" の CRC が合いません)。"},
    RefusedCase{"CorruptHeader", PictureFormat::Png, [] { return Flipped(GoodPng(), 17); },
                u"PNG ファイルが壊れています (チャンク \"IHDR\" の CRC が合いません)。"},
    RefusedCase{"FirstChunkNotIhdr", PictureFormat::Png,
                [] {
                  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IDAT", "") +
                         PngChunk("IEND", "");
                },
                u"PNG ファイルが壊れています (最初のチャンクが IHDR ではありません)。"},
    RefusedCase{"ShortIhdr", PictureFormat::Png,
                [] { return WithIhdr(Ihdr(3, 2, 8, 2).substr(0, 12)); },
                u"PNG ファイルが壊れています (IHDR チャンクの長さが 13 バイトではありません)。"},
    RefusedCase{"ZeroWidth", PictureFormat::Png, [] { return WithIhdr(Ihdr(0, 2, 8, 2)); },
                u"PNG ファイルが壊れています (幅か高さが 0 か 2147483647 を超えています)。"},
    RefusedCase{"WiderThanPngAllows", PictureFormat::Png,
                [] { return PngClaiming(0x80000000u, 1); },
                u"PNG ファイルが壊れています (幅か高さが 0 か 2147483647 を超えています)。"},
    RefusedCase{"GreyThreeBits", PictureFormat::Png, [] { return WithIhdr(Ihdr(3, 2, 3, 0)); },
                u"PNG ファイルが壊れています (カラータイプ 0 にビット深度 3 はありません)。"},
    RefusedCase{"RgbFourBits", PictureFormat::Png, [] { return WithIhdr(Ihdr(3, 2, 4, 2)); },
                u"PNG ファイルが壊れています (カラータイプ 2 にビット深度 4 はありません)。"},
    RefusedCase{"ColourTypeFive", PictureFormat::Png, [] { return WithIhdr(Ihdr(3, 2, 8, 5)); },
                u"PNG ファイルが壊れています (カラータイプ 5 にビット深度 8 はありません)。"},
    RefusedCase{"UnknownInterlace", PictureFormat::Png,
                [] { return WithIhdr(Ihdr(3, 2, 8, 2, 2)); },
                u"PNG ファイルが壊れています (圧縮、フィルター、インターレースの方式が PNG "
                u"のものではありません)。"},
    RefusedCase{"SecondIhdr", PictureFormat::Png,
                [] { return WithChunk(PngChunk("IHDR", Ihdr(3, 2, 8, 2))); },
                u"PNG ファイルが壊れています (IHDR チャンクが 2 つあります)。"},
    RefusedCase{"UnknownCriticalChunk", PictureFormat::Png,
                [] { return WithChunk(PngChunk("ABCD", "x")); },
                u"PNG ファイルに読めない必須チャンク \"ABCD\" があります。"},
    RefusedCase{
        "AppleCgbi", PictureFormat::Png,
        [] {
          const std::string good = GoodPng();
          return good.substr(0, 8) + PngChunk("CgBI", Bytes({0x50, 0, 0x20, 2})) + good.substr(8);
        },
        u"Apple の CgBI 形式の PNG には対応していません。"},
    RefusedCase{"NoImageData", PictureFormat::Png,
                [] {
                  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", Ihdr(3, 2, 8, 2)) +
                         PngChunk("IEND", "");
                },
                u"PNG ファイルが壊れています (画像データ (IDAT チャンク) がありません)。"},
    RefusedCase{
        "PaletteMissing", PictureFormat::Png,
        [] {
          return Png(Ihdr(2, 1, 8, 3), Bytes({0, 0, 0}));
        },
        u"PNG ファイルが壊れています (パレット (PLTE チャンク) がないか正しくありません)。"},
    RefusedCase{"TooFewRows", PictureFormat::Png,
                [] { return Png(Ihdr(100, 100, 8, 2), std::string(301, '\0')); },
                u"PNG ファイルの画像データが足りません。"},
    RefusedCase{"BadDeflateData", PictureFormat::Png,
                [] {
                  const std::string good = GoodPng();
                  return good.substr(0, 33) + PngChunk("IDAT", Bytes({0x78, 0x01, 0x07})) +
                         PngChunk("IEND", "");
                },
                u"画像データが壊れています。"},
    // Image data inflating to far more than the header's size needs.
    RefusedCase{"DecompressionBomb", PictureFormat::Png,
                [] {
                  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", Ihdr(1, 1, 8, 2)) +
                         PngChunk("IDAT", ZlibOfZeros(64 * 1024 * 1024)) + PngChunk("IEND", "");
                },
                u"PNG ファイルの画像データが、ヘッダーの示す大きさに比べて多すぎます。"},
    RefusedCase{"Claiming30000Squared", PictureFormat::Png,
                [] { return PngClaiming(30000, 30000); },
                u"画像が大きすぎます (30000 × 30000 ピクセル)" + tooLargeTail},
    RefusedCase{"CorpusClaiming100000Squared", PictureFormat::Png,
                [] { return CorpusFile("huge.png"); },
                u"画像が大きすぎます (100000 × 100000 ピクセル)" + tooLargeTail},
    RefusedCase{"JustOverTheLimit", PictureFormat::Png, [] { return PngClaiming(8192, 8193); },
                u"画像が大きすぎます (8192 × 8193 ピクセル)" + tooLargeTail},
    // 16-bit colour is decoded at 8 bytes per pixel first.
    RefusedCase{"SixteenBitColourOverTheLimit", PictureFormat::Png,
                [] { return PngClaiming(6000, 6000, 16, 6); },
                u"画像が大きすぎます (6000 × 6000 ピクセル)" + tooLargeTail},
    RefusedCase{"SideLongerThanTheDecoderTakes", PictureFormat::Png,
                [] { return PngClaiming(20000000, 1, 1, 0); },
                u"画像の幅か高さが大きすぎます (20000000 × 1 ピクセル)。幅と高さは 16777216 "
                u"ピクセルまでです。"},
};

INSTANTIATE_TEST_SUITE_P(Png, RefusedTest, ::testing::ValuesIn(pngRefusedCases), RefusedName);

TEST(DecodePicture, TheLimitItselfPassesTheSizeCheck) {
  // 8192 × 8192 at 32 bits is exactly 256 MB: the header is accepted and the
  // file fails only for its missing rows.
  EXPECT_EQ(
      FailureOf([] { DecodePicture(PngClaiming(8192, 8192, 8, 0), PictureFormat::Png, u"x"); }),
      CannotLoad(u"x", u"PNG ファイルの画像データが足りません。"));
}

TEST(DecodePicture, AReasonNeverComesFromAnEarlierFile) {
  // A deflate block of the reserved type 3: the decoder stops without a reason
  // of its own, right after another file failed with one.
  const std::string good = GoodPng();
  const std::string reservedBlock =
      good.substr(0, 33) + PngChunk("IDAT", Bytes({0x78, 0x01, 0x07})) + PngChunk("IEND", "");
  EXPECT_NE(FailureOf([] {
              DecodePicture(Png(Ihdr(100, 100, 8, 2), std::string(301, '\0')), PictureFormat::Png,
                            u"x");
            }),
            "");
  EXPECT_EQ(FailureOf([&] { DecodePicture(reservedBlock, PictureFormat::Png, u"x"); }),
            CannotLoad(u"x", u"画像データが壊れています。"));
}

TEST(DecodePicture, TheMessageNamesTheFileAsGiven) {
  EXPECT_EQ(FailureOf([] { DecodePicture("", PictureFormat::Png, u"C:\\絵\\snip.png"); }),
            CannotLoad(u"C:\\絵\\snip.png",
                       u"PNG ファイルではありません (先頭に PNG の識別子がありません)。"));
}

struct ExtensionCase {
  const char16_t *path;
  std::optional<PictureFormat> format;
};

class PictureFormatOfTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PictureFormatOfTest, FollowsTheOneRule) {
  EXPECT_EQ(PictureFormatOf(GetParam().path), GetParam().format) << ToUtf8(GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PictureFormatOfTest,
    ::testing::Values(
        ExtensionCase{u"x.bmp", PictureFormat::Bmp}, ExtensionCase{u"x.bMp", PictureFormat::Bmp},
        ExtensionCase{u"Scan.Bmp", PictureFormat::Bmp}, ExtensionCase{u"x.PNG", PictureFormat::Png},
        ExtensionCase{u"C:\\snips.d\\20260309_140509.png", PictureFormat::Png},
        ExtensionCase{u"/home/u/a.b/c.png", PictureFormat::Png},
        ExtensionCase{u"C:x.png", PictureFormat::Png}, ExtensionCase{u".png", PictureFormat::Png},
        ExtensionCase{u"x.png.txt", std::nullopt}, ExtensionCase{u"x.jpg", std::nullopt},
        ExtensionCase{u"picture", std::nullopt}, ExtensionCase{u"", std::nullopt},
        ExtensionCase{u"x.png ", std::nullopt}, ExtensionCase{u"x.pn", std::nullopt},
        ExtensionCase{u"pics.png\\x", std::nullopt}, ExtensionCase{u"pics.png/x", std::nullopt},
        ExtensionCase{u"x.png:stream", std::nullopt},
        // Only a to z are upper-cased: no other letter passes for one.
        ExtensionCase{u"x.\u0440ng", std::nullopt}, ExtensionCase{u"x.\uFF50ng", std::nullopt}));

// --- Encoding ----------------------------------------------------------------

Picture PatternPicture(int width, int height, bool alpha) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = PatternPixels(width, height, alpha);
  return picture;
}

TEST(EncodePng, RoundTripsEveryPixel) {
  for (const bool alpha : {false, true}) {
    const Picture picture = PatternPicture(13, 7, alpha);
    const std::string png = EncodePng(picture);
    // RGB when every pixel is opaque, else RGBA.
    EXPECT_EQ(png[25], alpha ? 6 : 2);
    const Picture back = DecodePicture(png, PictureFormat::Png, u"x");
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.pixels, picture.pixels);
  }
  // Colour under full transparency is kept too.
  const Picture clear = FilledPicture(3, 3, 0x00123456);
  EXPECT_EQ(DecodePicture(EncodePng(clear), PictureFormat::Png, u"x").pixels, clear.pixels);
}

TEST(EncodePng, GivesTheSameBytesOnEverySystem) {
  // 64-bit FNV-1a of the PNG: the encoder is the same code on every system.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : EncodePng(PatternPicture(40, 30, true))) {
    hash ^= static_cast<std::uint8_t>(byte);
    hash *= 0x100000001b3u;
  }
  EXPECT_EQ(hash, 6524487864625013467u);
}

TEST(EncodePng, AnEmptyPictureIsNoPng) {
  EXPECT_EQ(FailureOf([] { EncodePng(Picture{}); }), ToUtf8(u"PNG に変換できません。"));
}

// --- Files -------------------------------------------------------------------

class PictureFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("pelorix-picture-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::u16string Text(const std::filesystem::path &path) {
    std::filesystem::path native = path;
    native.make_preferred();
    return native.u16string();
  }
  std::filesystem::path folder;
};

TEST_F(PictureFileTest, SavedSnapshotLoadsBackAndReplacesTheOldFile) {
  const std::filesystem::path file = folder / u"スナップ.png";
  Platform::ReplaceFileContents(file, "old");
  const Picture picture = PatternPicture(5, 4, false);
  SavePictureAsPng(picture, file);
  const Picture back = LoadPictureFile(file, PictureFormat::Png);
  EXPECT_EQ(back.pixels, picture.pixels);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PictureFileTest, AFileThatCannotBeWrittenIsNamed) {
  const std::filesystem::path file = folder / "missing" / "x.png";
  const std::string message =
      FailureOf([&] { SavePictureAsPng(FilledPicture(2, 2, OpaqueRed), file); });
  const std::string start = ToUtf8(u"ファイル \"" + Text(file) + u"\" を作成できません。");
  EXPECT_EQ(message.substr(0, start.size()), start);
  EXPECT_GT(message.size(), start.size()) << "no system reason";
}

TEST_F(PictureFileTest, AMissingFileFailsWithTheSystemsReason) {
  const std::filesystem::path file = folder / "missing.bmp";
  const std::string message = FailureOf([&] { LoadPictureFile(file, PictureFormat::Bmp); });
  const std::string start = CannotLoad(Text(file), u"");
  EXPECT_EQ(message.substr(0, start.size()), start);
  EXPECT_GT(message.size(), start.size()) << "no system reason";
}

TEST_F(PictureFileTest, AFolderNamedLikeAPictureIsNoPicture) {
  std::filesystem::create_directory(folder / "folder.png");
  const std::string message =
      FailureOf([&] { LoadPictureFile(folder / "folder.png", PictureFormat::Png); });
  const std::string start = CannotLoad(Text(folder / "folder.png"), u"");
  EXPECT_EQ(message.substr(0, start.size()), start);
}

TEST_F(PictureFileTest, AFileLargerThanAnyPictureIsNotRead) {
  // Sparse: it takes no room on the disk, and is refused before it is read.
  const std::filesystem::path file = folder / "huge.bmp";
  Platform::ReplaceFileContents(file, BmpClaiming(100, 100));
  std::filesystem::resize_file(file, 600u * 1024 * 1024);
  EXPECT_EQ(FailureOf([&] { LoadPictureFile(file, PictureFormat::Bmp); }),
            CannotLoad(Text(file), u"ファイルが大きすぎます (629145600 バイト)。読み込めるのは "
                                   u"256 MB (32 ビットで約 6710 万画素) までの画像です。"));
}

TEST_F(PictureFileTest, TheExtensionDecidesTheDecoder) {
  const std::filesystem::path file = folder / "snip.bmp";
  Platform::ReplaceFileContents(file, GoodPng());
  EXPECT_EQ(FailureOf([&] { LoadPictureFile(file, PictureFormat::Bmp); }),
            CannotLoad(Text(file), u"BMP ファイルではありません (先頭が \"BM\" ではありません)。"));
  EXPECT_EQ(LoadPictureFile(file, PictureFormat::Png).pixels, PatternPixels(3, 2, false));
}

} // namespace
