#include "TextLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace OneOcr {
namespace {

// Gaps are measured in line heights so that the rules hold for every text size.
// A gap wider than this ends a line: label and value, table cells, words far
// apart on a drawing.
constexpr float kSplitGap = 1.1f;
// Between Latin and Japanese text, a gap wider than this is a space: a space is
// about a quarter of the height, the gap beside a bracket or a kana a tenth.
constexpr float kSpaceGap = 0.2f;
// Lines Tesseract is less sure of than this are mostly grid lines, icons and
// edges read as text.
constexpr float kMinConfidence = 50;
// A lone glyph needs more certainty: specks and line ends look like "1" or "ー".
constexpr float kMinSingleGlyphConfidence = 70;
// Text on a screen is at least this tall; anything smaller is a speck.
constexpr float kMinHeight = 5;

char32_t DecodeAt(const std::string &text, std::size_t &at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = extra == 3   ? lead & 0x07u
                  : extra == 2 ? lead & 0x0Fu
                  : extra == 1 ? lead & 0x1Fu
                               : lead;
  ++at;
  for (; extra > 0 && at < text.size() && (byte(at) & 0xC0u) == 0x80u; --extra, ++at) {
    code = (code << 6) | (byte(at) & 0x3Fu);
  }
  return code;
}

std::u32string Decode(const std::string &text) {
  std::u32string codes;
  for (std::size_t at = 0; at < text.size();) {
    codes.push_back(DecodeAt(text, at));
  }
  return codes;
}

// Characters written without spaces between them: kana, kanji, full-width forms.
bool IsWide(char32_t code) {
  return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) ||
         (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x31F0 && code <= 0x31FF);
}

// Letters, digits and Japanese; a line without any is a rule, a dot or a speck.
bool IsMeaningful(char32_t code) {
  if (code < 0x80) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z');
  }
  if (code == 0x30FC || code == 0x3001 || code == 0x3002 || code == 0xFF5C) {
    return false; // prolonged sound mark, Japanese comma and stop, full-width bar
  }
  return (code >= 0xC0 && code <= 0x24F) || (code >= 0x370 && code <= 0x3FF) ||
         (code >= 0x3040 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) ||
         (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF10 && code <= 0xFF5A) || code == 0xB2 ||
         code == 0xB3 || code == 0xB9;
}

// Vertical bars are grid lines and table rules, never text on these pictures.
bool IsBar(const std::string &text) {
  return text == "|" || text == "\xEF\xBD\x9C" /* ｜ */ || text == "\xC2\xA6" /* ¦ */;
}

bool IsOpening(char32_t code) {
  return code == '(' || code == '[' || code == 0xFF08;
}
bool IsClosing(char32_t code) {
  return code == ')' || code == ']' || code == 0xFF09;
}

char32_t FirstCode(const std::string &text) {
  std::size_t at = 0;
  return text.empty() ? 0 : DecodeAt(text, at);
}

char32_t LastCode(const std::string &text) {
  const std::u32string codes = Decode(text);
  return codes.empty() ? 0 : codes.back();
}

// Columns of a run, counted in ink pixels, with the places it must be cut.
struct Columns {
  std::vector<int> ink;
  std::vector<bool> cut;
};

// A bar is a rule, not text: its ink is taken out and the run is cut there.
void CutAtBar(const GlyphRun &run, const Glyph &bar, Columns &columns) {
  const int width = run.box.Width();
  const int centre = (bar.box.left + bar.box.right) / 2 - run.box.left;
  const int reach = std::max(2, run.box.Height() / 2);
  const int thin = std::max(2, run.box.Height() / 4);
  // The thin stroke of ink nearest to where the recogniser put the bar.
  int best = -1;
  int bestFirst = 0;
  int bestLast = 0;
  for (int x = std::max(0, centre - reach); x < std::min(width, centre + reach + 1); ++x) {
    if (columns.ink[x] == 0 || (x > 0 && columns.ink[x - 1] != 0)) {
      continue;
    }
    int last = x;
    while (last + 1 < width && columns.ink[last + 1] != 0) {
      ++last;
    }
    const int distance = std::abs((x + last) / 2 - centre);
    if (last - x + 1 <= thin && (best < 0 || distance < best)) {
      best = distance;
      bestFirst = x;
      bestLast = last;
    }
  }
  if (best < 0) {
    if (centre >= 0 && centre < width) {
      columns.cut[centre] = true;
    }
    return;
  }
  for (int x = bestFirst; x <= bestLast; ++x) {
    columns.ink[x] = 0;
    columns.cut[x] = true;
  }
}

