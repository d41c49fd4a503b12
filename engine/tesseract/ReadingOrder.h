// The order a reader takes the lines of a picture in.
#pragma once

#include "TextLine.h"

#include <vector>

namespace TesseractEngine {

// Rows top to bottom, then left to right within a row. A line belongs to the
// row above when its middle lies within that row's height.
void SortInReadingOrder(std::vector<TextLine> &lines);

} // namespace TesseractEngine
