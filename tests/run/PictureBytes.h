// Picture files made byte by byte, in the variants the run must take: PNG of
// any colour type and bit depth (stored, uncompressed), BMP of 24 and 1 bits,
// and headers that claim sizes the data does not have.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <string>

std::uint32_t Crc32(const std::string &bytes);

// A PNG with the given rows, each already in the colour type's layout (no
// filter byte); chunks are placed between the header and the image data
// (a palette, transparency).
std::string PngOf(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                  const std::string &rows, const std::string &chunks = "");

// A PNG whose header claims the size; its image data is a few bytes of zlib.
std::string PngClaiming(std::uint32_t width, std::uint32_t height, int bitDepth = 8,
                        int colourType = 2);

// A bottom-up BMP of 24 bits per pixel holding the picture (alpha dropped).
std::string Bmp24(const Picture &picture);

// A bottom-up BMP of 1 bit per pixel: black and white, the pixels set where
// the pattern says.
std::string Bmp1(std::int32_t width, std::int32_t height);

// A 24-bit BMP whose header claims the size and which holds no pixels.
std::string BmpClaiming(std::int32_t width, std::int32_t height);

// Chunk bytes for PngOf.
std::string PngChunk(const std::string &type, const std::string &data);
