// stb_image and stb_image_write, the decoder and encoder that are the same on
// every system. This is the one file of ours that sees them.
#pragma once

#include "Picture.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Decodes the bytes of the parts, read one after the other as one file, at 8
// bits per channel. No single block the decoder asks for may exceed
// blockLimit bytes, so that data beyond what the header's size needs cannot
// make it take more. Throws PictureRefusal with the decoder's reason in the
// user's words.
Picture DecodeWithStb(std::string_view first, std::string_view second, std::size_t blockLimit);

// PNG bytes of 8-bit RGB (3 bytes a pixel) or RGBA (4), rows top first; none
// when the encoder cannot make them (no memory, or more than it can count).
std::optional<std::string> EncodePngWithStb(const std::string &samples, std::int32_t width,
                                            std::int32_t height, int channels);
