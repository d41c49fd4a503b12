#include "BmpLayout.h"

#include "PictureReasons.h"
#include "PictureRefusal.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t plainRgb = 0;
constexpr std::uint32_t bitMasks = 3; // BI_BITFIELDS

std::uint32_t U32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

unsigned U16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

void PutU16(std::string &out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void PutU32(std::string &out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

[[noreturn]] void Refuse(std::u16string reason) {
  throw PictureRefusal(std::move(reason));
}

// Red, green, blue and alpha as the file gives them, or as its plain form
// implies. A 32-bit file without bit masks has no alpha channel (its fourth
// byte is unused) unless a header that can name an alpha mask names the
// fourth byte.
std::array<std::uint32_t, 4> Masks(std::string_view file, std::uint32_t infoSize, unsigned bits,
                                   std::uint32_t compression) {
  constexpr std::size_t masksAt = fileHeaderSize + 40; // in the header, or just after 40 bytes
  if (compression == bitMasks)
    return {U32(file, masksAt), U32(file, masksAt + 4), U32(file, masksAt + 8),
            infoSize >= 56 ? U32(file, masksAt + 12) : 0};
  if (bits == 16)
    return {0x7C00, 0x03E0, 0x001F, 0};
  const bool alpha = infoSize >= 56 && U32(file, masksAt + 12) == 0xFF000000;
  return {0xFF0000, 0xFF00, 0xFF, alpha ? 0xFF000000 : 0};
}

} // namespace

BmpLayout ReadBmpLayout(std::string_view file) {
  using namespace PictureReasons;
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
    Refuse(NotBmp());
  if (file.size() < fileHeaderSize + 4)
    Refuse(BmpHeaderCut());
  const std::uint32_t pixelsAt = U32(file, 10);
  const std::uint32_t infoSize = U32(file, fileHeaderSize);
  // 12: OS/2 1.x and Windows 2; 40: Windows 3; 52 and 56: 40 with bit masks
  // inside; 108 and 124: Windows 95 and 98 with colour spaces.
  constexpr std::array<std::uint32_t, 6> infoSizes = {12, 40, 52, 56, 108, 124};
  if (std::find(infoSizes.begin(), infoSizes.end(), infoSize) == infoSizes.end())
    Refuse(BmpHeaderSize(infoSize));
  if (file.size() < fileHeaderSize + infoSize)
    Refuse(BmpHeaderCut());

  constexpr std::size_t info = fileHeaderSize;
  std::int64_t width = 0;
  std::int64_t height = 0;
  unsigned planes = 0;
  unsigned bits = 0;
  std::uint32_t compression = plainRgb;
  std::uint32_t coloursUsed = 0;
  if (infoSize == 12) {
    width = U16(file, info + 4);
    height = U16(file, info + 6);
    planes = U16(file, info + 8);
    bits = U16(file, info + 10);
  } else {
    width = static_cast<std::int32_t>(U32(file, info + 4));
    height = static_cast<std::int32_t>(U32(file, info + 8));
    planes = U16(file, info + 12);
    bits = U16(file, info + 14);
    compression = U32(file, info + 16);
    coloursUsed = U32(file, info + 32);
  }
  if (compression != plainRgb && compression != bitMasks)
    Refuse(BmpCompression(compression));
  constexpr std::array<unsigned, 6> bitCounts = {1, 4, 8, 16, 24, 32};
  if (std::find(bitCounts.begin(), bitCounts.end(), bits) == bitCounts.end())
    Refuse(BmpBitCount(bits));
  if (planes != 1)
    Refuse(BmpBroken(u"プレーン数が 1 ではありません"));
  if (infoSize == 12 && (bits == 16 || bits == 32))
    Refuse(BmpBroken(u"12 バイトの情報ヘッダーに 1 画素 " +
                     std::u16string(bits == 16 ? u"16" : u"32") + u" ビットはありません"));
  if (compression == bitMasks && bits != 16 && bits != 32)
    Refuse(BmpBroken(u"ビットマスクは 1 画素 16 ビットか 32 ビットの BMP にしか使えません"));
  if (width <= 0 || height == 0)
    Refuse(BmpBroken(u"幅か高さが 0 以下です"));

  std::size_t headerEnd = fileHeaderSize + infoSize;
  if (compression == bitMasks && infoSize == 40)
    headerEnd += 12; // the three masks follow the header
  if (file.size() < headerEnd)
    Refuse(BmpHeaderCut());
  if (pixelsAt < headerEnd)
    Refuse(BmpBroken(u"画素データの位置がヘッダーと重なっています"));

  BmpLayout layout;
  layout.width = static_cast<std::uint32_t>(width);
  layout.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  layout.topRowFirst = height < 0;
  // Rows are padded to whole 4 bytes. The decoder would read a missing row
  // byte by byte as zeros; it is given only the rows the file holds whole.
  const std::uint64_t rowBytes = (std::uint64_t{layout.width} * bits + 31) / 32 * 4;
  layout.pixelData = pixelsAt < file.size();
  if (layout.pixelData) {
    layout.wholeRows = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(layout.height, (file.size() - pixelsAt) / rowBytes));
    layout.pixels = file.substr(pixelsAt, static_cast<std::size_t>(rowBytes * layout.wholeRows));
  }

  std::array<std::uint32_t, 4> masks{};
  if (bits == 16 || bits == 32) {
    masks = Masks(file, infoSize, bits, compression);
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
      Refuse(BmpBroken(u"色のビットマスクが 0 です"));
    if (std::any_of(masks.begin(), masks.end(),
                    [](std::uint32_t mask) { return std::popcount(mask) > 8; }))
      Refuse(BmpWideMasks());
    layout.alpha = masks[3] != 0;
    // The decoder's fast path takes only these masks with alpha in the
    // fourth byte; a file without alpha is made opaque after decoding.
    if (bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF &&
        masks[3] == 0)
      masks[3] = 0xFF000000;
  }

  // The plain form: 40-byte header for palettes and 24 bits, 108 bytes with
  // the four masks for 16 and 32 bits, the pixels right after the headers.
  const std::uint32_t outInfoSize = bits == 16 || bits == 32 ? 108 : 40;
  const std::size_t paletteSize = bits <= 8 ? std::size_t{1} << bits : 0;
  std::string &out = layout.headers;
  out = "BM";
  PutU32(out, 0); // the file's size, which nothing reads
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(fileHeaderSize + outInfoSize + 4 * paletteSize));
  PutU32(out, outInfoSize);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, layout.topRowFirst ? 0u - layout.wholeRows : layout.wholeRows);
  PutU16(out, 1);
  PutU16(out, bits);
  PutU32(out, outInfoSize == 108 ? bitMasks : plainRgb);
  out.append(20, '\0'); // image size, resolution, colours used and important
  if (outInfoSize == 108) {
    for (const std::uint32_t mask : masks)
      PutU32(out, mask);
    out.append(52, '\0'); // colour space, end points and gamma: not used
  }

  if (paletteSize > 0) {
    // The file's palette lies between the headers and the pixels; a file may
    // hold fewer entries than its pixels can name.
    const std::size_t entrySize = infoSize == 12 ? 3 : 4;
    std::size_t entries = (std::min<std::size_t>(pixelsAt, file.size()) - headerEnd) / entrySize;
    if (coloursUsed > 0)
      entries = std::min<std::size_t>(entries, coloursUsed);
    entries = std::min(entries, paletteSize);
    for (std::size_t entry = 0; entry < entries; ++entry) {
      out.append(file.substr(headerEnd + entry * entrySize, 3));
      out += '\0';
    }
    out.append(4 * (paletteSize - entries), '\0');
  }
  return layout;
}
