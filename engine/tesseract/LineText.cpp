#include "LineText.h"

#include "EngineTuning.h"
#include "Utf.h"

#include <algorithm>
#include <cstddef>

namespace TesseractEngine {
namespace {

// Characters written without spaces between them: kana, kanji, full-width forms.
bool IsWide(char32_t code) {
  return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) ||
         (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x31F0 && code <= 0x31FF);
}

char32_t FirstCode(const std::string &text) {
  const std::u32string codes = ToUtf32(text);
  return codes.empty() ? 0 : codes.front();
}

char32_t LastCode(const std::string &text) {
  const std::u32string codes = ToUtf32(text);
  return codes.empty() ? 0 : codes.back();
}

bool IsKatakana(char32_t code) {
  return (code >= 0x30A1 && code <= 0x30FA) || code == 0x30FC || code == 0x309B || code == 0x309C;
}

// The half-width form of a katakana, U+30A1 to U+30FC; voiced ones take a
// second character, the (semi-)voiced sound mark.
std::u32string HalfWidth(char32_t code) {
  static const std::u32string kBase =
      U"ｧｱｨｲｩｳｪｴｫｵｶｶｷｷｸｸｹｹｺｺｻｻｼｼｽｽｾｾｿｿﾀﾀﾁﾁｯﾂﾂﾃﾃﾄﾄﾅﾆﾇﾈﾉﾊﾊﾊﾋﾋﾋﾌﾌﾌﾍﾍﾍﾎﾎﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜﾜｲｴｦﾝｳｶｹ";
  // 0 plain, 1 voiced, 2 semi-voiced, per code from U+30A1.
  static const char kMarks[] =
      "00000000000101010101010101010101010010101000000120120120120120000000000000000000000100";
  if (code == 0x30FC) {
    return U"ｰ";
  }
  if (code == 0x309B) {
    return U"ﾞ";
  }
  if (code == 0x309C) {
    return U"ﾟ";
  }
  const std::size_t index = code - 0x30A1;
  if (code < 0x30A1 || index >= kBase.size()) {
    return std::u32string(1, code);
  }
  std::u32string half(1, kBase[index]);
  if (kMarks[index] == '1') {
    half += U'ﾞ';
  } else if (kMarks[index] == '2') {
    half += U'ﾟ';
  }
  return half;
}

// A kana without its voicing, hiragana taken as katakana: ヘ, へ and ベ are one.
char32_t KanaBase(char32_t code) {
  if (code >= 0x3041 && code <= 0x3096) {
    code += 0x60;
  }
  return IsKatakana(code) ? HalfWidth(code).front() : code;
}

// An ASCII letter, digit or sign and its full-width form (7 and ７).
bool WidthTwins(char32_t a, char32_t b) {
  return (IsFullWidthForm(a) && AsciiOf(a) == b) || (IsFullWidthForm(b) && AsciiOf(b) == a);
}

// The model now and then reads one character twice over: a kana as a voiced
// and a plain form or as a hiragana and a katakana, a letter or digit once in
// each width, the second no more than a sliver. Two such characters closer
// than a character apart are one.
void DropEchoes(std::vector<Glyph> &glyphs, float size) {
  for (std::size_t i = 1; i < glyphs.size();) {
    const char32_t previous = FirstCode(glyphs[i - 1].text);
    const char32_t next = FirstCode(glyphs[i].text);
    const bool kana = IsKatakana(previous) || (previous >= 0x3041 && previous <= 0x3096);
    if (((kana && KanaBase(previous) == KanaBase(next)) || WidthTwins(previous, next)) &&
        static_cast<float>(glyphs[i].box.x - glyphs[i - 1].box.x) < kEchoDistance * size) {
      const std::size_t weaker = glyphs[i].confidence > glyphs[i - 1].confidence ? i - 1 : i;
      // The space before the pair stays before the one kept.
      glyphs[i].spaceBefore = glyphs[i].spaceBefore || glyphs[i - 1].spaceBefore;
      glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(weaker));
      continue;
    }
    ++i;
  }
}