// Column ranges [first, last] of ink, cut at bars and at gaps wider than kSplitGap.
std::vector<std::pair<int, int>> Pieces(const Columns &columns, int height) {
  const int widest = static_cast<int>(kSplitGap * static_cast<float>(height));
  std::vector<std::pair<int, int>> pieces;
  bool open = false;
  for (int x = 0; x < static_cast<int>(columns.ink.size()); ++x) {
    if (open && columns.cut[x]) {
      open = false;
    }
    if (columns.ink[x] == 0) {
      continue;
    }
    if (open && x - pieces.back().second - 1 <= widest) {
      pieces.back().second = x;
    } else {
      pieces.emplace_back(x, x);
      open = true;
    }
  }
  return pieces;
}

// The widest stretch without ink between two columns.
int WidestGap(const Columns &columns, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(columns.ink.size()));
  int widest = 0;
  int current = 0;
  for (int x = from; x < to; ++x) {
    current = columns.ink[x] == 0 ? current + 1 : 0;
    widest = std::max(widest, current);
  }
  return widest;
}

bool NeedsSpace(const Glyph &previous, const Glyph &next, const Columns &columns,
                const GlyphRun &run) {
  const bool wideBefore = IsWide(LastCode(previous.text));
  const bool wideAfter = IsWide(FirstCode(next.text));
  if (wideBefore && wideAfter) {
    // Japanese is written without spaces; Tesseract's word breaks there mean nothing.
    return false;
  }
  if (!wideBefore && !wideAfter) {
    return next.wordStart;
  }
  if (IsOpening(FirstCode(next.text)) || IsClosing(FirstCode(next.text)) ||
      IsOpening(LastCode(previous.text))) {
    return false; // 排水管(既設), ファイル名(N)
  }
  // Between Japanese and Latin text Tesseract's glyph boxes are too rough to
  // trust: look for a space's width of blank ink between the two glyphs' middles.
  const int from = (previous.box.left + previous.box.right) / 2 - run.box.left;
  const int to = (next.box.left + next.box.right) / 2 - run.box.left;
  const float gap = static_cast<float>(WidestGap(columns, from, to));
  return gap >= kSpaceGap * static_cast<float>(run.box.Height());
}

Box ToPicture(const Rect &rect, const PageGeometry &geometry) {
  const auto convert = [&](int page, int limit) {
    const float picture =
        static_cast<float>(page - geometry.margin) / static_cast<float>(geometry.scale);
    return std::clamp(picture, 0.0f, static_cast<float>(limit));
  };
  return {convert(rect.left, geometry.pictureWidth), convert(rect.top, geometry.pictureHeight),
          convert(rect.right, geometry.pictureWidth), convert(rect.bottom, geometry.pictureHeight)};
}

