#include "ClipboardPicture.h"

#include "Failure.h"
#include "Messages.h"
#include "PictureFile.h"

#include <cstdint>
#include <optional>

namespace {

[[noreturn]] void Unreadable() {
  throw Failure(Messages::ClipboardUnreadable());
}

UINT PngFormat() {
  static const UINT format = RegisterClipboardFormatW(L"PNG");
  return format;
}

std::uint32_t Read32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<std::uint8_t>(bytes[offset + i])} << (8 * i);
  return value;
}

void Append16(std::string &bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>(value >> 8));
}

void Append32(std::string &bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class OpenClipboardScope {
public:
  explicit OpenClipboardScope(HWND owner) {
    if (!OpenClipboard(owner))
      Unreadable();
  }
  ~OpenClipboardScope() { CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope &) = delete;
  OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
};

class GlobalLockScope {
public:
  explicit GlobalLockScope(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  ~GlobalLockScope() {
    if (data_)
      GlobalUnlock(memory_);
  }
  GlobalLockScope(const GlobalLockScope &) = delete;
  GlobalLockScope &operator=(const GlobalLockScope &) = delete;
  const void *Data() const { return data_; }

private:
  HGLOBAL memory_;
  void *data_;
};

// The bytes of one clipboard format, or nothing when it is not offered. The
// clipboard must be open.
std::optional<std::string> ClipboardBytes(UINT format) {
  if (!IsClipboardFormatAvailable(format))
    return std::nullopt;
  const HANDLE data = GetClipboardData(format);
  if (!data)
    return std::nullopt;
  const GlobalLockScope lock(data);
  if (!lock.Data())
    return std::nullopt;
  return std::string(static_cast<const char *>(lock.Data()), GlobalSize(data));
}

Picture Decoded(std::string_view file, PictureFormat format) {
  try {
    return DecodePicture(file, format, u"clipboard");
  } catch (const Failure &) {
    Unreadable();
  }
}

} // namespace

bool ClipboardHasPicture() {
  for (const UINT format : {UINT{CF_BITMAP}, UINT{CF_DIB}, UINT{CF_DIBV5}, PngFormat()})
    if (format && IsClipboardFormatAvailable(format))
      return true;
  return false;
}

Picture ReadClipboardPicture(HWND owner) {
  std::optional<std::string> dib;
  std::optional<std::string> png;
  {
    const OpenClipboardScope clipboard(owner);
    // Windows makes CF_DIB from a CF_BITMAP or CF_DIBV5 that a program put
    // there; CF_DIBV5 alone is asked for in case a system does not.
    dib = ClipboardBytes(CF_DIB);
    if (!dib)
      dib = ClipboardBytes(CF_DIBV5);
    if (!dib && PngFormat())
      png = ClipboardBytes(PngFormat());
  }
  if (dib)
    return Decoded(BmpFileFromDib(*dib), PictureFormat::Bmp);
  if (png)
    return Decoded(*png, PictureFormat::Png);
  Unreadable();
}

std::string BmpFileFromDib(std::string_view dib) {
  constexpr std::size_t InfoHeaderSize = 40; // BITMAPINFOHEADER
  constexpr std::size_t FileHeaderSize = 14; // BITMAPFILEHEADER
  if (dib.size() < InfoHeaderSize)
    Unreadable();
  const std::uint64_t headerSize = Read32(dib, 0);
  const std::uint32_t bitCount = Read32(dib, 14) & 0xFFFF;
  const std::uint32_t compression = Read32(dib, 16);
  const std::uint32_t coloursUsed = Read32(dib, 32);
  if (headerSize < InfoHeaderSize)
    Unreadable();

  // After a BITMAPINFOHEADER come the colour masks (three, or four with
  // alpha); the later headers hold them inside. Then the colour table, for up
  // to 8 bits a pixel or when the header names its size.
  std::uint64_t pixelsAt = headerSize;
  if (headerSize == InfoHeaderSize && compression == BI_BITFIELDS)
    pixelsAt += 12;
  else if (headerSize == InfoHeaderSize && compression == 6) // BI_ALPHABITFIELDS
    pixelsAt += 16;
  const std::uint64_t colours =
      coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? std::uint64_t{1} << bitCount : 0);
  pixelsAt += colours * 4;
  if (pixelsAt > dib.size())
    Unreadable();

  std::string file;
  file.reserve(FileHeaderSize + dib.size());
  file += "BM";
  Append32(file, static_cast<std::uint32_t>(FileHeaderSize + dib.size()));
  Append16(file, 0);
  Append16(file, 0);
  Append32(file, static_cast<std::uint32_t>(FileHeaderSize + pixelsAt));
  file += dib;
  return file;
}
