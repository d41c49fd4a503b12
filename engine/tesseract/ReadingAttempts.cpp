#include "ReadingAttempts.h"

#include "ColumnLine.h"
#include "EngineTuning.h"
#include "InkBounds.h"
#include "LineDetection.h"
#include "LineText.h"
#include "ModelError.h"
#include "Utf.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace TesseractEngine {
namespace {

// Columns need the vertical model (lines are read by the place's line model).
constexpr const char *kColumnLanguage = "jpn_vert";
// Latin in screen fonts (slashed zeros, bitmap letters) is read better by the
// Latin model: "SS400" rather than "S540", "Cancel" rather than "Cancesl".
constexpr const char *kLatinLanguage = "eng";

Attempt Cut(const cv::Mat &bgr, const LinePlace &place, bool column) {
  Attempt attempt;
  attempt.place = place;
  attempt.column = column;
  ReadingCut reading = CutToRead(bgr, place, column);
  attempt.cut = std::move(reading.cut);
  attempt.grey = std::move(reading.grey);
  return attempt;
}

bool IsAscii(const std::string &text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII, or its full-width form: the line model now and then reads a plain
// Latin line's letters and digits full-width ("Ｒｅv.３"), which the Latin
// model's reading then sets right where the line is set half-width.
bool IsLatin(const std::string &text) {
  const std::u32string code = ToUtf32(text);
  return IsAscii(text) || (code.size() == 1 && IsFullWidthForm(code[0]));
}

// A line the line model reads as mostly Latin is read again by the Latin
// model, whose reading wins when it is all Latin and at least as sure; but
// not over a reading that holds a character the Latin model cannot write
// (², ±, φ), which its reading would lose ("3.5m?", "+0.5").
void PreferLatin(Attempt &attempt, const ModelPlace &place, int worker) {
  if (!IsMostlyLatin(attempt.reading)) {
    return;
  }
  tesseract::TessBaseAPI *latinModel = nullptr;
  try {
    latinModel = &LineReader::Model(place.dataFolder, kLatinLanguage, worker);
  } catch (const ModelError &) {
    return; // without the Latin model, the line model's reading stands
  }
  const float height = ReadingInk(attempt.grey, attempt.reading, false).height;
  const bool halfWidth = SetHalfWidth(attempt.reading, height);
  if (!LatinCanWrite(
          attempt.reading,
          [&](const std::string &character) {
            return latinModel->IsValidCharacter(character.c_str());
          },
          halfWidth)) {
    return;
  }
  Reading latin = ReadCut(*latinModel, attempt.grey, tesseract::PSM_SINGLE_LINE);
  if (LatinWins(latin, attempt.reading)) {
    attempt.reading = std::move(latin);
  }
}

tesseract::TessBaseAPI &LineModelOf(const ModelPlace &place, int worker) {
  return LineReader::Model(place.line.folder, place.line.language, worker);
}

} // namespace

std::vector<Attempt> CutBox(const cv::Mat &bgr, const cv::RotatedRect &box,
                            const UpsideDown &upsideDown) {
  const float length = std::max(box.size.width, box.size.height);
  const float thickness = std::max(1.0f, std::min(box.size.width, box.size.height));
  const float axis = LongAxis(box);
  std::vector<Attempt> attempts;
  const cv::Rect2f bounds = box.boundingRect2f();
  LinePlace upright;
  upright.centre = box.center;
  upright.length = bounds.width;
  upright.thickness = bounds.height;
  const auto readUpright = [&] { attempts.push_back(Cut(bgr, upright, false)); };
  if (ShortOfALine(box)) {
    readUpright();
    if (bounds.height > kTallCell * bounds.width) {
      // The box of a column of two characters is hardly longer than thick.
      attempts.push_back(Cut(bgr, upright, true));
      attempts.back().laidOut = true;
    }
  } else {
    // A steep box hardly longer than thick may be one upright character (a
    // table cell's "B" or "8" is taller than wide) rather than a turned word.
    if (std::abs(axis) > kSteepest && length < kShortSteep * thickness) {
      readUpright();
      attempts.back().uprightCell = true;
    }
    const bool steep = std::abs(axis) > kSteepest;
    Attempt forwards = Cut(bgr, PlaceReading(box, 0), false);
    if (!steep && std::abs(axis) <= kTilted) {
      attempts.push_back(std::move(forwards));
    } else {
      const float upsideDownShare = upsideDown(forwards.cut.bgr);
      if (upsideDownShare < kSureDirection) {
        attempts.push_back(std::move(forwards));
      }
      if (upsideDownShare > 1 - kSureDirection) {
        attempts.push_back(Cut(bgr, PlaceReading(box, 180), false));
      }
    }
    if (steep) {
      // A column reads downwards: its cut's down runs down the screen. The
      // vertical model reads it, and so does the line model once its
      // characters stand side by side: that reads many columns the vertical
      // model misses or misreads.
      attempts.push_back(Cut(bgr, PlaceReading(box, axis > 0 ? -90.0f : 90.0f), true));
      Attempt laidOut = attempts.back();
      laidOut.laidOut = true;
      attempts.push_back(std::move(laidOut));
    }
  }
  return attempts;
}

void Read(Attempt &attempt, const ModelPlace &place, int worker) {
  if (attempt.laidOut) {
    const cv::Mat line = ColumnAsLine(attempt.grey);
    if (!line.empty()) {
      attempt.reading = ReadCut(LineModelOf(place, worker), line, tesseract::PSM_SINGLE_LINE);
    }
    return;
  }
  tesseract::TessBaseAPI &api = attempt.column
                                    ? LineReader::Model(place.dataFolder, kColumnLanguage, worker)
                                    : LineModelOf(place, worker);
  attempt.reading =
      ReadCut(api, attempt.grey,
              attempt.column ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_LINE);
  if (!attempt.column && attempt.reading.Empty()) {
    // Tesseract's own search for the line now and then finds nothing on a
    // clean cut of two kanji ("品名"); the cut is a line already.
    attempt.reading = ReadCut(api, attempt.grey, tesseract::PSM_RAW_LINE);
  }
  if (!attempt.column) {
    PreferLatin(attempt, place, worker);
  }
}

bool IsMostlyLatin(const Reading &reading) {
  const auto latin = std::count_if(reading.glyphs.begin(), reading.glyphs.end(),
                                   [](const Glyph &glyph) { return IsLatin(glyph.text); });
  return !reading.Empty() &&
         kLatinShareOf * latin >= kLatinShare * static_cast<std::ptrdiff_t>(reading.glyphs.size());
}

bool SetHalfWidth(const Reading &line, float height) {
  std::vector<int> pitches;
  for (std::size_t i = 1; i < line.glyphs.size(); ++i) {
    if (!line.glyphs[i].spaceBefore) {
      pitches.push_back(line.glyphs[i].box.x - line.glyphs[i - 1].box.x);
    }
  }
  if (pitches.empty()) {
    return false;
  }
  std::nth_element(pitches.begin(),
                   pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                   pitches.end());
  return static_cast<float>(pitches[pitches.size() / 2]) < kHalfWidthPitch * height;
}

bool LatinCanWrite(const Reading &line, const std::function<bool(const std::string &)> &writes,
                   bool halfWidth) {
  return std::all_of(line.glyphs.begin(), line.glyphs.end(), [&](const Glyph &glyph) {
    const std::u32string code = ToUtf32(glyph.text);
    return halfWidth && code.size() == 1 && IsFullWidthForm(code[0])
               ? writes(std::string(1, static_cast<char>(AsciiOf(code[0]))))
               : writes(glyph.text);
  });
}

bool LatinWins(const Reading &latin, const Reading &line) {
  const bool allLatin = std::all_of(latin.glyphs.begin(), latin.glyphs.end(),
                                    [](const Glyph &glyph) { return IsAscii(glyph.text); });
  return !latin.Empty() && allLatin && latin.confidence >= line.confidence;
}

std::vector<Attempt>::iterator Surest(std::vector<Attempt> &attempts) {
  std::size_t turnedGlyphs = 0;
  std::size_t uprightGlyphs = 0;
  std::size_t laidOutGlyphs = 0;
  for (const Attempt &attempt : attempts) {
    const std::size_t glyphs = attempt.reading.glyphs.size();
    if (attempt.uprightCell) {
      uprightGlyphs = glyphs;
    } else if (attempt.laidOut) {
      laidOutGlyphs = glyphs;
    } else {
      turnedGlyphs = std::max(turnedGlyphs, glyphs);
    }
  }
  // The characters of a short column laid side by side outnumber the one
  // character an upright reading makes of them.
  const bool cell = turnedGlyphs <= kTurnedCharacterMarks && laidOutGlyphs <= uprightGlyphs;
  const auto score = [&](const Attempt &attempt) {
    return attempt.reading.confidence + (attempt.uprightCell && cell ? kUprightBonus : 0.0f);
  };
  return std::max_element(attempts.begin(), attempts.end(),
                          [&](const Attempt &a, const Attempt &b) { return score(a) < score(b); });
}

TextLine ToLine(const Attempt &attempt) {
  TextLine line;
  line.confidence = attempt.reading.confidence;
  const cv::Rect2f ink = ReadingInk(attempt.grey, attempt.reading, attempt.column);
  line.text = attempt.column ? JoinColumn(attempt.reading.glyphs)
                             : JoinLine(attempt.reading.glyphs, ink.height);
  line.corners = CornersOnPicture(attempt.cut, ink);
  return line;
}

bool Keep(const TextLine &line) {
  if (line.text.empty() || line.confidence < kMinConfidence) {
    return false;
  }
  return !IsRuleLike(line.text) || line.confidence >= kMinRuleConfidence;
}

} // namespace TesseractEngine