// The rows of ink within a piece's columns.
Rect InkBox(const GlyphRun &run, int first, int last) {
  const int width = run.box.Width();
  int top = run.box.Height();
  int bottom = -1;
  for (int y = 0; y < run.box.Height(); ++y) {
    const std::uint8_t *row =
        &run.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    if (std::any_of(row + first, row + last + 1, [](std::uint8_t value) { return value != 0; })) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (bottom < 0) {
    top = 0;
    bottom = run.box.Height() - 1;
  }
  return {run.box.left + first, run.box.top + top, run.box.left + last + 1,
          run.box.top + bottom + 1};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// The Japanese model has no multiplication sign and reads it as X: "100X100X6" is a
// steel section, "W1200XD600" a width by a depth.
std::string MendMultiplication(const std::string &text) {
  std::string mended;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool between = (text[i] == 'X' || text[i] == 'x') && i > 0 && IsDigit(text[i - 1]) &&
                         i + 1 < text.size() &&
                         (IsDigit(text[i + 1]) ||
                          (IsUpper(text[i + 1]) && i + 2 < text.size() && IsDigit(text[i + 2])));
    mended += between ? std::string("\xC3\x97") : std::string(1, text[i]);
  }
  return mended;
}

bool Keep(const TextLine &line, std::size_t glyphCount) {
  const std::u32string codes = Decode(line.text);
  if (!std::any_of(codes.begin(), codes.end(), IsMeaningful)) {
    return false;
  }
  if (line.box.bottom - line.box.top < kMinHeight) {
    return false;
  }
  const float needed = glyphCount == 1 ? kMinSingleGlyphConfidence : kMinConfidence;
  return line.confidence >= needed;
}

void SplitRun(const GlyphRun &run, const PageGeometry &geometry, std::vector<TextLine> &lines) {
  const int width = run.box.Width();
  const int height = run.box.Height();
  if (width <= 0 || height <= 0 || run.ink.size() != static_cast<std::size_t>(width) * height) {
    return;
  }
  Columns columns{std::vector<int>(static_cast<std::size_t>(width), 0),
                  std::vector<bool>(static_cast<std::size_t>(width), false)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      columns.ink[x] += run.ink[static_cast<std::size_t>(y) * width + x] != 0 ? 1 : 0;
    }
  }
  for (const Glyph &glyph : run.glyphs) {
    if (IsBar(glyph.text)) {
      CutAtBar(run, glyph, columns);
    }
  }
  const std::vector<std::pair<int, int>> pieces = Pieces(columns, height);
  if (pieces.empty()) {
    return;
  }

  // Each glyph goes to the piece its middle falls in, or else the nearest.
  std::vector<std::vector<const Glyph *>> members(pieces.size());
  for (const Glyph &glyph : run.glyphs) {
    if (glyph.text.empty() || IsBar(glyph.text)) {
      continue;
    }
    const int centre = (glyph.box.left + glyph.box.right) / 2 - run.box.left;
    std::size_t nearest = 0;
    int nearestDistance = -1;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
      const int distance = centre < pieces[index].first    ? pieces[index].first - centre
                           : centre > pieces[index].second ? centre - pieces[index].second
                                                           : 0;
      if (nearestDistance < 0 || distance < nearestDistance) {
        nearest = index;
        nearestDistance = distance;
      }
    }
    members[nearest].push_back(&glyph);
  }

  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const std::vector<const Glyph *> &glyphs = members[index];
    if (glyphs.empty()) {
      continue;
    }
    TextLine line;
    float total = 0;
    for (std::size_t at = 0; at < glyphs.size(); ++at) {
      if (at > 0 && NeedsSpace(*glyphs[at - 1], *glyphs[at], columns, run)) {
        line.text += ' ';
      }
      line.text += glyphs[at]->text;
      total += glyphs[at]->confidence;
    }
    line.text = MendMultiplication(line.text);
    line.confidence = total / static_cast<float>(glyphs.size());
    line.box = ToPicture(InkBox(run, pieces[index].first, pieces[index].second), geometry);
    line.corners = UprightCorners(line.box);
    if (Keep(line, glyphs.size())) {
      lines.push_back(std::move(line));
    }
  }
}

} // namespace

std::array<float, 8> UprightCorners(const Box &box) {
  return {box.left, box.top, box.right, box.top, box.right, box.bottom, box.left, box.bottom};
}

// Rows: lines whose vertical middles fall within one another's extent.
void SortInReadingOrder(std::vector<TextLine> &lines) {
  std::sort(lines.begin(), lines.end(), [](const TextLine &a, const TextLine &b) {
    return a.box.top + a.box.bottom < b.box.top + b.box.bottom;
  });
  std::vector<TextLine> sorted;
  sorted.reserve(lines.size());
  std::size_t rowStart = 0;
  while (rowStart < lines.size()) {
    std::size_t rowEnd = rowStart + 1;
    const float rowBottom = lines[rowStart].box.bottom;
    while (rowEnd < lines.size() &&
           (lines[rowEnd].box.top + lines[rowEnd].box.bottom) / 2 < rowBottom) {
      ++rowEnd;
    }
    std::sort(lines.begin() + static_cast<std::ptrdiff_t>(rowStart),
              lines.begin() + static_cast<std::ptrdiff_t>(rowEnd),
              [](const TextLine &a, const TextLine &b) { return a.box.left < b.box.left; });
    for (std::size_t i = rowStart; i < rowEnd; ++i) {
      sorted.push_back(std::move(lines[i]));
    }
    rowStart = rowEnd;
  }
  lines = std::move(sorted);
}

std::vector<TextLine> BuildLines(const std::vector<GlyphRun> &runs, const PageGeometry &geometry) {
  std::vector<TextLine> lines;
  for (const GlyphRun &run : runs) {
    SplitRun(run, geometry, lines);
  }
  SortInReadingOrder(lines);
  return lines;
}

} // namespace OneOcr
