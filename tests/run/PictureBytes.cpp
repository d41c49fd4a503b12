/*
 * Builds PNG and BMP files in memory as byte strings, without an image library. For PNG, rows get
 * a filter byte, are wrapped in an uncompressed zlib stream and go into chunks that carry their
 * own checksum, with numbers in big-endian order. For BMP, a 54-byte little-endian header is
 * followed by an optional palette and by rows from the bottom up, padded to four bytes. The
 * claiming variants reuse the same headers but do not supply the pixels for the stated size.
 */
#include "PictureBytes.h"

#include <algorithm>

namespace {

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string LittleEndian32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

std::string LittleEndian16(std::uint16_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// zlib with stored deflate blocks: no compression, any size.
std::string StoredZlib(const std::string &data) {
  std::string out("\x78\x01", 2);
  std::size_t at = 0;
  // The body runs once even for empty data, because a deflate stream needs a final block. 70000
  // bytes give a block of 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const std::size_t size = std::min<std::size_t>(data.size() - at, 65535);
    const bool last = at + size == data.size();
    out.push_back(last ? 1 : 0);
    out += LittleEndian16(static_cast<std::uint16_t>(size));
    // Stored blocks repeat their length as its complement; the cast cuts the wider ~size down to
    // 16 bits.
    out += LittleEndian16(static_cast<std::uint16_t>(~size));
    out += data.substr(at, size);
    at += size;
  } while (at < data.size());
  // Adler-32 over the uncompressed data. Both sums stay below 65521, so they fit 16 bits each; the
  // single byte 97 gives a = 98, b = 98 and 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (const char c : data) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return out + BigEndian32(b << 16 | a);
}

// 14 bytes of file header and 40 of information header. The file size at offset 2 is left zero,
// and a positive height means bottom-up rows.
std::string BmpHeader(std::int32_t width, std::int32_t height, int bits, std::uint32_t pixelOffset,
                      std::uint32_t colours) {
  const std::string info = LittleEndian32(40) + LittleEndian32(static_cast<std::uint32_t>(width)) +
                           LittleEndian32(static_cast<std::uint32_t>(height)) + LittleEndian16(1) +
                           LittleEndian16(static_cast<std::uint16_t>(bits)) +
                           std::string(16, '\0') + LittleEndian32(colours) + LittleEndian32(0);
  return "BM" + LittleEndian32(0) + std::string(4, '\0') + LittleEndian32(pixelOffset) + info;
}

} // namespace

std::uint32_t Crc32(const std::string &bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    // Without the cast, a byte from 0x80 up could be sign-extended and disturb the upper bits of
    // the checksum.
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers type and data.
std::string PngChunk(const std::string &type, const std::string &data) {
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian32(Crc32(type + data));
}

std::string PngOf(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                  const std::string &rows, const std::string &chunks) {
  // Rows must be of equal length: 12 bytes at height 2 make rows of 6, and 14 bytes once filtered.
  // Zero height is caught before the division.
  const std::size_t rowBytes = height == 0 ? 0 : rows.size() / height;
  std::string filtered;
  for (std::uint32_t y = 0; y < height; ++y)
    filtered += '\0' + rows.substr(y * rowBytes, rowBytes);
  const std::string header =
      BigEndian32(width) + BigEndian32(height) +
      std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + chunks +
         PngChunk("IDAT", StoredZlib(filtered)) + PngChunk("IEND", "");
}

std::string PngClaiming(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
  const std::string header =
      BigEndian32(width) + BigEndian32(height) +
      std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
  // The explicit length keeps the zero bytes, which would otherwise end the string early.
  const std::string zlibOfZeros("\x78\x9c\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01", 12);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", zlibOfZeros) + PngChunk("IEND", "");
}

std::string Bmp24(const Picture &picture) {
  std::string pixels;
  // Width 5 has 15 bytes and needs 1 more; the outer % 4 turns a padding of 4 into 0.
  const std::size_t padding = (4 - picture.width * 3 % 4) % 4;
  for (std::int32_t y = picture.height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.At(x, y);
      pixels +=
          {static_cast<char>(argb), static_cast<char>(argb >> 8), static_cast<char>(argb >> 16)};
    }
    pixels += std::string(padding, '\0');
  }
  return BmpHeader(picture.width, picture.height, 24, 54, 0) + pixels;
}

std::string Bmp1(std::int32_t width, std::int32_t height) {
  const std::string palette("\0\0\0\0\xFF\xFF\xFF\0", 8);
  // Rounds up to whole 32-bit groups: width 33 gives 64 / 32 * 4 = 8 bytes.
  const std::size_t rowBytes = static_cast<std::size_t>((width + 31) / 32 * 4);
  std::string pixels;
  for (std::int32_t y = height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    // A checkerboard with the leftmost pixel in the highest bit: x = 10 is bit 0x20 of byte 1.
    for (std::int32_t x = 0; x < width; ++x)
      if ((x + y) % 2 == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    pixels += row;
  }
  // Pixels start at 62, after the 54 header bytes and two palette entries of 4.
  return BmpHeader(width, height, 1, 62, 2) + palette + pixels;
}

std::string BmpClaiming(std::int32_t width, std::int32_t height) {
  std::string bytes = BmpHeader(width, height, 24, 54, 0);
  // Puts the real length, 54, into the file size field, so the stated dimensions are what
  // disagrees with the data.
  return bytes.replace(2, 4, LittleEndian32(54));
}
