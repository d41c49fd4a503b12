// A line's text from its recognised characters: the spaces the line model
// read, and the fixes for what the line models read wrongly on screens.
#pragma once

#include "LineReader.h"

#include <string>
#include <vector>

namespace TesseractEngine {

// glyphs: a horizontal line's characters in reading order, boxes in one frame;
// size: the height of the line's ink there. Bars at the ends of a line are
// cell borders and go. A space stands where the line model read one
// (Glyph::spaceBefore); but brackets stand against what they enclose and,
// in Japanese, against the word before them; ? and ! after Japanese are the
// full-width marks, set against their sentence; a decimal point or thousands
// comma stands against the digits after it, and φ, ∅ or ± against its
// number. A kana read twice over one place, or a letter or digit read once in
// each width, is kept once.
std::string JoinLine(std::vector<Glyph> glyphs, float size);

// A vertical column: its characters one after another.
std::string JoinColumn(const std::vector<Glyph> &glyphs);

// Nothing but marks that rules, leaders and grid lines are read as (-, _, |, ー, ...).
bool IsRuleLike(const std::string &text);

// The full-width forms of ASCII's letters, digits and signs (Ａ, ３, ．).
bool IsFullWidthForm(char32_t code);

// The ASCII character of a full-width form (３ for 3).
char32_t AsciiOf(char32_t fullWidthForm);

} // namespace TesseractEngine
