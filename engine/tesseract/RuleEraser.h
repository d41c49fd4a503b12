// Rules painted over before the lines are read.
#pragma once

#include <opencv2/core.hpp>

namespace TesseractEngine {

// Paints over the rules of a picture (8-bit, three channels) with the ground
// beside them: grid lines, dash-dot centre lines, leaders and cell borders that
// run level or upright, thin and longer than any stroke of screen text (a
// dash-dot line's gaps are bridged). Where a character's stroke crosses a
// rule, the stroke stays.
void EraseRules(cv::Mat &bgr);

} // namespace TesseractEngine
