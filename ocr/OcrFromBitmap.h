// The window's side of the recognition: the picture handed to the engine, the
// line records, the lines CAD cannot show, the boxes outlined on the picture.
#pragma once

#include "OcrEngineApi.h"
#include "OcrEngineChoice.h"
#include "Picture.h"
#include "TextList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Where progress and records are written; the window's memo in the program.
class OcrMemo {
public:
  virtual ~OcrMemo() = default;
  virtual void Clear() = 0;
  virtual void Append(std::u16string_view line) = 0;
  // Lets the window handle the input and painting that is waiting.
  virtual void ProcessPendingEvents() = 0;
};

struct OcrEngineSettings {
  // Empty: the platform's engine of the kind (see OcrEngine).
  std::filesystem::path library;
  std::filesystem::path model; // the model file, as the engine receives it
  std::string key;             // the model key; never shown, logged or written
  // Which engine reads, as the memo names it.
  OcrEngineKind kind = OcrEngineKind::Builtin;
  // The engine that reads instead when this one cannot be loaded or cannot
  // create its pipeline; null: none, and that is the failure.
  std::shared_ptr<const OcrEngineSettings> fallback = nullptr;
};

// The platform's engine of the kind that [OCR] Engine= of the settings file
// chooses (see ChooseEngine) from what the program folder holds: the Snipping
// Tool's oneocr.dll or ours. The model file is oneocr.onemodel in the program
// folder, the key comes from [OCR] ModelKey (empty when it is missing). When
// auto chose the Snipping Tool's, ours is its fallback.
OcrEngineSettings DefaultOcrEngineSettings(const std::filesystem::path &programFolder,
                                           const std::filesystem::path &settingsFile);

// Recognises the picture and returns the number of records. The records and
// badLines are emptied first; badLines receives the numbers of the lines that
// code page 932 cannot hold, separated by tabs. The boxes are outlined in red
// on the picture. Once the engine is loaded, the memo gets a line naming it
// and two progress lines, and is cleared and given the lines only when the
// engine found some. A box with a NaN or infinite corner counts as no box.
// When the engine's fallback reads instead, the memo is cleared first and its
// first line, kept when the lines come, says so and why. Throws Failure when
// the engine (and its fallback) cannot be loaded or the recognition fails.
int OcrFromBitmap(Picture &bitmap, TextList &records, std::u16string &badLines, OcrMemo &memo,
                  const OcrEngineSettings &engine);

// True when the text does not survive conversion to code page 932 and back.
bool HasNonCp932Chars(std::u16string_view text);

// A coordinate as a whole number: halves away from zero, never "-0".
std::u16string FormatBoxCoordinate(float value);

// "n: text: (x1,y1),(x2,y2),(x3,y3),(x4,y4)", or "n: text:" without a box.
std::u16string FormatLineRecord(std::int64_t number, std::u16string_view text,
                                const TOcrLineBox *box);
