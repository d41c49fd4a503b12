#include "GdiObjects.h"

#include "SystemFailure.h"

UniqueBrush SolidBrush(COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  if (!brush)
    ThrowSystemFailure("CreateSolidBrush");
  return brush;
}
