// The reasons a picture file is not read, each worded once. They follow
// "画像ファイル "<path>" を読み込めません。" in the message the user sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace PictureReasons {

// 画像が大きすぎます (W × H ピクセル)。読み込めるのは 256 MB ... までの画像です。
std::u16string TooLarge(std::uint64_t width, std::uint64_t height);
// A side longer than the decoder takes, however small the other.
std::u16string SideTooLong(std::uint64_t width, std::uint64_t height);
// A file larger than any picture within the limit can be.
std::u16string FileTooLarge(std::uint64_t bytes);
std::u16string OutOfMemory();
// Image data the decoder gave up on without saying why.
std::u16string DataBroken();

std::u16string NotBmp();
std::u16string BmpHeaderCut();
std::u16string BmpHeaderSize(std::uint32_t size);
std::u16string BmpBitCount(unsigned bits);
// A compression this program does not decode (RLE, embedded JPEG or PNG, ...).
std::u16string BmpCompression(std::uint32_t compression);
std::u16string BmpWideMasks();
std::u16string BmpBroken(std::u16string_view detail);

std::u16string NotPng();
std::u16string PngCut();
std::u16string PngCgbi();
std::u16string PngUnknownCriticalChunk(std::u16string_view type);
std::u16string PngBroken(std::u16string_view detail);
std::u16string PngDataBroken();
std::u16string PngDataShort();
std::u16string PngDataTooLong();

// The snapshot could not be turned into PNG bytes.
std::u16string CannotConvertToPng();

} // namespace PictureReasons
