#include "OcrFromBitmap.h"

#include "IniFile.h"
#include "Messages.h"
#include "OcrEngine.h"
#include "OcrEngineFiles.h"
#include "Outline.h"
#include "PathText.h"
#include "Platform.h"
#include "Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The picture as the engine takes it: one buffer of whole rows, top row
// first, copied from a private 32-bit copy of the caller's picture.
class EngineImage {
public:
  explicit EngineImage(const Picture &picture) {
    // The picture's 32-bit pixels are already blue, green, red, fourth byte
    // in memory, the engine's layout: whole rows are copied, no pixel is
    // converted.
    image_.kind = 3;
    image_.width = picture.width;
    image_.height = picture.height;
    image_.reserved = 0;
    image_.step = static_cast<std::int32_t>(picture.width * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(image_.step);
    const std::size_t size = rowBytes * static_cast<std::size_t>(image_.height);
    if (size > 0) {
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      for (std::int32_t row = 0; row < picture.height; ++row)
        std::memcpy(buffer_.get() + static_cast<std::size_t>(row) * rowBytes,
                    picture.pixels.data() +
                        static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width),
                    rowBytes);
    }
    image_.data = buffer_.get();
  }

  const TOcrImage &Image() const { return image_; }

private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  TOcrImage image_{};
};

// A box with a NaN or infinite corner is no box: its record could not be
// read back, and the drawing would get no place for the text.
bool IsFinite(const TOcrLineBox &box) {
  for (const float value : {box.x1, box.y1, box.x2, box.y2, box.x3, box.y3, box.x4, box.y4})
    if (!std::isfinite(value))
      return false;
  return true;
}

} // namespace

OcrEngineSettings DefaultOcrEngineSettings(const std::filesystem::path &programFolder,
                                           const std::filesystem::path &settingsFile) {
  OcrEngineSettings settings;
  settings.model = programFolder / "oneocr.onemodel";
  const IniFile settingsIni(settingsFile);
  settings.key = ToUtf8(settingsIni.ReadString(u"OCR", u"ModelKey", u""));
  const std::filesystem::path snippingTool = SnippingToolEngineLibrary(programFolder);
  std::error_code error;
  const bool present =
      !snippingTool.empty() && std::filesystem::is_regular_file(snippingTool, error);
  const EngineSetting setting = ParseEngineSetting(settingsIni.ReadString(u"OCR", u"Engine", u""));
  settings.kind = ChooseEngine(setting, present, !settings.key.empty());
  // A system without the Snipping Tool has only ours.
  if (!SystemHasSnippingToolEngine())
    settings.kind = OcrEngineKind::Builtin;
  // Auto never leaves the user without an engine: ours is beside the program.
  if (setting == EngineSetting::Auto && settings.kind == OcrEngineKind::SnippingTool) {
    OcrEngineSettings builtin = settings;
    builtin.kind = OcrEngineKind::Builtin;
    settings.fallback = std::make_shared<const OcrEngineSettings>(std::move(builtin));
  }
  return settings;
}

bool HasNonCp932Chars(std::u16string_view text) {
  return Platform::DecodeCp932(Platform::EncodeCp932(text)) != text;
}

std::u16string FormatBoxCoordinate(float value) {
  // Halves away from zero, judged on the exact fraction: the C library's
  // round() of mingw-w64 adds one half first and takes 0.49999997 to 1.
  const double widened = value;
  double rounded = std::trunc(widened);
  if (std::fabs(widened - rounded) >= 0.5)
    rounded += widened < 0 ? -1 : 1;
  rounded += 0.0; // -0 becomes 0
  // Every digit of the whole number, as %.0f writes it, in any locale.
  char digits[400];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 0);
  return std::u16string(digits, written.ptr);
}

std::u16string FormatLineRecord(std::int64_t number, std::u16string_view text,
                                const TOcrLineBox *box) {
  std::u16string record = NumberText(number) + u": " + std::u16string(text) + u":";
  if (box)
    record += u" (" + FormatBoxCoordinate(box->x1) + u"," + FormatBoxCoordinate(box->y1) + u"),(" +
              FormatBoxCoordinate(box->x2) + u"," + FormatBoxCoordinate(box->y2) + u"),(" +
              FormatBoxCoordinate(box->x3) + u"," + FormatBoxCoordinate(box->y3) + u"),(" +
              FormatBoxCoordinate(box->x4) + u"," + FormatBoxCoordinate(box->y4) + u")";
  return record;
}

namespace {

// One engine's recognition of the picture into the records, badLines and the
// memo; a notice, when there is one, heads the memo once it is cleared.
int RecogniseWith(const OcrEngine &ocr, const OcrEngineSettings &engine, Picture &bitmap,
                  TextList &records, std::u16string &badLines, OcrMemo &memo,
                  std::u16string_view notice) {
  const EngineImage image(bitmap);
  memo.Append(Messages::EngineInUse(engine.kind == OcrEngineKind::SnippingTool,
                                    engine.library.empty() ? ToUtf16(ocr.LibraryName())
                                                           : PathText(engine.library.filename())));

  OcrEngineCallbacks callbacks;
  callbacks.appendMemo = [&memo](std::string_view line) { memo.Append(ToUtf16(line)); };
  callbacks.processPendingEvents = [&memo] { memo.ProcessPendingEvents(); };
  callbacks.clearMemo = [&memo, notice] {
    memo.Clear();
    if (!notice.empty())
      memo.Append(notice);
  };
  callbacks.line = [&](const OcrEngineLine &line) {
    const std::int64_t number = line.index + 1;
    // Malformed UTF-8 becomes U+FFFD.
    const std::u16string text = ToUtf16(line.text);
    if (HasNonCp932Chars(text))
      badLines += NumberText(number) + u"\t";
    const TOcrLineBox *box = line.box && IsFinite(*line.box) ? line.box : nullptr;
    const std::u16string record = FormatLineRecord(number, text, box);
    if (box) {
      // Drawn on the caller's picture: the engine already has its own copy.
      DrawOutline(bitmap, {box->x1, box->y1, box->x2, box->y2, box->x3, box->y3, box->x4, box->y4});
      records.push_back(record);
    }
    memo.Append(record);
  };
  ocr.Recognise(image.Image(), engine.model, engine.key, callbacks,
                engine.fallback ? MissingPipeline::EndsTheCall : MissingPipeline::FailsTheRun);

  badLines = TrimBlanksAndControls(badLines);
  return static_cast<int>(records.size());
}

} // namespace

int OcrFromBitmap(Picture &bitmap, TextList &records, std::u16string &badLines, OcrMemo &memo,
                  const OcrEngineSettings &engine) {
  badLines.clear();
  records.clear();

  std::u16string notice;
  try {
    return RecogniseWith(OcrEngine(engine.library, engine.kind), engine, bitmap, records, badLines,
                         memo, {});
  } catch (const EngineUnavailable &unavailable) {
    if (!engine.fallback)
      throw;
    notice = Messages::BuiltinReadsInstead(unavailable.Why());
  }
  // What the engine that could not read wrote goes: the notice heads the memo.
  memo.Clear();
  memo.Append(notice);
  const OcrEngineSettings &fallback = *engine.fallback;
  return RecogniseWith(OcrEngine(fallback.library, fallback.kind), fallback, bitmap, records,
                       badLines, memo, notice);
}
