/*
 * Decodes BMP and PNG bytes held in memory into packed 32-bit pixels and encodes raw samples as
 * PNG, with both stb libraries compiled privately into this unit. For decoding, a reader hands two
 * byte ranges to stb_image as one stream, while its allocations pass through size-checked
 * functions. These share a per-thread limit and refusal flag, which a scope object sets before the
 * decoder runs. The flag has to be read before the next decode on that thread resets it. Failed
 * decoding ends in a PictureRefusal, failed encoding in an empty optional.
 */
#include "Stb.h"

#include "PictureFile.h"
#include "PictureReasons.h"
#include "PictureRefusal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The decoder's blocks go through these, so that one larger than the limit of
// the current decode is refused, and that refusal is told from a lack of
// memory.
thread_local std::size_t blockLimit = SIZE_MAX;
thread_local bool blockRefused = false;

void *LimitedMalloc(std::size_t size) {
  // The limit is per block, not a total, and inclusive: with a limit of 1000, a request for 1000
  // bytes passes and one for 1001 is refused.
  if (size > blockLimit) {
    blockRefused = true;
    return nullptr;
  }
  return std::malloc(size);
}

void *LimitedRealloc(void *block, std::size_t size) {
  // As after a failed std::realloc, the old block stays valid and the caller still has to free it.
  if (size > blockLimit) {
    blockRefused = true;
    return nullptr;
  }
  return std::realloc(block, size);
}

} // namespace

// stb_image wants these three defined together and before its header is included. stb_image_write
// allocates through macros of its own, so the limit does not touch encoding.
#define STBI_MALLOC(size) LimitedMalloc(size)
#define STBI_REALLOC(block, size) LimitedRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS PictureSideLimit
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// The parts as one stream, read through the decoder's callbacks.
struct PartsReader {
  std::string_view parts[2];

  // With parts of 3 and 10 bytes, a read of 8 takes 3 and then 5, leaving 5 in the second. A short
  // count therefore means that both parts are used up.
  int Read(char *data, int size) {
    std::size_t done = 0;
    for (std::string_view &rest : parts) {
      const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(size) - done);
      // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
      if (count > 0)
        std::memcpy(data + done, rest.data(), count);
      rest.remove_prefix(count);
      done += count;
    }
    return static_cast<int>(done);
  }
  // Consumed bytes are gone from the views, so a negative count moves nothing; a count past the
  // end stops there.
  void Skip(int count) {
    std::size_t left = count > 0 ? static_cast<std::size_t>(count) : 0;
    for (std::string_view &rest : parts) {
      const std::size_t skipped = std::min(rest.size(), left);
      rest.remove_prefix(skipped);
      left -= skipped;
    }
  }
  bool AtEnd() const { return parts[0].empty() && parts[1].empty(); }
};

// Scopes must not be nested: the destructor lifts the limit altogether instead of restoring an
// outer one.
class BlockLimitScope {
public:
  explicit BlockLimitScope(std::size_t limit) {
    blockLimit = limit;
    blockRefused = false;
  }
  ~BlockLimitScope() { blockLimit = SIZE_MAX; }
  BlockLimitScope(const BlockLimitScope &) = delete;
  BlockLimitScope &operator=(const BlockLimitScope &) = delete;
};

struct StbFree {
  void operator()(stbi_uc *block) const { stbi_image_free(block); }
};

// The decoder's short reasons in the user's words. The headers were read
// before it ran, so what is left is mostly broken image data.
std::u16string ReasonFor(const char *failure) {
  using namespace PictureReasons;
  const std::string_view reason = failure ? failure : "";
  // Tested first because the decoder sees a refused block as a plain null and would report it as
  // lack of memory.
  if (blockRefused)
    return PngDataTooLong();
  if (reason.empty())
    return DataBroken();
  if (reason == "outofmem")
    return OutOfMemory();
  if (reason == "not enough pixels" || reason == "outofdata")
    return PngDataShort();
  constexpr std::string_view brokenData[] = {
      "bad huffman code", "bad dist",         "bad codelengths", "bad sizes",
      "zlib corrupt",     "read past buffer", "bad zlib header", "no preset dict",
      "bad compression",  "invalid filter",   "invalid width",   "output buffer limit"};
  for (const std::string_view known : brokenData)
    if (reason == known)
      return PngDataBroken();
  if (reason == "no IDAT")
    return PngBroken(u"画像データ (IDAT チャンク) がありません");
  if (reason == "no PLTE" || reason == "invalid PLTE" || reason == "tRNS before PLTE")
    return PngBroken(u"パレット (PLTE チャンク) がないか正しくありません");
  // "tRNS before PLTE" also has this prefix, so the palette test has to come earlier.
  if (reason.starts_with("tRNS") || reason == "bad tRNS len")
    return PngBroken(u"透明色 (tRNS チャンク) が正しくありません");
  // Anything else in the decoder's own words.
  std::u16string text;
  // Through unsigned char, a byte such as 0xE9 becomes U+00E9 and is not sign-extended.
  for (const char character : reason)
    text += static_cast<char16_t>(static_cast<unsigned char>(character));
  return text;
}

} // namespace

Picture DecodeWithStb(std::string_view first, std::string_view second, std::size_t limit) {
  PartsReader reader{{first, second}};
  const stbi_io_callbacks callbacks = {
      [](void *user, char *data, int size) {
        return static_cast<PartsReader *>(user)->Read(data, size);
      },
      [](void *user, int count) { static_cast<PartsReader *>(user)->Skip(count); },
      [](void *user) { return static_cast<PartsReader *>(user)->AtEnd() ? 1 : 0; }};
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, StbFree> rgba;
  {
    BlockLimitScope scope(limit);
    // A few failures set no reason; none may be left from an earlier file.
    stbi__g_failure_reason = nullptr;
    // The final 4 asks for RGBA whatever the file holds; images without alpha get 255.
    rgba.reset(stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4));
    if (!rgba)
      throw PictureRefusal(ReasonFor(stbi_failure_reason()));
  }
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const stbi_uc *sample = rgba.get();
  for (std::uint32_t &pixel : picture.pixels) {
    pixel = Argb(sample[3], sample[0], sample[1], sample[2]);
    sample += 4;
  }
  return picture;
}

std::optional<std::string> EncodePngWithStb(const std::string &samples, std::int32_t width,
                                            std::int32_t height, int channels) {
  // The encoder counts bytes in int; a filter byte starts every row.
  const std::uint64_t rowBytes = std::uint64_t(width) * std::uint64_t(channels) + 1;
  // For RGBA at 17000 by 17000, 68001 * 17000 = 1156017000 exceeds 1073741823 and is refused. The
  // 64-bit product cannot wrap as an int would.
  if (rowBytes * std::uint64_t(height) > INT_MAX / 2)
    return std::nullopt;
  std::string png;
  // The encoder gets only a pointer, so samples must hold width * channels * height bytes, with no
  // padding between rows.
  const int written = stbi_write_png_to_func(
      [](void *context, void *data, int size) {
        static_cast<std::string *>(context)->append(static_cast<const char *>(data),
                                                    static_cast<std::size_t>(size));
      },
      &png, width, height, channels, samples.data(), width * channels);
  if (written == 0)
    return std::nullopt;
  return png;
}
