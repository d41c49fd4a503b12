#pragma once

#include <array>

// A point of three reals: element 0 is x, 1 is y, 2 is z (always 0 here).
using TPoint3D = std::array<double, 3>;
