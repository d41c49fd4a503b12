// BMP and PNG files to pictures and back, the same on every system.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class PictureFormat { Bmp, Png };

// The one rule for picture extensions: the tail of the path from its last "."
// that comes after the last "\", "/" and ":", upper-cased in a to z only, is
// ".BMP" or ".PNG". Anything else (no dot, "x.png " with a blank,
// "pics.png\x") is no picture.
std::optional<PictureFormat> PictureFormatOf(std::u16string_view path);

// The most memory a decoded picture may take, in megabytes: 64 million pixels
// at 32 bits, room for a snip of several 4K or 8K screens. A file whose header
// claims more is refused before anything is decoded, so a small file cannot
// make the run take gigabytes.
constexpr int PictureAllocationLimitMb = 256;

// The longest side the decoder takes, however small the other side.
constexpr std::int32_t PictureSideLimit = 1 << 24;

// No BMP or PNG file of a picture within the limit comes near this size; a
// larger file is refused before it is read into memory.
constexpr int PictureFileLimitMb = 2 * PictureAllocationLimitMb;

// Decodes the bytes as the format says (the extension decides, not the
// content) at 32 bits per pixel. The size in the header is checked against
// PictureAllocationLimitMb first. Throws Failure with
// Messages::CannotLoadPicture(name, reason) when the bytes are no picture of
// that format, a variant that is not read, or too large.
Picture DecodePicture(std::string_view bytes, PictureFormat format, std::u16string_view name);

// Reads and decodes a file; a file that cannot be read fails the same way,
// with the system's reason, and so does one larger than PictureFileLimitMb.
Picture LoadPictureFile(const std::filesystem::path &file, PictureFormat format);

// The picture as a PNG file's bytes (8-bit RGBA, or RGB when every pixel is
// opaque). Throws Failure with the reason alone when the encoder cannot make
// them (an empty picture, or one of gigabytes).
std::string EncodePng(const Picture &picture);

// Writes the picture as PNG, replacing a file of that name in one step.
// Throws Failure with Messages::CannotCreateFile naming the file.
void SavePictureAsPng(const Picture &picture, const std::filesystem::path &file);
