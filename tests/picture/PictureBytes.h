// Small BMP and PNG files written byte by byte for the tests, so that every
// variant can be made with known pixels, and broken in a chosen place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string Le16(unsigned value);
std::string Le32(std::uint32_t value);
std::string Be32(std::uint32_t value);

// The fields of a BMP file that the tests choose.
struct BmpFields {
  std::uint32_t infoSize = 40; // 12, 40, 52, 56, 108, 124, or another to be refused
  std::int32_t width = 0;
  std::int32_t height = 0; // negative: rows top row first
  unsigned bits = 24;
  std::uint32_t compression = 0;
  unsigned planes = 1;
  std::vector<std::uint32_t> masks{}; // after a 40-byte header, else inside the header
  std::string palette{};              // the entries' bytes as stored
  std::uint32_t coloursUsed = 0;
  std::size_t gap = 0;             // bytes between the palette and the pixels
  std::vector<std::string> rows{}; // top row first, without padding
};

// Rows are padded to 4 bytes and stored bottom row first unless the height is
// negative.
std::string Bmp(const BmpFields &fields);

// A 24-bit BMP header that claims the size and holds one pixel.
std::string BmpClaiming(std::int32_t width, std::int32_t height);

std::uint32_t Crc32(std::string_view bytes);
std::string PngChunk(std::string_view type, std::string_view data);
// The bytes as a zlib stream of stored (uncompressed) blocks.
std::string ZlibStored(std::string_view bytes);
// A zlib stream that inflates to count zero bytes from a few bytes per 258.
std::string ZlibOfZeros(std::size_t count);
std::string Ihdr(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colourType,
                 unsigned interlace = 0);

// Rows of samples, each behind its filter type byte: the filter is applied
// here (1 Sub, 2 Up, 3 Average, 4 Paeth) with bytesPerPixel as its distance.
std::string Filtered(const std::vector<std::string> &rows, std::size_t bytesPerPixel,
                     const std::vector<unsigned> &filters);
// The seven passes of Adam7 interlacing of whole-byte pixels, unfiltered.
std::string Adam7(const std::vector<std::string> &rows, std::size_t bytesPerPixel);

// Signature, IHDR, the chunks given, the scanlines as one IDAT, IEND.
std::string Png(const std::string &ihdr, const std::string &scanlines,
                const std::string &chunksBeforeData = {});

// A PNG whose header claims the size; its image data is a few bytes.
std::string PngClaiming(std::uint32_t width, std::uint32_t height, unsigned depth = 8,
                        unsigned colourType = 2);

// The bytes with one byte changed.
std::string Flipped(std::string bytes, std::size_t at);
