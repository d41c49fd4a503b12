#pragma once

#include <cstdint>

// The size in pixels of the picture of the latest OCR run; 0 before the first.
// Every run sets them as soon as its picture is loaded; the drawing export
// reads them.
extern std::int32_t ImageWidth;
extern std::int32_t ImageHeight;
