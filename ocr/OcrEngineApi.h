// The C interface of a recognition engine library, as the binding calls it.
// Engines built here (engine/tesseract, engine/scripted) export exactly these
// names; the binding looks them up by name at run time.
#pragma once

#include <cstdint>

// The most lines one recognition gives: the binding asks the engine for no
// more and reads no more whatever count it claims; our engine gives no more
// when it is not asked.
inline constexpr std::int64_t MaxRecognitionLineCount = 1000;

extern "C" {

// The picture handed to RunOcrPipeline: 32 bytes, little-endian.
struct TOcrImage {
  std::int32_t kind;     // always 3: 32-bit BGRx pixels
  std::int32_t width;    // pixels
  std::int32_t height;   // pixels
  std::int32_t reserved; // always 0
  std::int64_t step;     // bytes per row: width * 4
  std::uint8_t *data;    // rows top first, no gap; null for a 0 x 0 picture
};
static_assert(sizeof(TOcrImage) == 32, "TOcrImage is a 32-byte record");

// A line's quadrilateral in picture pixels (origin top left, y down), corner 1
// where reading starts, then clockwise for horizontal text.
struct TOcrLineBox {
  float x1, y1, x2, y2, x3, y3, x4, y4;
};
static_assert(sizeof(TOcrLineBox) == 32, "TOcrLineBox is eight floats");

// Every handle is an opaque 64-bit value written through an out-argument;
// every entry point returns 0 on success.
typedef std::int64_t (*TCreateOcrInitOptions)(std::int64_t *initOptions);
typedef std::int64_t (*TOcrInitOptionsSetUseModelDelayLoad)(std::int64_t initOptions, char flag);
typedef std::int64_t (*TCreateOcrPipeline)(const char *modelFile, const char *modelKey,
                                           std::int64_t initOptions, std::int64_t *pipeline);
typedef std::int64_t (*TCreateOcrProcessOptions)(std::int64_t *processOptions);
typedef std::int64_t (*TOcrProcessOptionsSetMaxRecognitionLineCount)(std::int64_t processOptions,
                                                                     std::int64_t count);
typedef std::int64_t (*TRunOcrPipeline)(std::int64_t pipeline, const TOcrImage *image,
                                        std::int64_t processOptions, std::int64_t *result);
typedef std::int64_t (*TGetOcrLineCount)(std::int64_t result, std::int64_t *count);
typedef std::int64_t (*TGetOcrLine)(std::int64_t result, std::int64_t index, std::int64_t *line);
typedef std::int64_t (*TGetOcrLineContent)(std::int64_t line, const char **text);
typedef std::int64_t (*TGetOcrLineBoundingBox)(std::int64_t line, const TOcrLineBox **box);

// Optional: an engine that exports these lets the binding free a run's objects.
typedef void (*TReleaseOcrResult)(std::int64_t result);
typedef void (*TReleaseOcrProcessOptions)(std::int64_t processOptions);
typedef void (*TReleaseOcrPipeline)(std::int64_t pipeline);
typedef void (*TReleaseOcrInitOptions)(std::int64_t initOptions);

} // extern "C"
