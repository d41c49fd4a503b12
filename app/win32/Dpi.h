// The window's places and fonts at a monitor's dots per inch: the design gives
// them at 96, and the window is scaled for the monitor it stands on.
#pragma once

#include "Form105Design.h"
#include "GdiObjects.h"

#include <windows.h>

constexpr UINT DesignDpi = 96;

// A length at 96 dots per inch, in pixels at dpi (rounded to the nearest).
int ScaleForDpi(int length, UINT dpi);

// The control's place in a client area of the given size in pixels: its
// designed place scaled to dpi, moved and stretched by its anchor by as much as
// the client area differs from the designed one scaled to dpi.
PixelRect ControlPlace(const ControlDesign &design, int clientWidth, int clientHeight, UINT dpi);

// The outer size of a window with these styles whose client area is the
// designed one at dpi.
SIZE DesignWindowSize(DWORD style, DWORD exStyle, UINT dpi);

// Tahoma with the given character height in pixels at 96 dots per inch.
UniqueFont DesignFont(int pixels, UINT dpi);