// A bar at either end of a line with more on it is what is left of the
// border of its cell or frame, not text.
void DropRuleEnds(std::vector<Glyph> &glyphs) {
  const auto bar = [](const Glyph &glyph) { return glyph.text == "|" || glyph.text == "\uFF5C"; };
  const auto first = std::find_if_not(glyphs.begin(), glyphs.end(), bar);
  const auto last = std::find_if_not(glyphs.rbegin(), glyphs.rend(), bar).base();
  if (first < last) {
    glyphs = std::vector<Glyph>(first, last);
  }
}

bool IsJapanese(char32_t code) {
  return IsWide(code) && !IsFullWidthForm(code);
}

bool IsDigit(char32_t code) {
  return (code >= '0' && code <= '9') || (code >= 0xFF10 && code <= 0xFF19);
}

// Marks that stand against what comes before them, whatever the gap: a
// bracket against what it encloses, and in Japanese a bracket against the
// word it follows ("適用(A)", "換気扇(新設)"), a question or exclamation mark
// against its sentence, which takes the full-width mark, a decimal point or
// thousands comma against the digits after it (３．５, 12,000), and a
// diameter or plus-minus sign against its number (φ50, ±0.5): a monospaced
// font sets these narrow marks in wide cells, which the line model takes for
// spaces. The mark is mended here.
bool Hugs(char32_t before, Glyph &next) {
  const char32_t after = FirstCode(next.text);
  if (before == '(' || before == '[' || before == 0xFF08 || before == 0x300C || after == ')' ||
      after == ']' || after == 0xFF09 || after == 0x300D) {
    return true;
  }
  if (IsJapanese(before) && (after == '(' || after == '[')) {
    return true;
  }
  if (IsJapanese(before) && (after == '?' || after == '!') && next.text.size() == 1) {
    next.text = after == '?' ? "\uFF1F" : "\uFF01";
    return true;
  }
  const bool point = before == '.' || before == ',' || before == 0xFF0E || before == 0xFF0C;
  const bool sign = before == 0x03C6 || before == 0x2205 || before == 0x00B1; // φ ∅ ±
  return (point || sign) && IsDigit(after);
}

} // namespace

bool IsFullWidthForm(char32_t code) {
  return code >= 0xFF01 && code <= 0xFF5E;
}

char32_t AsciiOf(char32_t fullWidthForm) {
  return fullWidthForm - (0xFF01 - U'!');
}

std::string JoinLine(std::vector<Glyph> glyphs, float size) {
  if (glyphs.empty()) {
    return {};
  }
  size = std::max(size, 1.0f);
  DropRuleEnds(glyphs);
  if (glyphs.empty()) {
    return {};
  }
  DropEchoes(glyphs, size);
  std::string text = glyphs.front().text;
  for (std::size_t i = 1; i < glyphs.size(); ++i) {
    Glyph &next = glyphs[i];
    // Marks that stand against what comes before them do so whatever the
    // model saw between them.
    const bool hugs = Hugs(LastCode(glyphs[i - 1].text), next);
    if (next.spaceBefore && !hugs) {
      text += ' ';
    }
    text += next.text;
  }
  return text;
}

std::string JoinColumn(const std::vector<Glyph> &glyphs) {
  std::string text;
  for (const Glyph &glyph : glyphs) {
    text += glyph.text;
  }
  return text;
}

bool IsRuleLike(const std::string &text) {
  const std::u32string codes = ToUtf32(text);
  return std::all_of(codes.begin(), codes.end(), [](char32_t code) {
    return code == ' ' || code == '-' || code == '_' || code == '|' || code == '=' || code == '.' ||
           code == ',' || code == '~' || code == 0x30FC /* ー */ || code == 0x2014 ||
           code == 0x2015 || code == 0x2500 || code == 0xFF5C /* ｜ */ || code == 0x4E00 /* 一 */ ||
           code == 0xFF0D || code == 0x2010 || code == 0x2212 || code == 0x30FB || code == 0x3001 ||
           code == 0x3002 || code == '\'' || code == '`';
  });
}

} // namespace TesseractEngine
