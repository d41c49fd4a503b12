#include "PictureFile.h"

#include "BmpLayout.h"
#include "Failure.h"
#include "Messages.h"
#include "PathText.h"
#include "PictureReasons.h"
#include "PictureRefusal.h"
#include "Platform.h"
#include "PngChunks.h"
#include "Stb.h"
#include "Text.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint64_t megabyte = 1024 * 1024;

// The header's size against the limit, before anything is decoded. Pictures
// of 16 bits per channel in colour are decoded at 8 bytes per pixel first.
void CheckSize(std::uint64_t width, std::uint64_t height, std::uint64_t bytesPerPixel) {
  if (width * height * bytesPerPixel > PictureAllocationLimitMb * megabyte)
    throw PictureRefusal(PictureReasons::TooLarge(width, height));
  if (width > PictureSideLimit || height > PictureSideLimit)
    throw PictureRefusal(PictureReasons::SideTooLong(width, height));
}

// The largest single block a picture of the header's size needs while it is
// decoded: its pixels at up to 8 bytes, twice its inflated image data (the
// decoder doubles a block that runs full, as interlaced data can a little),
// twice the compressed data gathered from the file, and a margin. A block the
// decoder asks for beyond that can only come from data the header does not
// account for.
std::size_t BlockLimit(std::uint64_t width, std::uint64_t height, std::uint64_t inflatedBytes,
                       std::size_t fileBytes) {
  const std::uint64_t pixels = 8 * width * height;
  return static_cast<std::size_t>(std::max(pixels, 2 * inflatedBytes) +
                                  2 * std::uint64_t{fileBytes} + 64 * 1024);
}

// The rows a file cut short holds, in their place in a picture of the
// header's size; the rows missing are 0, as a decoder reading past the end
// would make them.
Picture WithMissingRows(Picture rows, const BmpLayout &layout) {
  Picture picture;
  picture.width = static_cast<std::int32_t>(layout.width);
  picture.height = static_cast<std::int32_t>(layout.height);
  picture.pixels.resize(std::size_t{layout.width} * layout.height);
  const std::size_t missing = std::size_t{layout.width} * (layout.height - layout.wholeRows);
  std::copy(rows.pixels.begin(), rows.pixels.end(),
            picture.pixels.begin() + static_cast<std::ptrdiff_t>(layout.topRowFirst ? 0 : missing));
  return picture;
}

Picture DecodeBmp(std::string_view bytes) {
  const BmpLayout layout = ReadBmpLayout(bytes);
  CheckSize(layout.width, layout.height, 4);
  if (!layout.pixelData)
    throw PictureRefusal(PictureReasons::BmpBroken(u"画素データがありません"));
  Picture picture;
  if (layout.wholeRows > 0)
    picture = DecodeWithStb(layout.headers, layout.pixels,
                            BlockLimit(layout.width, layout.height, 0, bytes.size()));
  if (layout.wholeRows < layout.height)
    picture = WithMissingRows(std::move(picture), layout);
  // Writers that have no alpha leave the fourth byte 0: such a file is opaque.
  constexpr std::uint32_t alphaBits = 0xFF000000u;
  if (!layout.alpha || std::none_of(picture.pixels.begin(), picture.pixels.end(),
                                    [](std::uint32_t pixel) { return pixel & alphaBits; }))
    for (std::uint32_t &pixel : picture.pixels)
      pixel |= alphaBits;
  return picture;
}

Picture DecodePng(std::string_view bytes) {
  const PngHeader header = ReadPngHeader(bytes);
  const bool colour16 = header.bitDepth == 16 && header.colourType != 0 && header.colourType != 4;
  CheckSize(header.width, header.height, colour16 ? 8 : 4);
  // Each row is a filter byte and the row's samples, packed in bytes.
  const std::uint64_t rowBytes =
      (std::uint64_t{header.width} * header.Channels() * header.bitDepth + 7) / 8 + 1;
  return DecodeWithStb(
      bytes, {}, BlockLimit(header.width, header.height, rowBytes * header.height, bytes.size()));
}

} // namespace

std::optional<PictureFormat> PictureFormatOf(std::u16string_view path) {
  const std::size_t dot = path.rfind(u'.');
  const std::size_t separator = path.find_last_of(u"\\/:");
  if (dot == std::u16string_view::npos ||
      (separator != std::u16string_view::npos && separator > dot))
    return std::nullopt;
  const std::u16string extension = AsciiUpper(path.substr(dot));
  if (extension == u".BMP")
    return PictureFormat::Bmp;
  if (extension == u".PNG")
    return PictureFormat::Png;
  return std::nullopt;
}

Picture DecodePicture(std::string_view bytes, PictureFormat format, std::u16string_view name) {
  try {
    return format == PictureFormat::Bmp ? DecodeBmp(bytes) : DecodePng(bytes);
  } catch (const PictureRefusal &refusal) {
    throw Failure(Messages::CannotLoadPicture(name, refusal.Reason()));
  } catch (const std::bad_alloc &) {
    throw Failure(Messages::CannotLoadPicture(name, PictureReasons::OutOfMemory()));
  }
}

Picture LoadPictureFile(const std::filesystem::path &file, PictureFormat format) {
  const std::u16string name = PathText(file);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error && size > PictureFileLimitMb * megabyte)
    throw Failure(Messages::CannotLoadPicture(name, PictureReasons::FileTooLarge(size)));
  std::string bytes;
  try {
    bytes = Platform::ReadFileContents(file);
  } catch (const Platform::ReadFailure &failure) {
    throw Failure(Messages::CannotLoadPicture(name, ToUtf16(failure.what())));
  }
  return DecodePicture(bytes, format, name);
}

namespace {

std::optional<std::string> TryEncodePng(const Picture &picture) {
  if (picture.Empty())
    return std::nullopt;
  const bool opaque = std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                  [](std::uint32_t pixel) { return pixel >> 24 == 0xFF; });
  const int channels = opaque ? 3 : 4;
  std::string samples;
  samples.reserve(picture.pixels.size() * static_cast<std::size_t>(channels));
  for (const std::uint32_t pixel : picture.pixels) {
    samples += static_cast<char>(pixel >> 16 & 0xFF);
    samples += static_cast<char>(pixel >> 8 & 0xFF);
    samples += static_cast<char>(pixel & 0xFF);
    if (!opaque)
      samples += static_cast<char>(pixel >> 24);
  }
  return EncodePngWithStb(samples, picture.width, picture.height, channels);
}

} // namespace

std::string EncodePng(const Picture &picture) {
  std::optional<std::string> png = TryEncodePng(picture);
  if (!png)
    throw Failure(PictureReasons::CannotConvertToPng());
  return std::move(*png);
}

void SavePictureAsPng(const Picture &picture, const std::filesystem::path &file) {
  const std::optional<std::string> png = TryEncodePng(picture);
  if (!png)
    throw Failure(Messages::CannotCreateFile(PathText(file), PictureReasons::CannotConvertToPng()));
  try {
    Platform::ReplaceFileContents(file, *png);
  } catch (const Platform::SaveFailure &failure) {
    throw Failure(Messages::CannotCreateFile(PathText(file), ToUtf16(failure.what())));
  }
}
