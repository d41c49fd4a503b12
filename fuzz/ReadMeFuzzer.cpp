// ReadMe.txt in any encoding, with any byte-order mark or a broken one: its
// lines hold no line break and no lone surrogate, and they survive being
// written out as UTF-8 and read again.
#include "FuzzCheck.h"
#include "Text.h"
#include "TextFile.h"

#include <cstdint>
#include <string_view>

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::vector<std::u16string> lines = DecodeTextFileLines(bytes, WithoutBom::Utf8WhenValid);
  for (const std::u16string &line : lines) {
    FUZZ_CHECK(line.find_first_of(u"\r\n") == std::u16string::npos);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (IsHigh(line[i]) && i + 1 < line.size() && IsLow(line[i + 1]))
        ++i;
      else
        FUZZ_CHECK(!IsHigh(line[i]) && !IsLow(line[i]));
    }
  }
  if (!lines.empty()) {
    std::u16string joined;
    for (const std::u16string &line : lines)
      joined += line + u"\n";
    FUZZ_CHECK(DecodeTextFileLines("\xEF\xBB\xBF" + ToUtf8(joined)) == lines);
  }
  return 0;
}
