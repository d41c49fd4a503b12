// Picture loading as the run does it: any bytes as a BMP or PNG file either
// decode to 32 bits per pixel within the allocation limit or fail with a
// message; a picture that decodes survives a PNG round trip. Run with
// -malloc_limit_mb and -rss_limit_mb, so that a small file that makes the
// decoder take gigabytes is a finding. The decoder is compiled with our code,
// so coverage guides the fuzzer through it too.
//
// Input: the file's bytes; those starting with "BM" go to the BMP decoder,
// all others to the PNG decoder, as a file's extension would choose. The
// first 32 bytes are also the corners of an outline drawn on a small picture.
#include "Failure.h"
#include "FuzzCheck.h"
#include "Outline.h"
#include "PictureFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const PictureFormat format = bytes.starts_with("BM") ? PictureFormat::Bmp : PictureFormat::Png;
  try {
    const Picture picture = DecodePicture(bytes, format, u"fuzz");
    FUZZ_CHECK(!picture.Empty());
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    FUZZ_CHECK(picture.pixels.size() == pixels);
    FUZZ_CHECK(pixels * 4 <= std::size_t{PictureAllocationLimitMb} * 1024 * 1024);
    if (pixels <= 1 << 16)
      FUZZ_CHECK(DecodePicture(EncodePng(picture), PictureFormat::Png, u"fuzz").pixels ==
                 picture.pixels);
  } catch (const Failure &failure) {
    FUZZ_CHECK(failure.what()[0] != '\0');
  }

  std::array<float, 8> corners{};
  std::memcpy(corners.data(), data, std::min(size, sizeof corners));
  Picture canvas = FilledPicture(37, 23, 0xFFFFFFFF);
  DrawOutline(canvas, corners);
  FUZZ_CHECK(canvas.pixels.size() == 37 * 23);
  return 0;
}
