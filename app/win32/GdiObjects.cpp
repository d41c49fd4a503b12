/*
 * Turns a null handle from GDI into a thrown Failure, so neither maker hands one back.
 */
#include "GdiObjects.h"

#include "SystemFailure.h"

UniqueBrush SolidBrush(COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  if (!brush)
    ThrowSystemFailure("CreateSolidBrush");
  return brush;
}

WindowDc::WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {
  if (!dc_)
    ThrowSystemFailure("GetDC");
}
