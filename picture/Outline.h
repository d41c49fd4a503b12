// The red outline of a recognised line's box, drawn on the picture the window
// shows. Both front-ends show the picture with its outlines as it is.
#pragma once

#include "Picture.h"

#include <array>

// Draws straight lines from corner 1 to 2, 3, 4 and back to 1 (x1, y1, ...,
// x4, y4 in picture pixels) in pure red, 2 pixels wide: a line along row y
// covers rows y - 1 and y, one along column x columns x - 1 and x. Every
// coordinate is truncated toward zero first (12.9 gives 12, -0.7 gives 0). A
// corner far outside the picture draws only what crosses the picture; a box
// with a NaN or infinite corner is not drawn at all.
void DrawOutline(Picture &picture, const std::array<float, 8> &corners);
