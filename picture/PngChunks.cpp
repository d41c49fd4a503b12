/*
 * Walks a PNG file from its signature to IEND and returns what IHDR says, or throws PictureRefusal
 * at the first thing wrong. ReadPngHeader drives the walk: it proves that a chunk lies whole
 * inside the file before cutting it out, checks the CRC of critical chunks, and hands the first
 * chunk to ReadIhdr. No image data is inflated, so DecodePng can check the size before it calls
 * the decoder.
 */
#include "PngChunks.h"

#include "PictureReasons.h"
#include "PictureRefusal.h"
#include "Text.h"

#include <array>
#include <string>

namespace {

// The caller makes sure that four bytes follow at. Without the step through unsigned char, a byte
// of 0x80 or more could be sign-extended and set the bits above it.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// One entry per byte value, for the CRC-32 that PNG uses, lowest bit first; worked out at compile
// time.
constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    table[byte] = crc;
  }
  return table;
}

// PNG's rule starts with all bits set and inverts the result; leaving out either would make sound
// chunks fail.
std::uint32_t Crc32(std::string_view bytes) {
  static constexpr std::array<std::uint32_t, 256> table = CrcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

[[noreturn]] void Refuse(std::u16string reason) {
  throw PictureRefusal(std::move(reason));
}

// The type comes from the file and may hold any bytes, so those outside printable ASCII become "?"
// in the message.
std::u16string ChunkName(std::string_view type) {
  std::u16string name;
  for (const char character : type)
    name += character >= 0x20 && character < 0x7F ? static_cast<char16_t>(character) : u'?';
  return name;
}

bool ValidDepth(unsigned colourType, unsigned depth) {
  switch (colourType) {
  case 0:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  case 3:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  case 2:
  case 4:
  case 6:
    return depth == 8 || depth == 16;
  default:
    return false;
  }
}

PngHeader ReadIhdr(std::string_view data) {
  using PictureReasons::PngBroken;
  if (data.size() != 13)
    Refuse(PngBroken(u"IHDR チャンクの長さが 13 バイトではありません"));
  PngHeader header;
  header.width = BigEndian32(data, 0);
  header.height = BigEndian32(data, 4);
  header.bitDepth = static_cast<unsigned char>(data[8]);
  header.colourType = static_cast<unsigned char>(data[9]);
  const unsigned compression = static_cast<unsigned char>(data[10]);
  const unsigned filter = static_cast<unsigned char>(data[11]);
  const unsigned interlace = static_cast<unsigned char>(data[12]);
  constexpr std::uint32_t largest = 0x7FFFFFFF;
  if (header.width == 0 || header.height == 0 || header.width > largest || header.height > largest)
    Refuse(PngBroken(u"幅か高さが 0 か 2147483647 を超えています"));
  if (!ValidDepth(header.colourType, header.bitDepth))
    Refuse(PngBroken(u"カラータイプ " + NumberText(header.colourType) + u" にビット深度 " +
                     NumberText(header.bitDepth) + u" はありません"));
  if (compression != 0 || filter != 0 || interlace > 1)
    Refuse(PngBroken(u"圧縮、フィルター、インターレースの方式が PNG のものではありません"));
  header.interlaced = interlace == 1;
  return header;
}

} // namespace

// The default covers grey and palette, one sample each. DecodePng works out the bytes per row from
// this, so an RGBA row of 10 pixels at 8 bits has 40 bytes of samples.
unsigned PngHeader::Channels() const {
  switch (colourType) {
  case 2:
    return 3;
  case 4:
    return 2;
  case 6:
    return 4;
  default:
    return 1;
  }
}

PngHeader ReadPngHeader(std::string_view file) {
  using namespace PictureReasons;
  constexpr std::string_view signature("\x89PNG\r\n\x1A\n", 8);
  // A file that ends inside the signature counts as cut short, an empty one as no PNG.
  if (!file.starts_with(signature))
    Refuse(file.size() < signature.size() && signature.starts_with(file) && !file.empty()
               ? PngCut()
               : NotPng());
  PngHeader header;
  bool first = true;
  for (std::size_t at = signature.size();;) {
    // The subtraction cannot wrap: at starts within the file and moves only past chunks found to
    // be whole.
    if (file.size() - at < 8)
      Refuse(PngCut());
    const std::uint32_t length = BigEndian32(file, at);
    const std::string_view type = file.substr(at + 4, 4);
    if (length > 0x7FFFFFFF)
      Refuse(PngBroken(u"チャンク \"" + ChunkName(type) + u"\" の長さが PNG の上限を超えています"));
    // The data and the 4 CRC bytes must still fit after the 8 bytes of length and type. Comparing
    // with what is left avoids a sum that could overflow a 32-bit size_t.
    if (file.size() - at - 8 < std::uint64_t{length} + 4)
      Refuse(PngCut());
    const std::string_view data = file.substr(at + 8, length);
    // Bit 5 of the first letter (lower case) marks a chunk a decoder may skip.
    const bool critical = (static_cast<unsigned char>(type[0]) & 0x20) == 0;
    // The CRC covers the type and the data but not the length field.
    if (critical && Crc32(file.substr(at + 4, length + 4)) != BigEndian32(file, at + 8 + length))
      Refuse(PngBroken(u"チャンク \"" + ChunkName(type) + u"\" の CRC が合いません"));
    if (first) {
      // Tested before IHDR, since that variant puts this chunk first and would otherwise be
      // reported as broken.
      if (type == "CgBI")
        Refuse(PngCgbi());
      if (type != "IHDR")
        Refuse(PngBroken(u"最初のチャンクが IHDR ではありません"));
      header = ReadIhdr(data);
      first = false;
    } else if (type == "IEND") {
      return header;
    } else if (critical && type != "PLTE" && type != "IDAT") {
      Refuse(type == "IHDR" ? PngBroken(u"IHDR チャンクが 2 つあります")
                            : PngUnknownCriticalChunk(ChunkName(type)));
    }
    // Length, type, data and CRC: an IHDR of 13 bytes moves at from 8 to 33.
    at += 8 + std::size_t{length} + 4;
  }
}
