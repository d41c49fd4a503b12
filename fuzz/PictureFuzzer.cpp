// Picture loading as the run does it: any bytes as a BMP or PNG file either
// decode to 32 bits per pixel within the allocation limit or fail with a
// message. Run with -malloc_limit_mb and -rss_limit_mb, so that a small file
// that makes the decoder take gigabytes is a finding.
//
// Input: the file's bytes; those starting with "BM" go to the BMP decoder,
// all others to the PNG decoder, as a file's extension would choose.
#include "Failure.h"
#include "FuzzCheck.h"
#include "OcrRun.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  QuietQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  QBuffer file(&bytes);
  FUZZ_CHECK(file.open(QIODevice::ReadOnly));
  try {
    const QImage picture =
        DecodePicture(file, bytes.startsWith("BM") ? "BMP" : "PNG", QStringLiteral("fuzz"));
    FUZZ_CHECK(!picture.isNull() && picture.depth() == 32);
    FUZZ_CHECK(picture.sizeInBytes() <= qsizetype{PictureAllocationLimitMb} * 1024 * 1024);
  } catch (const Platform::Failure &failure) {
    FUZZ_CHECK(failure.what()[0] != '\0');
  }
  return 0;
}
