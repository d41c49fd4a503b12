#include "PictureBytes.h"

#include <algorithm>
#include <cstdlib>

std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

std::string Le32(std::uint32_t value) {
  return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string Be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
          static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string Bmp(const BmpFields &fields) {
  std::string info;
  if (fields.infoSize == 12) {
    info = Le32(12) + Le16(static_cast<unsigned>(fields.width)) +
           Le16(static_cast<unsigned>(fields.height)) + Le16(fields.planes) + Le16(fields.bits);
  } else {
    info = Le32(fields.infoSize) + Le32(static_cast<std::uint32_t>(fields.width)) +
           Le32(static_cast<std::uint32_t>(fields.height)) + Le16(fields.planes) +
           Le16(fields.bits) + Le32(fields.compression) + Le32(0) + Le32(2835) + Le32(2835) +
           Le32(fields.coloursUsed) + Le32(0);
    std::string masks;
    for (const std::uint32_t mask : fields.masks)
      masks += Le32(mask);
    if (fields.infoSize > 40) {
      info += masks;
      info.resize(std::max<std::size_t>(fields.infoSize, info.size()), '\0');
    } else {
      info += masks;
    }
  }
  std::string pixels;
  std::vector<std::string> rows = fields.rows;
  if (fields.height > 0)
    std::reverse(rows.begin(), rows.end());
  for (std::string row : rows) {
    row.resize((row.size() + 3) / 4 * 4, '\0');
    pixels += row;
  }
  const std::size_t offset = 14 + info.size() + fields.palette.size() + fields.gap;
  return "BM" + Le32(static_cast<std::uint32_t>(offset + pixels.size())) + Le32(0) +
         Le32(static_cast<std::uint32_t>(offset)) + info + fields.palette +
         std::string(fields.gap, '\x55') + pixels;
}

std::string BmpClaiming(std::int32_t width, std::int32_t height) {
  return Bmp({.width = width, .height = height, .rows = {std::string("\x01\x02\x03", 3)}});
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::string PngChunk(std::string_view type, std::string_view data) {
  const std::string body = std::string(type) + std::string(data);
  return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(Crc32(body));
}

namespace {

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Bits of a deflate stream, first bit lowest.
class BitWriter {
public:
  void Bits(std::uint32_t value, int count) {
    for (int bit = 0; bit < count; ++bit)
      Bit(value >> bit & 1);
  }
  // Huffman codes go highest bit first.
  void Code(std::uint32_t code, int length) {
    for (int bit = length - 1; bit >= 0; --bit)
      Bit(code >> bit & 1);
  }
  std::string Done() {
    if (used_ > 0)
      bytes_ += static_cast<char>(current_);
    return bytes_;
  }

private:
  void Bit(std::uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == 8) {
      bytes_ += static_cast<char>(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::string bytes_;
  std::uint32_t current_ = 0;
  int used_ = 0;
};

} // namespace

std::string ZlibStored(std::string_view bytes) {
  std::string out("\x78\x01", 2);
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(bytes.size() - at, 65535);
    const bool last = at + length == bytes.size();
    out += static_cast<char>(last ? 1 : 0);
    out += Le16(static_cast<unsigned>(length)) + Le16(static_cast<unsigned>(~length & 0xFFFF));
    out += bytes.substr(at, length);
    at += length;
  } while (at < bytes.size());
  return out + Be32(Adler32(bytes));
}

std::string ZlibOfZeros(std::size_t count) {
  // Fixed Huffman codes: one literal 0, then matches of 258 bytes at distance 1.
  BitWriter writer;
  writer.Bits(1, 1); // last block
  writer.Bits(1, 2); // fixed codes
  writer.Code(0x30, 8);
  std::size_t left = count - 1;
  for (; left >= 258; left -= 258) {
    writer.Code(0xC5, 8); // length 258
    writer.Code(0, 5);    // distance 1
  }
  for (; left > 0; --left)
    writer.Code(0x30, 8);
  writer.Code(0, 7); // end of block
  const std::uint32_t adler = static_cast<std::uint32_t>(count % 65521) << 16 | 1;
  return std::string("\x78\x01", 2) + writer.Done() + Be32(adler);
}

std::string Ihdr(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colourType,
                 unsigned interlace) {
  return Be32(width) + Be32(height) +
         std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0,
                     static_cast<char>(interlace)};
}

std::string Filtered(const std::vector<std::string> &rows, std::size_t bytesPerPixel,
                     const std::vector<unsigned> &filters) {
  std::string out;
  std::string previous(rows.empty() ? 0 : rows[0].size(), '\0');
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::string &row = rows[y];
    const unsigned filter = filters[y % filters.size()];
    out += static_cast<char>(filter);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int left = i >= bytesPerPixel ? static_cast<std::uint8_t>(row[i - bytesPerPixel]) : 0;
      const int up = static_cast<std::uint8_t>(previous[i]);
      const int upLeft =
          i >= bytesPerPixel ? static_cast<std::uint8_t>(previous[i - bytesPerPixel]) : 0;
      int predicted = 0;
      if (filter == 1)
        predicted = left;
      else if (filter == 2)
        predicted = up;
      else if (filter == 3)
        predicted = (left + up) / 2;
      else if (filter == 4) {
        const int estimate = left + up - upLeft;
        const int toLeft = std::abs(estimate - left);
        const int toUp = std::abs(estimate - up);
        const int toUpLeft = std::abs(estimate - upLeft);
        predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
      }
      out += static_cast<char>(static_cast<std::uint8_t>(row[i]) - predicted);
    }
    previous = row;
  }
  return out;
}

std::string Adam7(const std::vector<std::string> &rows, std::size_t bytesPerPixel) {
  constexpr int starts[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  constexpr int steps[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows[0].size() / bytesPerPixel);
  std::string out;
  for (int pass = 0; pass < 7; ++pass)
    for (int y = starts[pass][1]; y < height; y += steps[pass][1]) {
      std::string line;
      for (int x = starts[pass][0]; x < width; x += steps[pass][0])
        line += rows[static_cast<std::size_t>(y)].substr(
            static_cast<std::size_t>(x) * bytesPerPixel, bytesPerPixel);
      if (!line.empty())
        out += '\0' + line;
    }
  return out;
}

std::string Png(const std::string &ihdr, const std::string &scanlines,
                const std::string &chunksBeforeData) {
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + chunksBeforeData +
         PngChunk("IDAT", ZlibStored(scanlines)) + PngChunk("IEND", "");
}

std::string PngClaiming(std::uint32_t width, std::uint32_t height, unsigned depth,
                        unsigned colourType) {
  return Png(Ihdr(width, height, depth, colourType), std::string(1, '\0'));
}

std::string Flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}
