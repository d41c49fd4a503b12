#include "Dpi.h"

#include "SystemFailure.h"
#include "WideText.h"

#include <algorithm>
#include <cstdlib>

int ScaleForDpi(int length, UINT dpi) {
  return MulDiv(length, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

PixelRect ControlPlace(const ControlDesign &design, int clientWidth, int clientHeight, UINT dpi) {
  // The anchors add the client area's growth to some of a control's edges and
  // take a shrinking away alike, so what LayOut adds for a growth given in
  // pixels is the change in pixels. It is asked about the growth's size, which
  // no clamping to empty can touch, and the sign is put back after.
  const int grownWidth = clientWidth - ScaleForDpi(DesignClientWidth, dpi);
  const int grownHeight = clientHeight - ScaleForDpi(DesignClientHeight, dpi);
  const PixelRect designed = LayOut(design, DesignClientWidth, DesignClientHeight);
  const PixelRect grown = LayOut(design, DesignClientWidth + std::abs(grownWidth),
                                 DesignClientHeight + std::abs(grownHeight));
  const int signX = grownWidth < 0 ? -1 : 1;
  const int signY = grownHeight < 0 ? -1 : 1;
  PixelRect place{ScaleForDpi(design.place.left, dpi), ScaleForDpi(design.place.top, dpi),
                  ScaleForDpi(design.place.width, dpi), ScaleForDpi(design.place.height, dpi)};
  place.left += signX * (grown.left - designed.left);
  place.top += signY * (grown.top - designed.top);
  place.width = std::max(0, place.width + signX * (grown.width - designed.width));
  place.height = std::max(0, place.height + signY * (grown.height - designed.height));
  return place;
}

SIZE DesignWindowSize(DWORD style, DWORD exStyle, UINT dpi) {
  RECT rect{0, 0, ScaleForDpi(DesignClientWidth, dpi), ScaleForDpi(DesignClientHeight, dpi)};
  AdjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

UniqueFont DesignFont(int pixels, UINT dpi) {
  // A negative height asks for the character height, without the internal
  // leading.
  UniqueFont font(CreateFontW(-ScaleForDpi(pixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Wide(WindowFontFamily).c_str()));
  if (!font)
    ThrowSystemFailure("CreateFontW");
  return font;
}
