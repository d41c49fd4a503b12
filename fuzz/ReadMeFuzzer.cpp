// ReadMe.txt in any encoding, with any byte-order mark or a broken one: its
// lines hold no line break and no lone surrogate, and they survive being
// written out as UTF-8 and read again.
#include "FuzzCheck.h"
#include "ReadMeText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const QStringList lines = DecodeReadMeLines(bytes);
  for (const QString &line : lines) {
    FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
        ++i;
      else
        FUZZ_CHECK(!line[i].isSurrogate());
    }
  }
  if (!lines.isEmpty()) {
    const QByteArray again = "\xEF\xBB\xBF" + (lines.join(QLatin1Char('\n')) + '\n').toUtf8();
    FUZZ_CHECK(DecodeReadMeLines(again) == lines);
  }
  return 0;
}
