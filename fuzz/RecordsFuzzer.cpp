// Line records as pelorix-cli --records reads them, and the drawing built from
// them. Every record either parses or is left out, the drawing is one a DXF
// reader takes (pairs of group code and value, every real finite, no line
// broken), and a record the binding writes reads back exactly.
//
// Input: optional first line "#W H F" (picture size and height factor), then
// the records as a text file holds them (code page 932, or after a byte-order
// mark UTF-8 or UTF-16).
#include "DrawingExport.h"
#include "FuzzCheck.h"
#include "OcrFromBitmap.h"
#include "Platform.h"
#include "Text.h"
#include "TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

bool IsReal(std::string_view value) {
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return !value.empty() && error == std::errc() && end == value.data() + value.size() &&
         std::isfinite(number) && value.find_first_of("nNiI") == std::string_view::npos;
}

void CheckDrawing(const std::string &dxf, std::size_t records) {
  // Every line ends in CR LF and holds no other line break.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = dxf.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.emplace_back(dxf.data() + start, end - start);
    FUZZ_CHECK(lines.back().find_first_of("\r\n") == std::string_view::npos);
  }
  FUZZ_CHECK(start == dxf.size());
  FUZZ_CHECK(lines.size() % 2 == 0 && lines.size() >= 2);
  FUZZ_CHECK(lines.back() == "EOF");

  std::size_t texts = 0;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const std::string_view code = lines[i];
    FUZZ_CHECK(code.size() == 3);
    const std::string_view digits = code.substr(code.find_first_not_of(' '));
    int group = -1;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), group);
    FUZZ_CHECK(parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size());
    FUZZ_CHECK(group >= 0 && group < 100);
    if (group >= 10 && group < 60)
      FUZZ_CHECK(IsReal(lines[i + 1]));
    if (group == 0 && lines[i + 1] == "TEXT")
      ++texts;
  }
  FUZZ_CHECK(texts <= records);
}

// A record as the binding writes it reads back with the same text and the
// corners rounded to whole numbers.
void CheckRoundTrip(const std::u16string &text, const float (&corners)[8], double height) {
  for (const float corner : corners)
    if (!std::isfinite(corner))
      return; // the binding writes no record for such a box
  const TOcrLineBox box{corners[0], corners[1], corners[2], corners[3],
                        corners[4], corners[5], corners[6], corners[7]};
  const std::u16string record = FormatLineRecord(7, text, &box);
  const auto line = ParseLineRecord(record, height);
  FUZZ_CHECK(line.has_value());
  FUZZ_CHECK(line->text == text);
  for (std::size_t corner = 0; corner < 4; ++corner) {
    FUZZ_CHECK(line->corners[corner][0] == std::round(double{corners[2 * corner]}) + 0.0);
    FUZZ_CHECK(line->corners[corner][1] ==
               height - (std::round(double{corners[2 * corner + 1]}) + 0.0));
  }
}

// "#W H F": whatever of it reads as numbers replaces the defaults.
template <typename Number> void ReadHeaderField(const std::string &field, Number &value) {
  Number read{};
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), read);
  if (error == std::errc() && end == field.data() + field.size())
    value = read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::int32_t width = 640;
  std::int32_t height = 200;
  double heightFactor = 0.8;
  if (bytes.starts_with('#')) {
    const std::size_t end = bytes.find('\n');
    std::istringstream header(
        std::string(bytes.substr(1, end == bytes.npos ? bytes.npos : end - 1)));
    std::string fields[3];
    header >> fields[0] >> fields[1] >> fields[2];
    ReadHeaderField(fields[0], width);
    ReadHeaderField(fields[1], height);
    ReadHeaderField(fields[2], heightFactor);
    bytes = end == bytes.npos ? std::string_view() : bytes.substr(end + 1);
  }

  const std::vector<std::u16string> records = DecodeTextFileLines(bytes);
  const std::filesystem::path file = FuzzFolder() / "result.dxf";
  DxfFromLineRecords(records, heightFactor, width, height, file);
  CheckDrawing(Platform::ReadFileContents(file), records.size());

  for (const std::u16string &record : records)
    if (const auto line = ParseLineRecord(record, height))
      PlaceText(*line, heightFactor);

  // The corners from the input's last 32 bytes, the text from the rest.
  if (size >= 32) {
    float corners[8];
    std::memcpy(corners, data + size - 32, sizeof corners);
    CheckRoundTrip(ToUtf16(std::string_view(reinterpret_cast<const char *>(data), size - 32)),
                   corners, height);
  }
  return 0;
}
