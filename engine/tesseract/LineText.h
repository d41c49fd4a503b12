// A line's text from its recognised characters: spaces where the gaps are
// wide, and the fixes for what the Japanese model reads wrongly on screens.
#pragma once

#include "LineReader.h"

#include <string>
#include <vector>

namespace OneOcr {

// glyphs: a horizontal line's characters in reading order, boxes in one frame.
// Between two wide (Japanese, full-width) characters a space stands only where
// the gap is wider than 0.8 of the median character height, elsewhere where it
// is wider than a quarter of it.
std::string JoinLine(const std::vector<Glyph> &glyphs);

// A vertical column: its characters one after another.
std::string JoinColumn(const std::vector<Glyph> &glyphs);

// Nothing but marks that rules, leaders and grid lines are read as (-, _, |, ー, ...).
bool IsRuleLike(const std::string &text);

std::u32string ToUtf32(const std::string &text);
std::string ToUtf8(const std::u32string &text);

} // namespace OneOcr
